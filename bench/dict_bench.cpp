// The dictionary-entry filter's lookups per second (headwords and other words), and the time
// to build a full dictionary page and to lay it out as the hub's label does (720 px wide).
#include "core/dict/bloom/bloom_filter.h"
#include "core/dict/data/bloom_resource.h"
#include "core/dict/dict_view.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The word list's lines that the filter was built from: possessive forms ("word's") are left out.
std::vector<std::string> read_headwords(const char* path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // A line counts as possessive only when it is longer than the two characters "'s": "cat's"
        // is dropped, while a bare "'s" line is kept.
        const bool possessive = line.size() > 2 && line.compare(line.size() - 2, 2, "'s") == 0;
        if (!line.empty() && !possessive)
            lines.push_back(line);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so the page can be laid out with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    bloom_filter filter;
    load_builtin_bloom_filter(filter);
    std::cout << "filter: " << filter.inserted_element_count() << " headwords, " << filter.table_size() << " bits, "
              << filter.salt_count() << " salts\n";

    std::vector<std::string> headwords = read_headwords("/usr/share/dict/words");
    std::vector<std::string> others;
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> letter('a', 'z');
    // Length runs 4 to 12 letters (4 + i % 9), and the "zq" ending makes each word 6 to 14
    // characters. With that ending nearly none should be in the word list, so their admitted share
    // reads as the filter's false positives.
    for (int i = 0; i < 100000; ++i) {
        std::string w(4 + i % 9, 'a');
        for (char& c : w)
            c = static_cast<char>(letter(rng));
        others.push_back(w + "zq");
    }
    // Both lists are timed alike, five passes each, and the rate is total lookups over the whole
    // wall time.
    for (const auto& [name, words] : {std::pair{"headwords", &headwords}, std::pair{"other words", &others}}) {
        std::size_t admitted = 0;
        std::size_t lookups = 0;
        const auto start = Clock::now();
        for (int round = 0; round < 5; ++round)
            for (const std::string& w : *words) {
                admitted += filter.contains(w);
                ++lookups;
            }
        const double s = seconds_since(start);
        std::cout << "filter lookups, " << name << ": " << static_cast<long long>(lookups / s) << " per second ("
                  << 100.0 * admitted / lookups << " % admitted)\n";
    }

    std::ifstream data(LANYIN_DICTIONARY_DATA);
    const nlohmann::json dictionary = nlohmann::json::parse(data);
    // The entry is taken by the first argument, "light" by default; at() throws if the dictionary
    // has no such key.
    nlohmann::json reply = dictionary.at(argc > 1 ? argv[1] : "light");
    reply["rc"] = 0;

    const int rounds = 2000;
    std::string html;
    std::string entry;
    auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        build_dict_view(reply, html, entry, i % 4 - 1);
    // html holds the last build's page, and the time is per build: 1e6 × seconds / 2000 rounds.
    std::cout << "build a full dictionary page (" << html.size() << " bytes of HTML): "
              << 1e6 * seconds_since(start) / rounds << " us\n";

    const int layouts = 200;
    start = Clock::now();
    double height = 0;
    for (int i = 0; i < layouts; ++i) {
        build_dict_view(reply, html, entry, i % 4 - 1);
        // A fresh document each round keeps any earlier layout from being reused.
        QTextDocument doc;
        doc.setHtml(QString::fromStdString(html));
        // The width matches the label, so height is the page's laid-out height at 720 px.
        doc.setTextWidth(720);
        height = doc.size().height();
    }
    std::cout << "build and lay out a full dictionary page at 720 px (" << static_cast<int>(height)
              << " px tall): " << 1e3 * seconds_since(start) / layouts << " ms\n";
    return 0;
}
