#pragma once
// The text the user last selected in any program of the desktop (X11's PRIMARY selection, which
// every program sets while text is selected). Reading it never touches the clipboard.
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class Text_selection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Text_selection() override = default;

    // Whether this desktop has such a selection at all.
    virtual bool is_available() const = 0;
    // The selected text; empty when nothing is selected or it is not text.
    virtual QString text() const = 0;
    // Whether the selection is this program's own (text selected in one of its windows).
    virtual bool is_own() const { return false; }

signals:
    // Some program took the selection over or changed it.
    void changed();
};

std::unique_ptr<Text_selection> desktop_text_selection();

}  // namespace platform
