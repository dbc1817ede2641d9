#pragma once
// Paging and scroll following of the history view, kept apart from the widgets so the hub
// only forwards the scroll bar's numbers and applies the answers.
#include "core/history/subtitle_history.h"

#include <string>

// True when a new line should pull the view to the bottom: nothing to scroll yet (maximum 0),
// or the bar within 4 % of its range from the bottom.
bool should_auto_scroll_subtitle_bar(int value, int minimum, int maximum);

class Sub_history_pager {
public:
    explicit Sub_history_pager(const Sub_history_pages& history) : history_(history) {}

    unsigned long long page() const { return page_; }  // 0 = newest
    bool pre_enabled() const { return pre_enabled_; }    // "上一页", towards older sentences
    bool next_enabled() const { return next_enabled_; }  // "下一页", towards newer sentences
    bool auto_scroll() const { return auto_scroll_; }

    // HTML of the current page, with "识别中…" on page 0 while interpretation runs; settles both
    // buttons' states.
    std::string render(bool interpretation_running);

    // True when the page moved and must be rendered; false leaves the page and disables the
    // pressed button.
    bool pre_page();
    bool next_page();

    // Back to the newest page, following new lines again. Render afterwards.
    void show_latest();

    // After a sentence went into the history, with the bar as it was before the sentence is
    // shown. True when the newest page is on view and must be rendered again; then call
    // pins_to_bottom with the bar after rendering.
    bool sentence_added(int value, int minimum, int maximum);

    // Whether to move the bar to its maximum now.
    bool pins_to_bottom(int value, int maximum) const { return auto_scroll_ && value < maximum; }

    // The bar's range or value changed. True: move the bar to its maximum; that also ends the
    // follow, so a later manual scroll stays where the user put it.
    bool range_changed();
    bool value_changed(int value, int maximum);

private:
    const Sub_history_pages& history_;
    unsigned long long page_ = 0;
    bool pre_enabled_ = true;
    bool next_enabled_ = false;
    bool auto_scroll_ = true;
};
