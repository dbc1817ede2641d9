// The history file (sub_history.json) and the transcripts made from it: load → save → load →
// save gives the same text twice, and no export has a carriage return, a run of blank lines or
// an empty cue.
#include "hub/history_export.h"
#include "hub/subtitle_history.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Date_to_subtitle_info_queue history;
    try {
        history.load_from_json(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    } catch (const std::exception&) {
        // What came before the fault is kept, and must save and load like anything else.
    }
    const std::string saved = history.to_json();
    Date_to_subtitle_info_queue again;
    try {
        again.load_from_json(QByteArray::fromStdString(saved));
    } catch (const std::exception&) {
        std::abort();  // this program's own output must load
    }
    if (again.to_json() != saved)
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
    return 0;
}
