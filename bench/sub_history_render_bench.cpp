// Time to build the HTML of the history's newest page when the history is full: 1000 sentences
// over 30 days. This runs on the GUI thread for every finished sentence while interpreting.
#include "core/history/sub_history_pager.h"
#include "core/history/subtitle_history.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main()
{
    Date_to_subtitle_info_queue history;
    const QDate first(2024, 5, 1);
    // Day i*30/1000 spreads the 1000 sentences over 30 dates (offsets 0 to 29), about 33 or 34 per
    // day, so the history is full across a month.
    for (int i = 0; i < 1000; ++i) {
        const std::string date = first.addDays(i * 30 / 1000).toString("yyyy-MM-dd").toStdString();
        // The '&' and the angle brackets give the render text that HTML treats as special
        // characters.
        history.add_on_date(date, "This is recognised sentence number " + std::to_string(i) + " & more",
                            "这是第" + std::to_string(i) + "句的译文, 带有 <特殊> 字符");
    }
    Sub_history_pager pager(history);

    const int rounds = 2000;
    std::vector<double> micros;
    micros.reserve(rounds);
    std::size_t bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const std::string html = pager.render(true);
        const auto stop = std::chrono::steady_clock::now();
        // Every round renders the same history, so keeping the last round's size is enough.
        bytes = html.size();
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    // Sorting lets the median and the p99 be read by index: with 2000 rounds these are entries
    // 1000 and 1980.
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros)
        sum += m;
    std::printf("sub_history render page 0: %llu sentences over %zu days, %zu bytes of HTML\n",
                history.total(), history.days().size(), bytes);
    std::printf("  %d rounds: mean %.1f us, median %.1f us, p99 %.1f us, max %.1f us\n", rounds,
                sum / rounds, micros[rounds / 2], micros[rounds * 99 / 100], micros.back());
    return 0;
}
