#include "core/history/history_store.h"

#include "core/history/history_sessions.h"
#include "core/log/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// Finding by the index's terms is quick while a short needle begins few of them; a needle that
// begins many is common, and reading the sentences newest first finds enough of it at once.
constexpr int max_terms_for_index = 300;
constexpr int sync_delay_ms = 1000;
// Sentences of the old file per transaction of the take-over: a new sentence waits at most for
// one of them.
constexpr std::size_t take_over_chunk = 500;

void report(const char* what, const QSqlError& error)
{
    std::cerr << "error in the subtitle history: " << what << ": " << error.text().toStdString() << std::endl;
}

bool run(QSqlQuery& query, const char* what)
{
    if (query.exec())
        return true;
    report(what, query.lastError());
    return false;
}

bool run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    report(sql.toUtf8().constData(), query.lastError());
    return false;
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string s(const QVariant& v)
{
    return v.toString().toStdString();
}

struct Now {
    std::string date;
    std::string time;
};

Now local_now()
{
    // One reading of the clock, so a sentence finished at midnight gets the date of its time.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    char time[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    return Now{date, time};
}

// Only Latin letters: SQLite's lower() folds no others, and the scan compares with it.
QString ascii_lower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= 'A' && c <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

QString fts_phrase(const QString& needle)
{
    QString escaped = needle;
    escaped.replace('"', "\"\"");
    return "\"" + escaped + "\"";
}

// The file is created owner-only before SQLite opens it; its journal files take its rights.
bool create_private_file(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    make_private_file(path);
    return true;
}

long long insert_session(QSqlDatabase& db, const std::string& stamp)
{
    QSqlQuery query(db);
    query.prepare("INSERT INTO session(start) VALUES (?)");
    query.addBindValue(q(stamp));
    if (!run(query, "adding a session"))
        return 0;
    return query.lastInsertId().toLongLong();
}

bool known(QSqlDatabase& db, const std::string& date, const Subtitle_info& info)
{
    QSqlQuery query(db);
    query.prepare("SELECT 1 FROM sentence WHERE day = ? AND time = ? AND text = ? AND trans = ? LIMIT 1");
    query.addBindValue(q(date));
    query.addBindValue(q(info.time));
    query.addBindValue(q(info.text));
    query.addBindValue(q(info.trans));
    return query.exec() && query.next();
}

bool set_meta(QSqlDatabase& db, const char* key, const QVariant& value)
{
    QSqlQuery query(db);
    query.prepare("INSERT OR REPLACE INTO meta(key, value) VALUES (?, ?)");
    query.addBindValue(QString(key));
    query.addBindValue(value);
    return run(query, "writing a mark");
}

}  // namespace

QString Sub_history_store::file_path(const QString& data_dir)
{
    return data_dir + "/sub_history.sqlite";
}

Sub_history_store::Sub_history_store()
    : connection_(QString("lanyin-history-%1").arg(reinterpret_cast<quintptr>(this)))
{
    sync_timer_.setSingleShot(true);
    sync_timer_.setInterval(sync_delay_ms);
    QObject::connect(&sync_timer_, &QTimer::timeout, [this] { sync(); });
    connect_to(":memory:");
}

Sub_history_store::~Sub_history_store()
{
    // The take-over goes on at the next start, from where it stopped.
    if (take_over_) {
        take_over_->stop = true;
        wait_for_take_over();
    }
    sync();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool Sub_history_store::connect_to(const QString& path)
{
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
    }
    db_ = QSqlDatabase::addDatabase("QSQLITE", connection_);
    db_.setDatabaseName(path);
    total_.reset();
    session_ = 0;
    last_clock_ = -1;
    if (!db_.open()) {
        report("opening the database", db_.lastError());
        return false;
    }
    return create_schema();
}

bool Sub_history_store::create_schema()
{
    // WAL: a commit is one append to the journal, and readers (a second program, a test) see
    // committed rows. NORMAL: commits are not flushed one by one; sync() flushes them.
    bool ok = run(db_, "PRAGMA journal_mode=WAL") && run(db_, "PRAGMA synchronous=NORMAL") &&
              run(db_, "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)") &&
              run(db_, "CREATE TABLE IF NOT EXISTS session(id INTEGER PRIMARY KEY, start TEXT NOT NULL)") &&
              run(db_, "CREATE TABLE IF NOT EXISTS sentence(id INTEGER PRIMARY KEY, day TEXT NOT NULL, "
                       "time TEXT NOT NULL, text TEXT NOT NULL, trans TEXT NOT NULL, session INTEGER NOT NULL)") &&
              // Pages: days newest first, each in arrival order. Import: is this sentence known?
              run(db_, "CREATE INDEX IF NOT EXISTS sentence_by_day ON sentence(day, id)") &&
              run(db_, "CREATE INDEX IF NOT EXISTS sentence_by_time ON sentence(day, time)");
    if (!ok)
        return false;

    // Substrings of three or more characters are found through trigrams. Two spaces after each
    // column make every character the first of some trigram, so shorter needles are found
    // through the terms that begin with them.
    has_word_index_ =
        run(db_, "CREATE VIRTUAL TABLE IF NOT EXISTS sentence_words USING fts5(text, trans, content='', "
                 "tokenize='trigram')") &&
        run(db_, "CREATE TRIGGER IF NOT EXISTS sentence_indexed AFTER INSERT ON sentence BEGIN "
                 "INSERT INTO sentence_words(rowid, text, trans) VALUES (new.id, new.text || '  ', "
                 "new.trans || '  '); END") &&
        run(db_, "CREATE VIRTUAL TABLE IF NOT EXISTS temp.sentence_terms USING fts5vocab(main, sentence_words, "
                 "'row')");

    QSqlQuery newest(db_);
    newest.prepare("SELECT day, time, session FROM sentence ORDER BY id DESC LIMIT 1");
    if (run(newest, "reading the newest sentence") && newest.next()) {
        last_clock_ = history_clock(s(newest.value(0)), s(newest.value(1)));
        session_ = newest.value(2).toLongLong();
    }
    return true;
}

void Sub_history_store::open(const QString& data_dir)
{
    if (data_dir.isEmpty())
        return;
    const QString path = file_path(data_dir);
    if (!make_private_dir(data_dir) || !create_private_file(path)) {
        std::cerr << "error in the subtitle history: cannot create " << path.toStdString() << std::endl;
        return;
    }
    if (!connect_to(path)) {
        connect_to(":memory:");
        return;
    }
    on_disk_ = true;
    take_over_json(data_dir);
}

void Sub_history_store::take_over_json(const QString& data_dir)
{
    const QString json_path = sub_history_file_path(data_dir);
    if (!QFileInfo::exists(json_path))
        return;
    // A year of sentences takes many seconds to index: the program starts meanwhile, and new
    // sentences go in between the take-over's steps.
    take_over_ = std::make_unique<Take_over>();
    Take_over* job = take_over_.get();
    const QString db_path = file_path(data_dir);
    job->thread = std::thread([this, job, db_path, json_path] {
        take_over_file(db_path, json_path, job->stop);
        job->done = true;
        QMetaObject::invokeMethod(
            &sync_timer_,
            [this] {
                total_.reset();
                if (on_taken_over_)
                    on_taken_over_();
            },
            Qt::QueuedConnection);
    });
}

void Sub_history_store::take_over_file(const QString& db_path, const QString& json_path, const std::atomic<bool>& stop)
{
    const QString name = QString("lanyin-history-take-over-%1").arg(reinterpret_cast<quintptr>(&stop));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(db_path);
        if (db.open()) {
            // The index's segments are merged in memory rather than through the file.
            QSqlQuery(db).exec("PRAGMA cache_size=-32768");
            take_over_into(db, json_path, stop);
        }
        else
            report("opening the database for the take-over", db.lastError());
    }
    QSqlDatabase::removeDatabase(name);
}

void Sub_history_store::take_over_into(QSqlDatabase& db, const QString& json_path, const std::atomic<bool>& stop)
{
    QSqlQuery mark(db);
    mark.prepare("SELECT key, value FROM meta WHERE key IN ('json_taken_over', 'json_taken_over_count')");
    bool taken_over = false;
    std::size_t taken = 0;  // sentences of the file already in the store, from an earlier start
    if (run(mark, "reading the take-over mark"))
        while (mark.next()) {
            if (mark.value(0).toString() == "json_taken_over")
                taken_over = true;
            else
                taken = mark.value(1).toULongLong();
        }
    bool read_whole = true;
    if (!taken_over) {
        Date_to_subtitle_info_queue history;
        QFile file(json_path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "error in the subtitle history: " << json_path.toStdString() << ": "
                      << file.errorString().toStdString() << std::endl;
            return;
        }
        try {
            history.load_from_json(file.readAll());
        } catch (const std::exception& e) {
            std::cerr << "error in the subtitle history: " << json_path.toStdString() << ": " << e.what() << std::endl;
            read_whole = false;
        }
        Insert_plan plan;
        plan.skip_first = taken;
        plan.chunk = take_over_chunk;
        plan.stop = &stop;
        plan.progress_key = "json_taken_over_count";
        if (!insert_history(db, history, plan))
            return;  // stopped (the program ends) or failed: the next start goes on from the mark
        if (!set_meta(db, "json_taken_over", "1"))
            return;
        // On the medium before the file goes.
        QSqlQuery checkpoint(db);
        checkpoint.exec("PRAGMA wal_checkpoint(PASSIVE)");
    }
    // What could not be read stays for the user to look at; what was read whole is in the store.
    if (read_whole)
        QFile::remove(json_path);
    else
        QFile::rename(json_path, json_path + ".unreadable");
}

bool Sub_history_store::is_taking_over() const
{
    return take_over_ && !take_over_->done;
}

void Sub_history_store::wait_for_take_over()
{
    if (take_over_ && take_over_->thread.joinable())
        take_over_->thread.join();
    total_.reset();
}

void Sub_history_store::insert_sentence(const std::string& date, const std::string& time, const std::string& text,
                                        const std::string& trans, long long session)
{
    QSqlQuery query(db_);
    query.prepare("INSERT INTO sentence(day, time, text, trans, session) VALUES (?, ?, ?, ?, ?)");
    query.addBindValue(q(date));
    query.addBindValue(q(time));
    query.addBindValue(q(text));
    query.addBindValue(q(trans));
    query.addBindValue(session);
    if (run(query, "adding a sentence") && total_)
        ++*total_;
}

// Adds the sentences of `history` with their sessions, in one transaction, or in one per `chunk`
// sentences of the file, each with the number of the file's sentences done under `progress_key`.
// False when it was stopped or failed (what was committed stays).
bool Sub_history_store::insert_history(QSqlDatabase& db, const Date_to_subtitle_info_queue& history,
                                       const Insert_plan& plan)
{
    Session_splitter splitter(has_session_marks(history.days()));
    QSqlQuery add(db);
    add.prepare("INSERT INTO sentence(day, time, text, trans, session) VALUES (?, ?, ?, ?, ?)");
    std::size_t position = 0;  // sentences of the file passed
    long long session = 0;
    std::string pending_start;
    auto commit = [&] {
        if (plan.progress_key && !set_meta(db, plan.progress_key, qulonglong(position))) {
            db.rollback();
            return false;
        }
        if (db.commit())
            return true;
        report("committing", db.lastError());
        db.rollback();
        return false;
    };
    if (!db.transaction())
        return false;
    for (const auto& [date, infos] : history.days()) {
        if (date.empty())
            continue;
        for (const Subtitle_info& info : infos) {
            const Session_splitter::Place place = splitter.next(date, info);
            if (place.begins) {
                session = 0;  // made with its first new sentence
                pending_start = place.session_start;
            }
            ++position;
            if (position <= plan.skip_first || (plan.skip_known && known(db, date, info)))
                continue;
            if (session == 0)
                session = insert_session(db, pending_start);
            add.addBindValue(q(date));
            add.addBindValue(q(info.time));
            add.addBindValue(q(info.text));
            add.addBindValue(q(info.trans));
            add.addBindValue(session);
            if (run(add, "adding a sentence") && plan.added)
                ++*plan.added;
            if (plan.chunk && position % plan.chunk == 0) {
                if (!commit() || (plan.stop && *plan.stop) || !db.transaction())
                    return false;
            }
        }
    }
    return commit();
}

std::size_t Sub_history_store::import(const Date_to_subtitle_info_queue& history)
{
    std::size_t added = 0;
    Insert_plan plan;
    plan.skip_known = true;
    plan.added = &added;
    if (!insert_history(db_, history, plan))
        added = 0;  // rolled back
    total_.reset();
    sync_soon();
    return added;
}

void Sub_history_store::begin_session()
{
    const Now now = local_now();
    begin_session_at(now.date, now.time);
}

void Sub_history_store::begin_session_at(const std::string& date, const std::string& time)
{
    session_ = insert_session(db_, session_stamp(date, time));
    session_begun_ = true;
    sync_soon();
}

void Sub_history_store::add(const std::string& text, const std::string& trans)
{
    const Now now = local_now();
    add_at(now.date, now.time, text, trans);
}

void Sub_history_store::add_at(const std::string& date, const std::string& time, const std::string& text,
                               const std::string& trans)
{
    const long long clock = history_clock(date, time);
    // Without a task's start, silence tells where a session ended, as for files of earlier versions.
    const bool silence = clock < 0 || last_clock_ < 0 || clock < last_clock_ ||
                         clock - last_clock_ > session_gap_seconds;
    if (session_ == 0 || (!session_begun_ && silence))
        session_ = insert_session(db_, session_stamp(date, time));
    insert_sentence(date, time, text, trans, session_);
    last_clock_ = clock;
    sync_soon();
}

void Sub_history_store::sync_soon()
{
    if (on_disk_ && !sync_timer_.isActive())
        sync_timer_.start();
}

void Sub_history_store::sync()
{
    sync_timer_.stop();
    if (!on_disk_ || !db_.isOpen())
        return;
    // Copies the journal into the database; SQLite flushes the journal before and the database
    // after, so everything committed so far is on the medium.
    run(db_, "PRAGMA wal_checkpoint(PASSIVE)");
}

unsigned long long Sub_history_store::total() const
{
    if (!total_ || is_taking_over()) {
        QSqlQuery query(db_);
        query.prepare("SELECT count(*) FROM sentence");
        total_ = run(query, "counting") && query.next() ? query.value(0).toULongLong() : 0;
    }
    return *total_;
}

void Sub_history_store::get_page(unsigned long long page, std::deque<Subtitle_info>& out, bool& is_last) const
{
    out.clear();
    is_last = false;
    // One sentence beyond the page: it tells whether the page reaches the oldest, and whether the
    // page's oldest sentence began its session.
    QSqlQuery query(db_);
    query.prepare("SELECT s.day, s.time, s.text, s.trans, s.session, x.start FROM sentence s "
                  "JOIN session x ON x.id = s.session ORDER BY s.day DESC, s.id DESC LIMIT ? OFFSET ?");
    query.addBindValue(qulonglong(page_size + 1));
    query.addBindValue(qulonglong(page * page_size));
    if (!run(query, "reading a page")) {
        is_last = true;
        return;
    }
    struct Row {
        std::string day;
        Subtitle_info info;
        long long session;
        std::string start;
    };
    std::vector<Row> rows;  // newest first
    while (query.next())
        rows.push_back(Row{s(query.value(0)),
                           Subtitle_info{s(query.value(2)), s(query.value(3)), false, s(query.value(1))},
                           query.value(4).toLongLong(), s(query.value(5))});
    is_last = rows.size() <= page_size;
    const std::size_t taken = std::min<std::size_t>(rows.size(), page_size);
    for (std::size_t i = 0; i < taken; ++i) {
        Row& row = rows[i];
        const bool begins = i + 1 == rows.size() || rows[i + 1].session != row.session;
        if (begins)
            row.info.session_start = row.start;
        out.push_front(std::move(row.info));
        const bool day_ends = i + 1 == taken || rows[i + 1].day != row.day;
        if (day_ends)
            out.push_front(Subtitle_info{row.day, "", true});
    }
}

std::deque<Subtitle_info> Sub_history_store::rows_to_found(const std::string& where, const QVariantList& values,
                                                           std::size_t limit, bool* more) const
{
    QSqlQuery query(db_);
    query.prepare(QString::fromStdString("SELECT day, time, text, trans FROM sentence WHERE " + where +
                                         " ORDER BY day DESC, id DESC LIMIT ?"));
    for (const QVariant& value : values)
        query.addBindValue(value);
    query.addBindValue(qulonglong(limit + 1));
    std::deque<Subtitle_info> found;
    if (more)
        *more = false;
    if (!run(query, "finding"))
        return found;
    std::string day;
    std::size_t count = 0;
    while (query.next()) {
        if (count == limit) {
            if (more)
                *more = true;
            break;
        }
        const std::string row_day = s(query.value(0));
        if (count == 0 || row_day != day) {
            found.push_back(Subtitle_info{row_day, "", true});
            day = row_day;
        }
        found.push_back(Subtitle_info{s(query.value(2)), s(query.value(3)), false, s(query.value(1))});
        ++count;
    }
    return found;
}

std::deque<Subtitle_info> Sub_history_store::find(const QString& needle, std::size_t limit, bool* more) const
{
    if (more)
        *more = false;
    if (needle.isEmpty() || limit == 0)
        return {};
    const int length = needle.toUcs4().size();
    const QString rows_limit = QString::number(qulonglong(limit + 1));
    if (has_word_index_ && length >= 3)
        return rows_to_found("id IN (SELECT rowid FROM sentence_words WHERE sentence_words MATCH ? ORDER BY rowid "
                             "DESC LIMIT " + rows_limit.toStdString() + ")",
                             {fts_phrase(needle)}, limit, more);

    if (has_word_index_) {
        const QString folded = needle.toLower();
        QSqlQuery terms(db_);
        terms.prepare("SELECT term FROM temp.sentence_terms WHERE term >= ? AND term < ? LIMIT ?");
        terms.addBindValue(folded);
        terms.addBindValue(folded + QString::fromUcs4(U"\U0010FFFF"));
        terms.addBindValue(max_terms_for_index + 1);
        QStringList phrases;
        if (run(terms, "finding terms"))
            while (terms.next())
                phrases << fts_phrase(terms.value(0).toString());
        if (phrases.isEmpty())
            return {};
        if (phrases.size() <= max_terms_for_index)
            return rows_to_found("id IN (SELECT rowid FROM sentence_words WHERE sentence_words MATCH ? ORDER BY "
                                 "rowid DESC LIMIT " + rows_limit.toStdString() + ")",
                                 {phrases.join(" OR ")}, limit, more);
    }
    const QString folded = ascii_lower(needle);
    return rows_to_found("instr(lower(text), ?) > 0 OR instr(lower(trans), ?) > 0", {folded, folded}, limit, more);
}

Date_to_subtitle_info_queue::Day_map Sub_history_store::days(const std::string& first_date,
                                                             const std::string& last_date) const
{
    Date_to_subtitle_info_queue::Day_map days;
    QSqlQuery query(db_);
    query.prepare("SELECT s.day, s.time, s.text, s.trans, s.session, x.start FROM sentence s "
                  "JOIN session x ON x.id = s.session WHERE s.day >= ? AND s.day <= ? ORDER BY s.day, s.id");
    query.addBindValue(q(first_date));
    query.addBindValue(q(last_date));
    if (!run(query, "reading days"))
        return days;
    long long session = -1;
    while (query.next()) {
        Subtitle_info info{s(query.value(2)), s(query.value(3)), false, s(query.value(1))};
        const long long row_session = query.value(4).toLongLong();
        if (row_session != session)
            info.session_start = s(query.value(5));
        session = row_session;
        days[s(query.value(0))].push_back(std::move(info));
    }
    return days;
}

Date_to_subtitle_info_queue Sub_history_store::range(const std::string& first_date, const std::string& last_date) const
{
    return Date_to_subtitle_info_queue(days(first_date, last_date));
}
