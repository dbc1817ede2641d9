// Reading and writing sub_history.json: one object from date key to an array of
// {"session": ..., "text": ..., "time": ..., "trans": ...} in arrival order, written compactly
// with sorted keys and raw UTF-8. "time" is left out where none was recorded, as in files of
// earlier versions; "session" (its session's start, "%Y-%m-%d HH:MM:SS") only on the first
// sentence of a session.
#include "core/history/subtitle_history.h"

#include "core/files/save_file.h"
#include "core/log/private_files.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <iostream>
#include <stdexcept>

using nlohmann::json;

QString sub_history_file_path(const QString& data_dir)
{
    return data_dir + "/sub_history.json";
}

namespace {

std::string string_member(const json& entry, const char* name)
{
    const auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Feeds the parser's events into the history as they come, so that a file broken part way
// (cut off by a crash, a stray byte that is not UTF-8, an element of the wrong type) still
// yields every sentence that precedes the fault. Levels: 0 the whole object, 1 a day's array,
// 2 one sentence object.
class History_reader {
public:
    using Day_map = Date_to_subtitle_info_queue::Day_map;

    History_reader(Day_map& days, unsigned long long& total) : days_(days), total_(total) {}

    bool operator()(int depth, json::parse_event_t event, json& parsed)
    {
        using E = json::parse_event_t;
        if (depth == 0) {
            if (event == E::object_start) {
                days_.clear();
                total_ = 0;
            } else if (event != E::object_end) {
                throw std::runtime_error("the history is not a JSON object");
            }
            return true;
        }
        if (depth == 1) {
            if (event == E::key) {
                day_ = nullptr;
                const std::string& date = parsed.get_ref<const std::string&>();
                if (!date.empty())
                    day_ = &days_[date];
            } else if (event == E::array_start) {
                in_day_array_ = day_ != nullptr;
            } else if (event == E::array_end) {
                in_day_array_ = false;
            }
            return true;  // dropping a day here would also hide its elements from this reader
        }
        if (depth == 2 && in_day_array_) {
            if (event == E::object_end) {
                Subtitle_info info{string_member(parsed, "text"), string_member(parsed, "trans"), false,
                                   string_member(parsed, "time")};
                info.session_start = string_member(parsed, "session");
                day_->push_back(std::move(info));
                ++total_;
                return false;  // kept in days_; the parser's own document need not grow
            }
            if (event == E::value || event == E::array_start)
                throw std::runtime_error("element " + std::to_string(day_->size()) +
                                         " of a day is not an object");
        }
        return true;
    }

private:
    Day_map& days_;
    unsigned long long& total_;
    std::deque<Subtitle_info>* day_ = nullptr;
    bool in_day_array_ = false;
};

}  // namespace

void Date_to_subtitle_info_queue::load_from_json(const QByteArray& bytes)
{
    // The returned document holds only emptied day arrays: the reader keeps the sentences.
    [[maybe_unused]] const json skeleton = json::parse(bytes.begin(), bytes.end(), History_reader(days_, total_));
}

std::string Date_to_subtitle_info_queue::to_json() const
{
    json root = json::object();
    for (const auto& [date, infos] : days_) {
        if (date.empty() || infos.empty())
            continue;
        json& day = root[date];
        day = json::array();
        for (const Subtitle_info& info : infos) {
            json entry = {{"text", info.text}, {"trans", info.trans}};
            if (!info.time.empty())
                entry["time"] = info.time;
            if (!info.session_start.empty())
                entry["session"] = info.session_start;
            day.push_back(std::move(entry));
        }
    }
    // Replacing stray non-UTF-8 bytes keeps one odd sentence from blocking every later save.
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Date_to_subtitle_info_queue::load_from_jstr_file(const QString& data_dir)
{
    if (data_dir.isEmpty() || !QFileInfo::exists(data_dir))
        return;
    QFile file(sub_history_file_path(data_dir));
    if (!file.exists())
        return;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
        load_from_json(bytes);
    } catch (const std::exception& e) {
        std::cerr << "error in load_from_jstr_file:" << e.what() << std::endl;
    }
}

void Date_to_subtitle_info_queue::save_to_jstr_file(const QString& data_dir) const
{
    if (data_dir.isEmpty())
        return;
    try {
        if (!make_private_dir(data_dir))
            throw std::runtime_error("cannot create the folder " + data_dir.toStdString());

        const std::string text = to_json();
        const QString path = sub_history_file_path(data_dir);
        // The sentences are the user's own: the new file is private whatever the old one was.
        const std::string error = save_file_atomically(path, text, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!error.empty())
            throw std::runtime_error(path.toStdString() + ": " + error);
    } catch (const std::exception& e) {
        std::cerr << "error in save_to_jstr_file:" << e.what() << std::endl;
    }
}
