// Importing a history file into the database, and everything the hub then does with it: every
// page, finding, the exports. Every sentence read is added once; importing the same file again
// adds nothing; pages reach every sentence; a found sentence contains what was looked for.
#include "core/history/history_export.h"
#include "core/history/history_import.h"
#include "core/history/sub_history_html.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

QString file_path;
// Everything sent to std::cerr lands here, so the text a broken file produces doesn't flood the
// fuzzer's output.
std::ostringstream swallowed;

bool contains(const std::string& haystack, const QString& needle)
{
    return QString::fromStdString(haystack).contains(needle, Qt::CaseInsensitive);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the one application is built on the first call and outlives every input that
    // follows.
    static QCoreApplication app(*argc, *argv);
    // The process id gives each parallel fuzzing process its own folder, so they never overwrite
    // each other's input file.
    const QString folder = QString("/tmp/lanyin-import-fuzz-%1").arg(::getpid());
    QDir().mkpath(folder);
    file_path = folder + "/import.json";
    std::cerr.rdbuf(swallowed.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // The inner scope closes the file before importing, so the whole input is on disk when it
        // is read.
        QFile file(file_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Sub_history_store store;  // in memory
    const History_import first = import_history_file(store, file_path);
    // The store starts empty here, so after the first import its total must equal exactly what
    // that import added.
    if (first.added > first.read || store.total() != first.added)
        std::abort();
    // Every sentence is already stored, so a repeat import of the same file must be recognised as
    // duplicates.
    if (import_history_file(store, file_path).added != 0)
        std::abort();

    unsigned long long lines = 0;
    bool is_last = false;
    for (unsigned long long page = 0; !is_last; ++page) {
        std::deque<Subtitle_info> out;
        store.get_page(page, out, is_last);
        for (const Subtitle_info& info : out)
            lines += !info.is_date_line;
        sub_history_html(out, page == 0);
        // A loop that never reaches is_last aborts; with 3 sentences, only pages 0 to 4 are
        // allowed.
        if (page > store.total() + 1)
            std::abort();
    }
    if (lines != store.total())
        std::abort();

    // The needles cover plain ASCII, a multibyte Chinese character and a quote.
    for (const char* needle : {"a", "的", "ab", "ing", "\""}) {
        const QString n = QString::fromUtf8(needle);
        for (const Subtitle_info& info : store.find(n))
            if (!info.is_date_line && !contains(info.text, n) && !contains(info.trans, n))
                std::abort();
    }

    const auto days = store.days("0000", "9999");
    for (const Export_format format : {Export_format::plain_text, Export_format::srt}) {
        const History_export out = export_history(days, "0000", "9999", Export_content::bilingual, format);
        if (out.bytes.find('\r') != std::string::npos || out.bytes.find("\n\n\n") != std::string::npos)
            std::abort();
        if (out.sentences == 0 && !out.bytes.empty())
            std::abort();
    }
    // Emptied after each input so the captured text doesn't keep growing across the run.
    swallowed.str(std::string());
    return 0;
}
