// The dictionary and translation pages: what each section writes, and the replies the service
// may send that are incomplete or of the wrong shape.
#include "core/dict/dict_view.h"
#include "core/dict/trans_view.h"

#include <gtest/gtest.h>
#include <regex>

using nlohmann::json;

namespace {

// Every page begins with exactly this string; a reply with nothing to show yields it alone.
const std::string prologue =
    "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>dict_view</title></head><body style=\"width:724px;\">";

// Counts non-overlapping occurrences, resuming the search after each match.
int count(const std::string& s, const std::string& what)
{
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
        ++n;
    return n;
}

// Builds the full page, with no example playing by default. It uses EXPECT rather than ASSERT, so
// a failed build still returns its output to the calling test.
std::string page(const json& reply, int active = -1)
{
    std::string html;
    std::string entry;
    EXPECT_TRUE(build_dict_view(reply, html, entry, active)) << reply.dump();
    return html;
}

// Fills every section: two accents, both sense lists, synonyms, antonyms, every memory field,
// three examples in two categories, and the encyclopedia.
json full_reply()
{
    return json::parse(R"({
      "rc": 0,
      "dictionary": {
        "entry": "light",
        "prons": {"en": "laɪt", "en-us": "laɪt"},
        "explanations_ordinary": [{"pos": "n.", "explanation": "光; 灯"}, {"pos": "adj.", "explanation": "轻的"}],
        "explanations_professional": [{"pos": "物理", "explanation": "光线"}],
        "synonym": ["lamp", "bright"],
        "antonym": ["dark"],
        "recite": {"level": ["CET4", "CET6"], "etymology": "古英语 leoht", "cognate": ["lighten"],
                   "homonym": ["lite"], "similar": ["night", "right"], "other": "常见搭配 light up"},
        "example": {"生活": [["Turn on the light.", "把灯打开。"]],
                    "文学": [["The light of the moon.", "月光。"], ["A light breeze.", "微风。"]]}
      },
      "wiki": {"item": {"source": "Light", "target": "光"}, "description": {"source": "electromagnetic radiation"},
               "sitelink": "https://en.wikipedia.org/wiki/Light"}
    })");
}

TEST(Dict_view, a_full_reply_gives_every_section_in_order)
{
    std::string html;
    std::string entry;
    ASSERT_TRUE(build_dict_view(full_reply(), html, entry, -1));
    EXPECT_EQ(entry, "light");
    // rfind at position 0 checks that the page starts with the prologue.
    EXPECT_EQ(html.rfind(prologue, 0), 0u);
    // The headword itself is shown by the window, not in the page: only highlighted in examples.
    EXPECT_EQ(count(html, ">light<"), count(html, "<span style=\"color:rgb(0, 185, 119)\">light</span>"));

    std::size_t last = 0;
    // Each title must appear after the one before it, which fixes the order of the sections.
    for (const char* title : {">释义<", ">专业释义<", ">同义词<", ">反义词<", ">记一记<", ">例句<", ">百科<"}) {
        const std::size_t at = html.find(title);
        ASSERT_NE(at, std::string::npos) << title;
        EXPECT_GT(at, last) << title;
        last = at;
    }
    EXPECT_NE(html.find("<div style=\"font-size:12.0pt; margin-bottom:3px; color: #333333;\">n. &nbsp;&nbsp;&nbsp; 光; 灯</div>"),
              std::string::npos);
    EXPECT_NE(html.find("<p style=\"font-size:15.0pt; font-weight:bold; color: #333333;\">同义词</p>"
                        "<p style=\"font-size:12.0pt; color: #2E86EB;\"><a href=\"dict:lamp\">lamp</a> / "
                        "<a href=\"dict:bright\">bright</a></p>"),
              std::string::npos);
    EXPECT_NE(html.find("水平: &nbsp;CET4 / CET6<br>词源: &nbsp; 古英语 leoht<br>同根词: &nbsp; <a href=\"dict:lighten\">"
                        "lighten</a><br>谐音: &nbsp; <a href=\"dict:lite\">lite</a><br>形近词: &nbsp; "
                        "<a href=\"dict:night\">night</a> / <a href=\"dict:right\">right</a><br>补充: &nbsp; 常见搭配 light up</div>"),
              std::string::npos);
    // Categories in key order (文学 sorts before 生活 by bytes), examples numbered across them.
    const std::size_t literature = html.find(">文学<");
    const std::size_t life = html.find(">生活<");
    EXPECT_LT(literature, life);
    // 文学's two examples get 0 and 1, so the one under 生活 gets 2.
    EXPECT_LT(html.find("pron:0:The%20light%20of%20the%20moon."), life);
    EXPECT_LT(html.find("pron:1:A%20light%20breeze."), life);
    EXPECT_GT(html.find("pron:2:Turn%20on%20the%20light."), life);
    // The headword inside the sentence is wrapped in the highlight, and the sound link follows
    // directly after the sentence text.
    EXPECT_NE(html.find("Turn on the <span style=\"color:rgb(0, 185, 119)\">light</span>.<a href=\"pron:2:"), std::string::npos);
    // The encyclopedia block names its source, joins the item's source and target with a spaced
    // &nbsp;, and links the sitelink as 查看原文.
    EXPECT_NE(html.find(">数据来源: Wiktionary</div>"), std::string::npos);
    EXPECT_NE(html.find("Light &nbsp; 光"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"https://en.wikipedia.org/wiki/Light\" style=\"font-size:9.0pt;\">查看原文</a>"),
              std::string::npos);
    EXPECT_EQ(html.find("</body>"), std::string::npos) << "the page is left open";
}

TEST(Dict_view, without_a_dictionary_only_the_prologue_and_the_encyclopedia_remain)
{
    // A reply without a dictionary, or with a null one, still succeeds and gives only the
    // prologue.
    EXPECT_EQ(page(json{{"rc", 0}}), prologue);
    EXPECT_EQ(page(json{{"rc", 0}, {"dictionary", nullptr}}), prologue);
    const std::string with_wiki = page(json{{"rc", 0}, {"wiki", full_reply()["wiki"]}});
    EXPECT_EQ(with_wiki.rfind(prologue, 0), 0u);
    EXPECT_NE(with_wiki.find(">百科<"), std::string::npos);
    EXPECT_EQ(with_wiki.find(">释义<"), std::string::npos);
    // An empty encyclopedia object, or one of the wrong type, adds nothing.
    EXPECT_EQ(page(json{{"wiki", json::object()}}), prologue);
    EXPECT_EQ(page(json{{"wiki", "text"}}), prologue);
}

TEST(Dict_view, only_pairs_of_two_strings_are_examples_and_only_they_are_counted)
{
    // Category 'a' holds five items, of which only the first and the last are pairs of strings;
    // 'b' is not a list.
    json reply = {{"dictionary",
                   {{"entry", "cat"},
                    {"example",
                     {{"a",
                       json::array({json::array({"one cat", "一"}), json::array({"x", "y", "z"}),
                                    json::array({"bad", 5}), "loose", json::array({"two cats", "二"})})},
                      {"b", "not a list"}}}}}};
    const std::string html = page(reply);
    // The two valid pairs get 0 and 1, because the three skipped items use up no numbers.
    EXPECT_NE(html.find("pron:0:one%20cat"), std::string::npos);
    EXPECT_NE(html.find("pron:1:two%20cats"), std::string::npos);
    EXPECT_EQ(count(html, "href=\"pron:"), 2);
    EXPECT_EQ(html.find(">x<"), std::string::npos);
    EXPECT_EQ(html.find("bad"), std::string::npos);
    // A category whose value is not a list gets no heading.
    EXPECT_EQ(html.find(">b<"), std::string::npos);
}

TEST(Dict_view, the_active_example_shows_the_playing_icon)
{
    const std::regex icon("<img src=\"([^\"]+)\"");
    // full_reply has three examples: -1 and 5 mark none of them, while 0 and 2 mark one each.
    for (int active : {-1, 0, 2, 5}) {
        const std::string html = page(full_reply(), active);
        std::vector<std::string> icons;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), icon); it != std::sregex_iterator(); ++it)
            icons.push_back((*it)[1]);
        ASSERT_EQ(icons.size(), 3u);
        // Only the icon at the active index uses pron_icon_active; every other icon uses
        // pron_icon_idle.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(icons[i], i == active ? pron_icon_active : pron_icon_idle) << "active " << active << ", icon " << i;
    }
    // The icon is declared 20 by 20 but drawn at 18 px, floated right.
    EXPECT_NE(page(full_reply(), 0).find("width=\"20\" height=\"20\" style=\"width:18px; height:18px; float:right;\""),
              std::string::npos);
}

TEST(Dict_view, the_separator_goes_before_every_string_after_the_first_element)
{
    struct Case {
        json words;
        std::string links;
    };
    // The separator depends on position, not on what was already written: {1, "a"} starts with ' /
    // ' because 'a' is not the first element. Non-strings write nothing, and each word is
    // percent-encoded in the link and HTML-escaped in the text.
    const Case cases[] = {
        {{"a", 1, "b"}, "<a href=\"dict:a\">a</a> / <a href=\"dict:b\">b</a>"},
        {{1, "a"}, " / <a href=\"dict:a\">a</a>"},
        {{"x y", "<b>"}, "<a href=\"dict:x%20y\">x y</a> / <a href=\"dict:%3Cb%3E\">&lt;b&gt;</a>"},
        {{nullptr, json::object()}, ""},
        {json::array(), ""},
        {"not a list", ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        word_link_array("synonym", c.words, out);
        EXPECT_EQ(out.str(), c.links) << c.words.dump();
    }
    // In the page: a list of one number still gets its title.
    EXPECT_NE(page(json{{"dictionary", {{"synonym", {1}}}}}).find(">同义词<"), std::string::npos);
}

TEST(Dict_view, an_empty_memory_block_still_has_its_title)
{
    // An empty recite object still writes its title and an empty block; a recite that is not an
    // object writes nothing at all.
    EXPECT_EQ(page(json{{"dictionary", {{"recite", json::object()}}}}),
              prologue + "<p style=\"font-size:15.0pt; font-weight:bold; color: #333333;\">记一记</p>"
                         "<div style=\"font-size:12.0pt; color:#333333;\"></div>");
    // Empty or mistyped members inside it are left out.
    EXPECT_EQ(page(json{{"dictionary", {{"recite", {{"level", json::array()}, {"etymology", ""}, {"cognate", "x"}, {"other", 3}}}}}}),
              page(json{{"dictionary", {{"recite", json::object()}}}}));
    EXPECT_EQ(page(json{{"dictionary", {{"recite", "text"}}}}), prologue);
}

TEST(Dict_view, the_headword_is_highlighted_exactly_and_without_overlaps)
{
    struct Case {
        std::string entry;
        std::string sentence;
        std::string shown;
    };
    const std::string on = "<span style=\"color:rgb(0, 185, 119)\">";
    // Matching is case-sensitive and non-overlapping: 'aa' in 'aaa' is marked once at the start,
    // 'Run' stays plain, every 'go' is marked, and with no headword nothing is.
    const Case cases[] = {
        {"aa", "aaa", on + "aa</span>a"},
        {"run", "Run, run!", "Run, " + on + "run</span>!"},
        {"", "nothing", "nothing"},
        {"go", "go go", on + "go</span> " + on + "go</span>"},
    };
    for (const Case& c : cases) {
        // One category holding one example, so its sound link is always pron:0.
        json reply = {{"dictionary", {{"example", {{"c", json::array({json::array({c.sentence, "t"})})}}}}}};
        if (!c.entry.empty())
            reply["dictionary"]["entry"] = c.entry;
        const std::string html = page(reply);
        // The highlighted sentence must stand between the example's opening style and its sound
        // link.
        EXPECT_NE(html.find("margin-bottom:5px;\">" + c.shown + "<a href=\"pron:0:"), std::string::npos) << c.sentence;
    }
}

TEST(Dict_view, senses_need_a_string_part_of_speech_and_sense)
{
    // Of the four ordinary senses, only the first has a string pos and a string explanation; the
    // professional list is empty.
    const json reply = {{"dictionary",
                         {{"explanations_ordinary",
                           {{{"pos", "v."}, {"explanation", "跑"}}, {{"pos", 1}, {"explanation", "x"}}, "loose",
                            {{"pos", "n."}}}},
                          {"explanations_professional", json::array()}}}};
    const std::string html = page(reply);
    // Exactly one sense line is written, and the empty professional list leaves out its title.
    EXPECT_EQ(count(html, "margin-bottom:3px;"), 1);
    EXPECT_EQ(html.find(">专业释义<"), std::string::npos);
}

TEST(Dict_view, a_member_read_from_a_non_object_is_a_structural_error)
{
    // Covers a reply that is not an object, a dictionary that is a string or an array, and an
    // encyclopedia whose item or description is not an object.
    const json bad[] = {
        json::array(),
        "text",
        {{"dictionary", "text"}},
        {{"dictionary", json::array({1})}},
        {{"wiki", {{"item", "text"}}}},
        {{"wiki", {{"description", 5}}}},
    };
    for (const json& reply : bad) {
        std::string html = "before";
        std::string entry;
        // The builder returns false and leaves html exactly as it was, unlike a missing section,
        // which only writes less.
        EXPECT_FALSE(build_dict_view(reply, html, entry, -1)) << reply.dump();
        EXPECT_EQ(html, "before") << reply.dump();
    }
}

TEST(Pron_bar, accents_are_labelled_and_separated)
{
    struct Case {
        json prons;
        std::string bar;
    };
    const std::string span = "<span style=\"font-size:12.0pt; color: #666666;\">";
    // en and en-us are labelled 英 and 美, and other keys by their own name. A non-string value
    // writes nothing, and the separator is written only before a string accent that is not the
    // first key.
    const Case cases[] = {
        {{{"en", "laɪt"}, {"en-us", "laɪt"}}, span + "英 laɪt</span> &nbsp; " + span + "美 laɪt</span>"},
        {{{"a", 1}, {"b", "x"}}, " &nbsp; " + span + "b x</span>"},
        {{{"en-us", "x"}, {"zz", nullptr}}, span + "美 x</span>"},
        {"not an object", ""},
    };
    for (const Case& c : cases) {
        std::string html;
        ASSERT_TRUE(build_pron_html(json{{"dictionary", {{"entry", "ice cream"}, {"prons", c.prons}}}}, html, pron_icon_idle));
        // The sound link carries the headword with its space as '+', unlike the percent-encoded
        // dict links, and the image is the icon passed in.
        EXPECT_EQ(html, "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"></head><body>"
                        "<a href=\"ice+cream\"><img src=\"://icon2/pron.png\" height=\"22\"></a> &nbsp;"
                            + c.bar)
            << c.prons.dump();
    }
    std::string html;
    // A reply with no dictionary succeeds with no sound link, while a dictionary that is not an
    // object fails.
    EXPECT_TRUE(build_pron_html(json::object(), html, pron_icon_active));
    EXPECT_EQ(html.find("<a "), std::string::npos);
    EXPECT_FALSE(build_pron_html(json{{"dictionary", 1}}, html, pron_icon_active));
}

TEST(Small_dict_view, headword_senses_and_the_show_more_link)
{
    std::string html;
    ASSERT_TRUE(build_small_dict_view(full_reply(), html));
    EXPECT_NE(html.find("<div style=\"font-size:11.0pt; font-weight:600; color: #333333; margin-bottom:10px;\">light</div>"),
              std::string::npos);
    EXPECT_NE(html.find(">n.  光; 灯</div>"), std::string::npos);
    EXPECT_NE(html.find("<br><a href=\"show_more\" style=\"font-size:9.0pt;\">显示更多</a>"), std::string::npos);
    EXPECT_EQ(html.find("没有释义"), std::string::npos);

    // No senses, an empty list and a string each show 没有释义 in red, with no show-more link.
    for (const json& senses : {json(), json::array(), json("text")}) {
        json reply = {{"dictionary", {{"entry", "x"}}}};
        if (!senses.is_null())
            reply["dictionary"]["explanations_ordinary"] = senses;
        ASSERT_TRUE(build_small_dict_view(reply, html));
        EXPECT_NE(html.find("<div style=\"font-size:9.0pt; color: red;\">没有释义</div>"), std::string::npos);
        EXPECT_EQ(html.find("show_more"), std::string::npos);
    }

    // On a structural error the small view fails but, unlike build_dict_view, fills html with a
    // red error message.
    EXPECT_FALSE(build_small_dict_view(json{{"dictionary", "text"}}, html));
    EXPECT_NE(html.find("获取词典出错."), std::string::npos);
    EXPECT_NE(html.find("color: red;"), std::string::npos);
}

TEST(Trans_view, the_hub_page_shows_the_escaped_translation_above_the_original)
{
    QString html;
    // Both texts are HTML-escaped; the translation comes first, and the original follows under a
    // centred 原文 divider.
    build_trans_text_view("a < b & c", "一 < 二", html);
    EXPECT_EQ(html.toStdString(),
              "<!DOCTYPE html><html><body><p style=\"font-size:13.5pt; color: #333;\">一 &lt; 二</p>"
              "<p align=\"center\" style=\"font-size:9.0pt; color: #999999;\">-------------------- 原文 --------------------</p>"
              "<p style=\"font-size:13.5pt;\">a &lt; b &amp; c</p></body></html>");
}

TEST(Trans_view, the_popup_cuts_long_translations_at_200_units)
{
    std::string html;
    // 200 copies of a basic-plane character, each one UTF-16 unit: the longest text that is shown
    // whole.
    const QString exactly(200, QChar(u'字'));
    ASSERT_TRUE(build_small_trans_view(exactly, html));
    EXPECT_NE(html.find(exactly.toStdString() + "</body>"), std::string::npos);
    EXPECT_EQ(html.find("show_more"), std::string::npos);

    // One unit over the limit: the first 200 units are kept, followed by '... ' and the show-more
    // link, and the extra 'x' is dropped.
    const QString longer = exactly + "x";
    ASSERT_TRUE(build_small_trans_view(longer, html));
    EXPECT_NE(html.find(">" + exactly.toStdString() + "... <a href=\"show_more\" style=\"font-size:9.0pt;\">显示更多</a></body>"),
              std::string::npos);
    EXPECT_EQ(html.find("x..."), std::string::npos);
    EXPECT_NE(html.find("<body style=\"font-size:9.0pt; margin-bottom:3px; color: #333333;\">"), std::string::npos);

    // A character outside the basic plane is never cut in half.
    const QString emoji = QString(199, QChar('a')) + QString::fromUtf8("😀") + "b";
    ASSERT_TRUE(build_small_trans_view(emoji, html));
    EXPECT_NE(html.find(std::string(199, 'a') + "... "), std::string::npos);
    EXPECT_EQ(html.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";

    // An empty translation fails and leaves a red 没有翻译结果 message in html.
    EXPECT_FALSE(build_small_trans_view("", html));
    EXPECT_NE(html.find("没有翻译结果."), std::string::npos);
    EXPECT_NE(html.find("color: red;"), std::string::npos);
}

}  // namespace
