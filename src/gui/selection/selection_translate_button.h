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

signals:
    void translate_clicked();

private:
    QPushButton* btn_trans_sel_;
};
