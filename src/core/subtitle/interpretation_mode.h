#pragma once
// The six interpretation modes in one table: what the service is told about each, which language
// is spoken, whether the growing sentence is shown in place, and which subtitle component paces
// its results. The strip, the stream's handshake and the result routing all read it.
#include <string>

enum class Interpretation_mode { zh2en, zh2ja, en2zh_c, en2zh_q, ja2zh_c, ja2zh_q };

enum class Source_language { zh, en, ja };

enum class Subtitle_component {
    zh_pacing,       // Zh_subtitle_status
    sentence_queue,  // Text_trans_queue, with the row's queue handler
    en_in_place,     // En_subtitle_status
    ja_in_place,     // Ja_subtitle_status
};

struct Mode_row {
    Interpretation_mode mode;
    // The mode's name, as the strip hands it to the worker (`trans_type`).
    const char* name;
    // The subprotocol value "lang#..." of the stream's handshake.
    const char* service_lang;
    Source_language source;
    // Interim results are asked for and shown in place ("if_interim_results#true").
    bool continuous;
    Subtitle_component component;
    // The LANG_TYPE of the sentence queue's handler; -1 for the other components.
    int queue_lang;
    // Index of the language pair in the strip's and the hub's language selectors.
    int selector_index;
};

// The row of a mode name, or null for a name that is not one of the six.
const Mode_row* find_mode(const std::string& name);
const Mode_row& mode_row(Interpretation_mode mode);
// The mode of a language-selector entry; `continuous` picks between the two modes of the
// English and Japanese entries. Null for an index out of range.
const Mode_row* mode_for_selector(int selector_index, bool continuous);
