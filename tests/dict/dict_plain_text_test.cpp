// The dictionary page as the copy button's plain text: headword line, then the senses.
#include "core/dict/dict_plain_text.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

TEST(Dict_plain_text, headword_line_and_senses_of_replies_whole_partial_and_malformed)
{
    struct Case {
        const char* name;
        const char* reply;
        const char* text;
    };
    // The expected text is the headword, then each accent as 英 for en, 美 for en-us or else its own
    // key, two spaces apart. Then comes one 'pos  explanation' line per ordinary sense, and the
    // professional senses under 专业释义. Synonyms, examples and the encyclopedia never appear. A pron
    // or sense whose fields are not strings is dropped, and an empty part of speech leaves only
    // the explanation. A reply that is not an object, or has no dictionary object, gives an empty
    // string.
    const Case cases[] = {
        {"whole page",
         R"({"rc":0,"dictionary":{"entry":"light","prons":{"en":"laɪt","en-us":"lait"},
             "explanations_ordinary":[{"pos":"n.","explanation":"光; 灯"},{"pos":"adj.","explanation":"轻的"}],
             "explanations_professional":[{"pos":"物理","explanation":"光线"}],
             "synonym":["lamp"],"example":{"双语例句":[["The light is on.","灯亮着。"]]}},
             "wiki":{"item":{"source":"Light","target":"光"}}})",
         "light  英 laɪt  美 lait\nn.  光; 灯\nadj.  轻的\n专业释义\n物理  光线"},
        {"no pronunciation, no professional senses", R"({"dictionary":{"entry":"run",
             "explanations_ordinary":[{"pos":"v.","explanation":"跑"}]}})",
         "run\nv.  跑"},
        {"senses of the wrong shape are left out",
         R"({"dictionary":{"entry":"x","prons":{"en":5,"zz":"ks"},
             "explanations_ordinary":[{"pos":"n."},7,{"pos":1,"explanation":"a"},{"pos":"","explanation":"无词性"}]}})",
         "x  zz ks\n无词性"},
        {"no headword", R"({"dictionary":{"explanations_professional":[{"pos":"化学","explanation":"氙"}]}})",
         "专业释义\n化学  氙"},
        {"no dictionary", R"({"rc":0})", ""},
        {"dictionary that is no object", R"({"dictionary":"broken"})", ""},
        {"a sense list of objects holding a non-object", R"({"dictionary":{"entry":"y","explanations_ordinary":"z"}})",
         "y"},
        {"not an object", R"([1,2])", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dict_plain_text(json::parse(c.reply)), c.text) << c.name;
}

}  // namespace
