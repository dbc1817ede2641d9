/*
 * One table of six rows, looked up by name (linear scan), by enum value (direct index) or by
 * selector entry.
 */
#include "core/subtitle/interpretation_mode.h"

#include "core/subtitle/text_trans_queue_handlers.h"

#include <iterator>

namespace {

using M = Interpretation_mode;
using L = Source_language;
using C = Subtitle_component;

// The service's names ("zh2ja", "en2zh-xf", ...) are part of its protocol and stay as they are.
constexpr Mode_row modes[] = {
    {M::zh2en, "zh2en", "zh", L::zh, false, C::zh_pacing, -1, 0},
    {M::zh2ja, "zh2ja", "zh2ja", L::zh, false, C::sentence_queue, Text_trans_queue_zh2ja_handler::LANG_TYPE, 2},
    {M::en2zh_c, "en2zh-c", "en", L::en, true, C::en_in_place, -1, 1},
    {M::en2zh_q, "en2zh-q", "en2zh-xf", L::en, false, C::sentence_queue, Text_trans_queue_en2zh_handler::LANG_TYPE, 1},
    {M::ja2zh_c, "ja2zh-c", "ja-jp", L::ja, true, C::ja_in_place, -1, 3},
    {M::ja2zh_q, "ja2zh-q", "ja2zh-xf", L::ja, false, C::sentence_queue, Text_trans_queue_ja2zh_handler::LANG_TYPE, 3},
};

// Evaluated at compile time: row i must hold the mode whose value is i, so adding or reordering
// rows must keep the enum in step.
constexpr bool rows_in_enum_order()
{
    for (int i = 0; i < int(std::size(modes)); ++i)
        if (static_cast<int>(modes[i].mode) != i)
            return false;
    return true;
}
static_assert(rows_in_enum_order(), "mode_row() indexes the table by the enum's value");

}  // namespace

const Mode_row* find_mode(const std::string& name)
{
    for (const Mode_row& row : modes)
        if (name == row.name)
            return &row;
    return nullptr;
}

const Mode_row& mode_row(Interpretation_mode mode)
{
    // No range check; only the six enum values are valid.
    return modes[static_cast<int>(mode)];
}

// Example, index 1: en2zh_c is found first; with `continuous` false, en2zh_q matches and replaces
// it, and with true it stays. Index 0 has only zh2en, returned for either value; an unused index
// such as 4 returns null.
const Mode_row* mode_for_selector(int selector_index, bool continuous)
{
    const Mode_row* found = nullptr;
    for (const Mode_row& row : modes) {
        if (row.selector_index != selector_index)
            continue;
        // A pair with a single mode has it whatever the switch says.
        if (!found || row.continuous == continuous)
            found = &row;
    }
    return found;
}
