#pragma once
// An embedded web browser showing one page: the program sends it somewhere, hears when a page
// has finished loading and where it ended up, and can read the page's text.
//
// The desktop's browser (QtWebEngine) lives in a module of its own, loaded the first time a view
// is made, so a session that never shows a web page never maps the browser's libraries.
#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace platform {

struct Web_view_handlers {
    // A page finished loading; `address` is where it ended up, after redirects.
    std::function<void(const QUrl& address)> navigation_complete;
    // The browser does not trust a server's certificate: `der_chain` is the chain, leaf first.
    // True lets the page load anyway. Unset: such pages do not load.
    std::function<bool(const std::vector<std::string>& der_chain, const std::string& host)> trust_certificate;
};

class Web_view {
public:
    virtual ~Web_view() = default;

    // The widget to lay out; a child of the parent given to the factory.
    virtual QWidget* widget() = 0;
    virtual void navigate(const QUrl& url) = 0;
    // The text of the page now shown. `done` gets it with the address of the document it was read
    // from. It is never called when another page starts loading before the text is ready, nor
    // once the view is destroyed.
    virtual void read_text(std::function<void(const QUrl& address, const QString& text)> done) = 0;
};

class Web_view_factory {
public:
    virtual ~Web_view_factory() = default;
    // Null when no browser can be made; `error` then says why.
    virtual std::unique_ptr<Web_view> create(QWidget* parent, Web_view_handlers handlers, QString& error) = 0;
};

// The desktop's browser. The module is loaded by the first create(), not before.
std::shared_ptr<Web_view_factory> desktop_web_view_factory();

}  // namespace platform

#define LANYIN_WEB_VIEW_FACTORY_IID "org.lanyin.platform.Web_view_factory/1"
Q_DECLARE_INTERFACE(platform::Web_view_factory, LANYIN_WEB_VIEW_FACTORY_IID)
