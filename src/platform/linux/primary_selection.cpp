// X11's PRIMARY selection through Qt's clipboard object, in its selection mode only: the
// CLIPBOARD selection (what the user copied) is never read or written here.
#include "platform/text_selection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

namespace {

class Primary_selection : public Text_selection {
public:
    Primary_selection()
    {
        if (QClipboard* board = QGuiApplication::clipboard()) {
            connect(board, &QClipboard::selectionChanged, this, &Text_selection::changed);
        }
    }

    bool is_available() const override
    {
        const QClipboard* board = QGuiApplication::clipboard();
        return board && board->supportsSelection();
    }

    QString text() const override
    {
        QClipboard* board = QGuiApplication::clipboard();
        return board ? board->text(QClipboard::Selection) : QString();
    }

    bool is_own() const override
    {
        const QClipboard* board = QGuiApplication::clipboard();
        return board && board->ownsSelection();
    }
};

}  // namespace

std::unique_ptr<Text_selection> desktop_text_selection()
{
    return std::make_unique<Primary_selection>();
}

}  // namespace platform
