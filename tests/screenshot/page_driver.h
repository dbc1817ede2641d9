#pragma once
// Driving a page's buttons and the modal dialogs they open: a dialog is answered by a step
// scheduled before the click that opens it, once it is the active modal window.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

inline void click(QWidget& window, const char* button)
{
    auto* b = window.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
}

// Runs `act` on the next modal window titled `title` (a file dialog when `file_dialog`, else a
// message box). The window must have been up for three checks in a row: a dialog is shown before
// its event loop starts, and answering it in between (while showing it handles events) would
// leave that loop running with nothing to end it. The step gives up after 20 s, failing the test.
inline void on_next_modal(const QString& title, bool file_dialog, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    auto* seen = new int(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, seen, title, file_dialog, act] {
        const auto finish = [timer, waited, seen] {
            timer->stop();
            timer->deleteLater();
            delete waited;
            delete seen;
        };
        QWidget* w = QApplication::activeModalWidget();
        const bool right_kind = w && (file_dialog ? qobject_cast<QFileDialog*>(w) != nullptr
                                                  : qobject_cast<QMessageBox*>(w) != nullptr);
        if (!right_kind || !w->isVisible() || w->windowTitle() != title) {
            *seen = 0;
            if (++*waited > 1000) {
                finish();
                ADD_FAILURE() << "no dialog titled " << title.toStdString();
            }
            return;
        }
        if (++*seen < 3)
            return;
        finish();
        act(w);
    });
    timer->start();
}

inline void on_next_dialog(const QString& title, std::function<void(QWidget*)> act)
{
    on_next_modal(title, true, std::move(act));
}

inline void on_next_box(const QString& title, std::function<void(QWidget*)> act)
{
    on_next_modal(title, false, std::move(act));
}

// In a file dialog: types `path` as the user would (after choosing the name filter, when given)
// and accepts. selectFile() is no substitute: for a file of another folder it changes folder
// first and may leave the name empty, and the dialog then stays open.
inline void choose_file(QWidget* w, const QString& path, const QString& filter = QString())
{
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!filter.isEmpty())
        dialog->selectNameFilter(filter);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // Through QDialog: QFileDialog's own accept() (which checks the choice) is protected.
    static_cast<QDialog*>(dialog)->accept();
}

inline void reject_dialog(QWidget* w)
{
    qobject_cast<QDialog*>(w)->reject();
}

// In a message box: clicks the button with `text` (the only or default button when empty) and
// returns the box's text.
inline QString press_button(QWidget* w, const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    const QString said = box->text();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : box->buttons())
        if (text.isEmpty() || b->text() == text)
            chosen = b;
    if (chosen)
        chosen->click();
    else
        box->reject();
    return said;
}
