/*
 * Turns the scenario's interpretation configuration into a queue of steps for one connection. The
 * constructor checks the whole configuration, parses the fixed "results" steps and keeps only the
 * sentence list of the client's language. next hands out the fixed steps first; once they are used
 * up, each call expands one sentence into its steps through queue_sentence, which appends them to
 * the same vector. leading_units cuts a sentence down to its first words or code points for the
 * interim results, and result_message builds the JSON each of these steps sends.
 */
#include "interpretation_script.h"

#include <stdexcept>

namespace service {

namespace {

Session_action parse_action(const std::string& name)
{
    if (name == "close") return Session_action::close;
    if (name == "drop") return Session_action::drop;
    if (name == "stall") return Session_action::stall;
    throw std::invalid_argument("unknown interpretation action \"" + name + "\"");
}

Session_step parse_step(const nlohmann::json& j)
{
    if (!j.is_object())
        throw std::invalid_argument("an interpretation step must be an object");
    Session_step step;
    step.after_ms = j.value("after_ms", 0);
    // Milliseconds become byte counts at 32 bytes per millisecond: "after_audio_ms": 100 waits for
    // 3200 bytes.
    step.after_audio_bytes = j.value("after_audio_ms", 0LL) * audio_bytes_per_ms;
    step.after_voice_bytes = j.value("after_voice_ms", 0LL) * audio_bytes_per_ms;
    // Counts how many of the three keys are present, so a step with both "send" and "text" is
    // refused as well as one with none.
    const int kinds = int(j.contains("send")) + int(j.contains("text")) + int(j.contains("action"));
    if (kinds != 1)
        throw std::invalid_argument("an interpretation step needs exactly one of \"send\", \"text\", \"action\"");
    // "send" holds JSON that is serialised before sending; "text" is sent exactly as written, so
    // it may be malformed JSON.
    if (j.contains("send"))
        step.message = j.at("send").dump();
    else if (j.contains("text"))
        step.message = j.at("text").get<std::string>();
    else
        step.action = parse_action(j.at("action").get<std::string>());
    step.refuse_ms = j.value("refuse_ms", 0);
    // A send step with refuse_ms set is refused here, because its action stays send.
    if (step.refuse_ms != 0 && step.action != Session_action::drop)
        throw std::invalid_argument("\"refuse_ms\" goes with the action \"drop\"");
    return step;
}

bool is_continuation(unsigned char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting all other bytes counts the code
    // points of valid UTF-8.
    return (c & 0xC0) == 0x80;
}

std::size_t code_points(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += !is_continuation(c);
    return n;
}

// The first `count` code points of `s`.
std::string leading_code_points(const std::string& s, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The cut falls at the lead byte of code point number `count` (counted from 0), so a
        // multi-byte code point is never split: count 2 of "你好吗" returns its first 6 bytes. When
        // `count` reaches the total, the whole string is returned.
        if (!is_continuation(static_cast<unsigned char>(s[i])) && seen++ == count)
            return s.substr(0, i);
    }
    return s;
}

}  // namespace

nlohmann::json connection_config(const nlohmann::json& interpretation, int number)
{
    // A non-object, null included, is passed back unchanged for the Session_script constructor to
    // accept or refuse.
    if (!interpretation.is_object())
        return interpretation;
    const auto list = interpretation.find("connections");
    if (list == interpretation.end())
        return interpretation;
    if (!list->is_array())
        throw std::invalid_argument("\"interpretation.connections\" must be a list");
    // A number of 0, or one past the list's end, falls back to the whole member.
    if (number >= 1 && std::size_t(number) <= list->size())
        return list->at(std::size_t(number) - 1);
    return interpretation;
}

std::string result_message(const std::string& text, const std::string& trans, bool is_final, double stability)
{
    const nlohmann::json result = {
        {"rc", 0},
        {"target", {{{"text", text}, {"trans", trans}, {"is_final", is_final}, {"stability", stability}}}},
    };
    return result.dump();
}

std::string leading_units(const std::string& text, std::size_t count, std::size_t& total)
{
    // With no space, units are code points: "abc" with count 2 gives "ab" and total 3.
    if (text.find(' ') == std::string::npos) {
        total = code_points(text);
        return leading_code_points(text, count);
    }
    total = 0;
    std::size_t end = text.size();
    bool in_word = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool space = text[i] == ' ';
        // `end` marks the start of word number `count`: for "one two three" with count 2 it is 8,
        // and the cut "one two " loses its trailing space below.
        if (!space && !in_word && total++ == count)
            end = i;
        in_word = !space;
    }
    std::string out = text.substr(0, end);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

Session_script::Session_script(const nlohmann::json& config, const Interpretation_params& params)
    : interim_(params.interim), skip_trans_(params.skip_trans)
{
    // With no configuration the script is empty and next returns nothing at once.
    if (config.is_null())
        return;
    if (!config.is_object())
        throw std::invalid_argument("\"interpretation\" must be an object");
    if (auto it = config.find("results"); it != config.end()) {
        if (!it->is_array())
            throw std::invalid_argument("\"interpretation.results\" must be a list");
        for (const auto& step : *it)
            steps_.push_back(parse_step(step));
    }
    if (auto it = config.find("sentences"); it != config.end()) {
        if (!it->is_object())
            throw std::invalid_argument("\"interpretation.sentences\" must map languages to lists");
        for (const auto& [lang, list] : it->items()) {
            if (!list.is_array())
                throw std::invalid_argument("\"interpretation.sentences." + lang + "\" must be a list");
            for (const auto& sentence : list)
                if (!sentence.is_object() || !sentence.value("text", nlohmann::json()).is_string() ||
                    !sentence.value("trans", nlohmann::json()).is_string())
                    throw std::invalid_argument("a sentence of \"" + lang + "\" needs the strings text and trans");
        }
        // The lists of other languages are checked above but dropped; with no list for the
        // client's language, no sentences are queued.
        if (it->contains(params.lang))
            sentences_ = it->at(params.lang);
    }
    // The default of 2500 ms gives 80000 bytes of voiced audio per sentence.
    sentence_voice_bytes_ = config.value("sentence_voice_ms", 2500LL) * audio_bytes_per_ms;
    loop_ = config.value("loop", false);
}

std::optional<Session_step> Session_script::next()
{
    // One sentence is queued per call, and only after every step queued so far has been handed
    // out; its steps are appended to steps_, so at_ moves straight on into them.
    if (at_ == steps_.size() && !sentences_.empty()) {
        // Without loop, no sentence is queued once the list is used up, and next then returns
        // nothing.
        if (sentence_at_ == sentences_.size() && loop_)
            sentence_at_ = 0;
        if (sentence_at_ < sentences_.size()) {
            const nlohmann::json& s = sentences_.at(sentence_at_++);
            queue_sentence(s.at("text").get<std::string>(), s.at("trans").get<std::string>());
        }
    }
    if (at_ == steps_.size())
        return std::nullopt;
    return steps_[at_++];
}

// A sentence as a recogniser reports it: with interim results, the growing sentence after each
// third of its audio (settled enough to be shown), then the final sentence.
void Session_script::queue_sentence(const std::string& text, const std::string& trans)
{
    // With skip_trans, every message of the sentence carries an empty trans, which counts 0 units.
    const std::string shown_trans = skip_trans_ ? std::string() : trans;
    const int parts = interim_ ? 3 : 1;
    for (int part = 1; part < parts; ++part) {
        std::size_t words = 0;
        // Called with count 0 only to learn the number of units.
        leading_units(text, 0, words);
        std::size_t trans_units = 0;
        leading_units(shown_trans, 0, trans_units);
        std::size_t ignored = 0;
        Session_step step;
        step.after_voice_bytes = sentence_voice_bytes_ / parts;
        // The share is rounded up: with 7 words, part 1 shows 3 words and part 2 shows 5.
        step.message = result_message(leading_units(text, (words * part + parts - 1) / parts, ignored),
                                      leading_units(shown_trans, (trans_units * part + parts - 1) / parts, ignored),
                                      false, 0.8);
        steps_.push_back(step);
    }
    Session_step final_step;
    // The final step takes the remainder, so the parts add up to exactly the sentence's voiced
    // bytes: 80000 − 2 × 26666 = 26668.
    final_step.after_voice_bytes = sentence_voice_bytes_ - (parts - 1) * (sentence_voice_bytes_ / parts);
    final_step.message = result_message(text, shown_trans, true, 1.0);
    steps_.push_back(final_step);
}

}  // namespace service
