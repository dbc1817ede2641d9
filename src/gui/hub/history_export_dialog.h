#pragma once
// The interpretation page's export: which days, which lines and which format, then where to; it
// says where the file went. In the hub's look, a fixed-size dialog without a maximise button.
#include "core/history/history_store.h"

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;

class History_export_dialog : public QDialog {
    Q_OBJECT
public:
    // Asks for the file to write, given a suggested path; an empty answer cancels.
    using Path_chooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    // `history` is read at the moment of export, so sentences that arrive meanwhile are in it.
    History_export_dialog(const Sub_history_store& history, QWidget* parent);

    // The save-file dialog unless replaced (tests answer without one).
    void set_path_chooser(Path_chooser chooser) { choose_path_ = std::move(chooser); }

public slots:
    void export_clicked();

private:
    QString suggested_path() const;

    const Sub_history_store& history_;
    Path_chooser choose_path_;
    QDateEdit* from_date_ = nullptr;
    QDateEdit* to_date_ = nullptr;
    QComboBox* content_combo_ = nullptr;
    QComboBox* format_combo_ = nullptr;
    QPushButton* btn_export_ = nullptr;
};
