#pragma once
// The small borderless button shown beside freshly selected text; a click asks for the popup.
#include <QDialog>

class QPushButton;

class Selection_translate_button : public QDialog {
    Q_OBJECT
public:
    explicit Selection_translate_button(QWidget* parent = nullptr);
    // Its size on the screen, for placing it before it exists.
    static QSize button_size() { return QSize(94, 36); }

    // With a compositing manager the icon's surroundings show what lies under the button;
    // without one the window is cut to the icon.
    void set_compositing(bool active);

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void translate_clicked();

private:
    void apply_shape();

    QPushButton* btn_trans_sel_;
    bool compositing_ = true;
};
