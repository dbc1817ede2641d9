// A year of daily interpretation in the history (365 days x 600 sentences, two sessions a day)
// and what the history then costs while the program runs.
//
//   history_year_bench FOLDER [DAYS [PER_DAY]]
//
// Writes FOLDER/json/sub_history.json (the history file of earlier versions) and FOLDER/store/,
// the database the program makes of it at its first start (timed: the take-over). Then, on the
// year's database: a new sentence made durable (one add and the sync that puts it on the
// medium), the newest page and an old one, and finding over the whole year with needles of one,
// two and more characters, common and rare. bench/history_year_bench.sh starts the programs on
// these folders.
#include "core/history/history_store.h"
#include "core/history/sub_history_html.h"
#include "core/history/subtitle_history.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Median and worst of `rounds` runs of `step`, in ms.
struct Timing {
    double median;
    double worst;
};

Timing time_it(int rounds, const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        step();
        ms.push_back(ms_since(start));
    }
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms.back()};
}

const char* const zh_words[] = {"我们", "今天", "讨论", "预算", "会议", "市场", "增长", "政策", "报告", "项目",
                                "问题", "发展", "经济", "公司", "技术", "需要", "合作", "计划", "数据", "客户"};
const char* const en_words[] = {"we", "today", "discuss", "the", "budget", "meeting", "market", "growth",
                                "policy", "report", "project", "question", "development", "economy",
                                "company", "technology", "need", "cooperation", "plan", "data", "customer"};

std::string sentence(std::mt19937& rng, const char* const* words, std::size_t count, int n, const char* space,
                     const char* end)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            s += space;
        s += words[rng() % count];
    }
    return s + end;
}

std::string clock_time(int seconds)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [DAYS [PER_DAY]]\n", argv[0]);
        return 2;
    }
    const QString folder = QDir(argv[1]).absolutePath();
    const int days = argc > 2 ? std::atoi(argv[2]) : 365;
    const int per_day = argc > 3 ? std::atoi(argv[3]) : 600;
    const QString json_dir = folder + "/json";
    const QString store_dir = folder + "/store";
    QDir().mkpath(json_dir);
    QDir().mkpath(store_dir);
    QFile::remove(Sub_history_store::file_path(store_dir));

    // The year as earlier versions kept it: two sessions a day (9:00, 14:00), a sentence every 5 s.
    Date_to_subtitle_info_queue::Day_map year;
    std::mt19937 rng(7);
    const QDate first = QDate::currentDate().addDays(-days);
    for (int d = 0; d < days; ++d) {
        auto& day = year[first.addDays(d).toString("yyyy-MM-dd").toStdString()];
        for (int i = 0; i < per_day; ++i) {
            const int at = (i < per_day / 2 ? 9 * 3600 : 14 * 3600) + (i % (per_day / 2)) * 5;
            day.push_back(Subtitle_info{sentence(rng, zh_words, std::size(zh_words), 8 + int(rng() % 8), "", "。"),
                                        sentence(rng, en_words, std::size(en_words), 8 + int(rng() % 8), " ", "."),
                                        false, clock_time(at)});
        }
    }
    const Date_to_subtitle_info_queue history(std::move(year));
    {
        QFile file(sub_history_file_path(json_dir));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        file.write(QByteArray::fromStdString(history.to_json()));
    }
    QFile::copy(sub_history_file_path(json_dir), sub_history_file_path(store_dir));
    std::printf("history_year_bench: %d days x %d sentences = %llu sentences; sub_history.json %.1f MB\n", days,
                per_day, history.total(), QFileInfo(sub_history_file_path(json_dir)).size() / 1e6);

    Sub_history_store store;
    const auto take_over_start = Clock::now();
    store.open(store_dir);
    const double open_ms = ms_since(take_over_start);
    store.wait_for_take_over();
    const double take_over_ms = ms_since(take_over_start);
    std::printf("  first start's take-over of sub_history.json: open returns after %.1f ms, the take-over (on its "
                "own thread, once) takes %.0f ms; database %.1f MB; %llu sentences; sub_history.json %s\n",
                open_ms, take_over_ms, QFileInfo(Sub_history_store::file_path(store_dir)).size() / 1e6, store.total(),
                QFile::exists(sub_history_file_path(store_dir)) ? "still there" : "removed");

    // What the page costs, newest and deep in the year.
    for (const unsigned long long page : {0ULL, 100ULL, 4000ULL}) {
        const Timing t = time_it(50, [&] {
            std::deque<Subtitle_info> out;
            bool is_last = false;
            store.get_page(page, out, is_last);
            sub_history_html(out, page == 0);
        });
        std::printf("  page %-5llu with its HTML: median %.2f ms, worst %.2f ms\n", page, t.median, t.worst);
    }

    // Finding over the whole year: the newest 200 matches, as the page shows them.
    const char* const needles[] = {"budget meeting", "预算会议", "cooperation plan", "qzx", "预算", "我", "算", "术",
                                   "xq", "Budget"};
    for (const char* needle : needles) {
        std::size_t found = 0;
        bool more = false;
        const Timing t = time_it(20, [&] {
            const std::deque<Subtitle_info> lines = store.find(QString::fromUtf8(needle), 200, &more);
            found = lines.size();
            sub_history_html(lines, false, QString::fromUtf8(needle));
        });
        std::printf("  find %-18s %4zu lines%s: median %.2f ms, worst %.2f ms (target 50 ms)\n",
                    (std::string("\"") + needle + "\"").c_str(), found, more ? " (more)" : "", t.median, t.worst);
    }

    // A finished sentence: written at once, on the medium by the sync that follows within 1 s.
    int n = 0;
    const Timing add = time_it(200, [&] { store.add("新的一句第" + std::to_string(n++) + "句。", "A new sentence."); });
    const Timing add_sync = time_it(50, [&] {
        store.add("新的一句第" + std::to_string(n++) + "句。", "A new sentence.");
        store.sync();
    });
    std::printf("  a new sentence: add %.2f ms median (%.2f worst); add and sync to the medium %.2f ms median "
                "(%.2f worst)\n",
                add.median, add.worst, add_sync.median, add_sync.worst);

    // The same on an empty history: the cost of a sentence does not follow the archive.
    Sub_history_store empty;
    const QString empty_dir = folder + "/empty";
    QDir().mkpath(empty_dir);
    QFile::remove(Sub_history_store::file_path(empty_dir));
    empty.open(empty_dir);
    const Timing empty_add_sync = time_it(50, [&] {
        empty.add("新的一句第" + std::to_string(n++) + "句。", "A new sentence.");
        empty.sync();
    });
    std::printf("  the same on an empty history: add and sync %.2f ms median (%.2f worst)\n", empty_add_sync.median,
                empty_add_sync.worst);
    return 0;
}
