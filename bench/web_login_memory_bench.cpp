// What the web login's browser costs and when: memory and mapped libraries of a strip (linked
// like the program, without QtWebEngine) after start-up, then after the first web login dialog
// has opened and shown the local service's stand-in page. Needs an X server (DISPLAY).
//
//   web_login_memory_bench
#include "app/account_flow.h"
#include "app/application.h"
#include "test_desktop.h"
#include "local_service.h"
#include "platform/fake/audio_fake.h"
#include "platform/fake/secret_store_fake.h"
#include "wait_for.h"
#include "gui/strip/window1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

// Memory and library figures for one process, read from its /proc entries; each value stays 0 or
// false when the file cannot be read.
struct Figures {
    long rss_kb = 0;
    long pss_kb = 0;
    int libraries = 0;
    bool webengine = false;
};

long field_kb(const QByteArray& text, const char* name)
{
    const int at = text.indexOf(name);
    // Takes the first space-separated token after the first occurrence of name; "VmRSS:   123456
    // kB" gives 123456, and a missing field gives 0.
    return at < 0 ? 0 : text.mid(at + static_cast<int>(qstrlen(name))).trimmed().split(' ').value(0).toLong();
}

Figures figures_of(qint64 pid)
{
    Figures f;
    const QString dir = QString("/proc/%1/").arg(pid);
    QFile status(dir + "status"), rollup(dir + "smaps_rollup"), maps(dir + "maps");
    if (status.open(QIODevice::ReadOnly))
        f.rss_kb = field_kb(status.readAll(), "VmRSS:");
    if (rollup.open(QIODevice::ReadOnly))
        f.pss_kb = field_kb(rollup.readAll(), "Pss:");
    if (maps.open(QIODevice::ReadOnly)) {
        QSet<QByteArray> libs;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            // The path starts at the first slash; the set merges the separate mappings of each
            // library into one entry.
            const int slash = line.indexOf('/');
            // Matching ".so" anywhere also catches versioned names such as libfoo.so.5.
            if (slash >= 0 && line.contains(".so"))
                libs.insert(line.mid(slash));
        }
        f.libraries = libs.size();
        for (const QByteArray& lib : libs)
            f.webengine = f.webengine || lib.contains("libQt5WebEngine");
    }
    return f;
}

// Every process below `pid` (the browser's helper processes).
QList<qint64> descendants(qint64 pid)
{
    QList<qint64> out;
    // Scans every numeric /proc entry and recurses on each child, so grandchildren count too; each
    // level rescans /proc.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        QFile stat("/proc/" + entry + "/stat");
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name in parentheses may contain spaces, so the fields are split after the
        // last ')'; the first field is then the state and the second the parent pid.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.value(1).toLongLong() == pid)
            out << child << descendants(child);
    }
    return out;
}

void print(const char* when, double ms)
{
    const Figures self = figures_of(::getpid());
    long child_pss = 0;
    const QList<qint64> children = descendants(::getpid());
    for (qint64 child : children)
        child_pss += figures_of(child).pss_kb;
    std::printf("%-34s %8.0f ms  RSS %7.1f MB  PSS %7.1f MB  libraries %4d  QtWebEngine %-3s  helper processes %d (PSS %.1f MB)\n",
                when, ms, self.rss_kb / 1024.0, self.pss_kb / 1024.0, self.libraries, self.webengine ? "yes" : "no",
                static_cast<int>(children.size()), child_pss / 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "web_login_memory_bench: needs an X server (DISPLAY)\n");
        return 2;
    }
    // Chromium's sandbox does not run as root, so a root run without user-given flags turns it
    // off.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QElapsedTimer clock;
    clock.start();
    // QtWebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // QApplication exists.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);

    Local_service service;
    QTemporaryDir data;
    Application w(test_desktop(std::make_shared<platform::Fake_audio_system>(), std::make_shared<platform::Fake_secret_store>(false)), data.path());
    w.strip().show();
    // The condition is never true, so this waits the full 2 s; the printed time takes those 2 s
    // back off.
    wait_for([] { return false; }, 2000);
    print("started, strip shown (+2 s)", clock.elapsed() - 2000);

    QElapsedTimer open;
    open.start();
    w.account().btn_weixin_clicked();
    // This measures only the synchronous part of the click, the creation of the dialog and its
    // browser.
    const double created_ms = open.elapsed();
    // The browser has loaded the page once the local service has logged a weixin_authorize
    // request.
    auto asked = [&] {
        for (const auto& r : service.records())
            if (r.value("route", "") == "weixin_authorize")
                return true;
        return false;
    };
    // Waits at most 30 s; page_ms is taken even when the request never arrives.
    wait_for(asked, 30000);
    const double page_ms = open.elapsed();
    std::printf("dialog with its browser made in %.0f ms; stand-in page requested after %.0f ms\n", created_ms, page_ms);
    wait_for([] { return false; }, 3000);
    // The time printed is when the page was requested, not the moment after the 3 s settle.
    print("web login dialog open (+3 s)", page_ms);
    return 0;
}
