#pragma once
// A web view for tests of what is built on the browser: the test plays the browser, finishing
// navigations with the address and text it chooses and answering text reads.
#include "platform/web_view.h"

#include <QPointer>
#include <QWidget>
#include <deque>
#include <vector>

namespace platform {

class Fake_web_view : public Web_view {
public:
    Fake_web_view(QWidget* parent, Web_view_handlers handlers);
    ~Fake_web_view() override;

    QWidget* widget() override { return widget_; }
    void navigate(const QUrl& url) override { navigations.push_back(url); }
    void read_text(std::function<void(const QUrl&, const QString&)> done) override;

    // The browser shows `address` with `text`: text reads pending from the page before are
    // dropped (as the real view drops them), then navigation_complete is called.
    void finish_navigation(const QUrl& address, const QString& text);
    // Reports the page now shown as finished once more, as browsers sometimes do.
    void repeat_navigation_complete();
    // Answers the text reads asked for so far with the page now shown; returns how many.
    int answer_reads();
    bool trusts(const std::vector<std::string>& der_chain, const std::string& host) const;

    std::vector<QUrl> navigations;  // every navigate(), in order
    int reads_requested = 0;

private:
    Web_view_handlers handlers_;
    QPointer<QWidget> widget_;
    QUrl address_;
    QString text_;
    std::deque<std::function<void(const QUrl&, const QString&)>> pending_;
};

// Makes Fake_web_views and remembers the last one (null after a failure it was told to give).
class Fake_web_view_factory : public Web_view_factory {
public:
    std::unique_ptr<Web_view> create(QWidget* parent, Web_view_handlers handlers, QString& error) override;

    Fake_web_view* last = nullptr;
    int created = 0;
    QString fail_with;  // non-empty: create() fails with this error
};

}  // namespace platform
