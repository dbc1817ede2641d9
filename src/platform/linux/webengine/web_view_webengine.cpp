#include "platform/linux/webengine/web_view_webengine.h"

#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform {

namespace {

class Checked_page : public QWebEnginePage {
public:
    Checked_page(QWebEngineProfile* profile, const Web_view_handlers& handlers, QObject* parent)
        : QWebEnginePage(profile, parent), handlers_(handlers)
    {
    }

protected:
    // Called only for certificates the browser itself does not trust: the program's own roots
    // (a deployment's ca_file) may still vouch for them.
    bool certificateError(const QWebEngineCertificateError& error) override
    {
        if (!handlers_.trust_certificate || !error.isOverridable())
            return false;
        std::vector<std::string> chain;
        for (const QSslCertificate& cert : error.certificateChain())
            chain.push_back(cert.toDer().toStdString());
        return handlers_.trust_certificate(chain, error.url().host().toStdString());
    }

private:
    const Web_view_handlers& handlers_;
};

class Webengine_web_view : public Web_view {
public:
    Webengine_web_view(QWidget* parent, Web_view_handlers handlers) : handlers_(std::move(handlers))
    {
        // Off the record: cookies and the cache stay in memory, so a landing page that carries a
        // user token is never written to disk by the browser.
        profile_ = new QWebEngineProfile();
        view_ = new QWebEngineView(parent);
        page_ = new Checked_page(profile_, handlers_, view_);
        view_->setPage(page_);
        view_->setObjectName("WebBrowser");
        view_->setFocusPolicy(Qt::StrongFocus);
        page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
        // A read answered after any of these would not be the text of the page it was asked of.
        QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] { ++generation_; });
        QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this] { ++generation_; });
        QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) {
            if (ok && handlers_.navigation_complete)
                handlers_.navigation_complete(page_->url());
        });
    }

    ~Webengine_web_view() override
    {
        // Pending text reads are answered (empty) while the page goes; they find alive_ false.
        *alive_ = false;
        delete view_;  // and with it the page
        delete profile_;
    }

    QWidget* widget() override { return view_; }

    void navigate(const QUrl& url) override
    {
        ++generation_;
        page_->load(url);
    }

    void read_text(std::function<void(const QUrl&, const QString&)> done) override
    {
        const QUrl address = page_->url();
        const int generation = generation_;
        std::shared_ptr<bool> alive = alive_;
        page_->toPlainText([this, alive, address, generation, done = std::move(done)](const QString& text) {
            if (!*alive || generation != generation_ || page_->url() != address)
                return;
            done(address, text);
        });
    }

private:
    Web_view_handlers handlers_;
    QWebEngineProfile* profile_ = nullptr;
    QPointer<QWebEngineView> view_;
    Checked_page* page_ = nullptr;
    int generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Web_view> Webengine_web_view_factory::create(QWidget* parent, Web_view_handlers handlers, QString&)
{
    // The program does not share OpenGL contexts (that would load OpenGL at every start), so the
    // browser's pictures are composed in software; QtWebEngine then keeps Chromium off the GPU
    // as well. Only possible before the first Qt Quick window, which the first view makes.
    if (!QOpenGLContext::globalShareContext())
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    return std::make_unique<Webengine_web_view>(parent, std::move(handlers));
}

}  // namespace platform
