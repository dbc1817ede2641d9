// The history file loader on any file, and everything the hub then does with the history: every
// page and its HTML, finding, the exports, a new sentence, a save and a reload. What a save writes
// must load to the same history and save to the same bytes again. No export has a carriage
// return, a run of blank lines or an empty cue.
#include "core/history/history_export.h"
#include "core/history/sub_history_html.h"
#include "core/history/subtitle_history.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

QString folder;
std::ostringstream swallowed;

void write_history(const std::uint8_t* data, std::size_t size)
{
    QFile file(sub_history_file_path(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

QByteArray read_history()
{
    QFile file(sub_history_file_path(folder));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned long long counted(const Date_to_subtitle_info_queue& q)
{
    unsigned long long n = 0;
    for (const auto& [date, infos] : q.days())
        n += infos.size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = QString("/tmp/lanyin-history-fuzz-%1").arg(::getpid());
    QDir().mkpath(folder);
    // A broken file is reported on standard error each time; thousands of lines say nothing.
    std::cerr.rdbuf(swallowed.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    write_history(data, size);
    Date_to_subtitle_info_queue history;
    history.load_from_jstr_file(folder);
    if (history.total() != counted(history))
        std::abort();

    // Every page, oldest last, each with its HTML.
    unsigned long long lines = 0;
    bool is_last = false;
    for (unsigned long long page = 0; !is_last; ++page) {
        std::deque<Subtitle_info> out;
        history.get_page(page, out, is_last);
        for (const Subtitle_info& info : out)
            lines += !info.is_date_line;
        sub_history_html(out, page == 0);
        if (page > history.total() + 1)
            std::abort();  // paging must reach the end
    }
    if (lines != history.total())
        std::abort();

    // Finding shows each sentence at most once, under a date line.
    const std::deque<Subtitle_info> found = history.find("a");
    if (!found.empty() && !found.front().is_date_line)
        std::abort();
    if (std::count_if(found.begin(), found.end(), [](const Subtitle_info& i) { return !i.is_date_line; }) >
        static_cast<long>(history.total()))
        std::abort();

    for (const Export_format format : {Export_format::plain_text, Export_format::srt}) {
        for (const Export_content content :
             {Export_content::bilingual, Export_content::source_only, Export_content::translation_only}) {
            const History_export out = export_history(history.days(), "0000", "9999", content, format);
            if (out.bytes.find('\r') != std::string::npos || out.bytes.find("\n\n\n") != std::string::npos)
                std::abort();
            if (out.sentences == 0 && !out.bytes.empty())
                std::abort();
            if (format == Export_format::srt && out.bytes.find(",000\n\n") != std::string::npos)
                std::abort();
        }
    }

    history.add("新的一句。", "A new sentence.");
    history.save_to_jstr_file(folder);
    const QByteArray saved = read_history();

    Date_to_subtitle_info_queue reloaded;
    reloaded.load_from_jstr_file(folder);
    if (reloaded.total() != counted(reloaded))
        std::abort();
    reloaded.save_to_jstr_file(folder);
    if (read_history() != saved)
        std::abort();
    swallowed.str(std::string());
    return 0;
}
