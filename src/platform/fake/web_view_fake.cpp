/*
 * Holds a plain widget under the parent, queues text reads until the test answers them, and
 * reports navigations through the given handlers.
 */
#include "platform/fake/web_view_fake.h"

namespace platform {

Fake_web_view::Fake_web_view(QWidget* parent, Web_view_handlers handlers)
    : handlers_(std::move(handlers)), widget_(new QWidget(parent))
{
    widget_->setObjectName("WebBrowser");
}

Fake_web_view::~Fake_web_view()
{
    // widget_ is a QPointer, so if the parent already destroyed the widget it reads null and the
    // delete does nothing.
    delete widget_;
}

void Fake_web_view::read_text(std::function<void(const QUrl&, const QString&)> done)
{
    ++reads_requested;
    pending_.push_back(std::move(done));
}

void Fake_web_view::finish_navigation(const QUrl& address, const QString& text)
{
    // Pending reads are dropped before the handler runs, so reads the handler starts wait for the
    // new page.
    pending_.clear();
    address_ = address;
    text_ = text;
    if (handlers_.navigation_complete)
        handlers_.navigation_complete(address);
}

void Fake_web_view::repeat_navigation_complete()
{
    if (handlers_.navigation_complete)
        handlers_.navigation_complete(address_);
}

int Fake_web_view::answer_reads()
{
    int answered = 0;
    while (!pending_.empty()) {
        // Each callback is popped before it runs; a read it asks for joins the queue and is
        // answered in this same loop.
        auto done = std::move(pending_.front());
        pending_.pop_front();
        done(address_, text_);
        ++answered;
    }
    return answered;
}

bool Fake_web_view::trusts(const std::vector<std::string>& der_chain, const std::string& host) const
{
    // Without a trust handler nothing is trusted.
    return handlers_.trust_certificate && handlers_.trust_certificate(der_chain, host);
}

std::unique_ptr<Web_view> Fake_web_view_factory::create(QWidget* parent, Web_view_handlers handlers, QString& error)
{
    // A failure leaves created unchanged.
    if (!fail_with.isEmpty()) {
        error = fail_with;
        last = nullptr;
        return nullptr;
    }
    auto view = std::make_unique<Fake_web_view>(parent, std::move(handlers));
    last = view.get();
    ++created;
    return view;
}

}  // namespace platform
