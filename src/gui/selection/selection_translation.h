#pragma once
// Selection translation as the program runs it, with or without the hub on screen: the switch
// (shared by the hub's text page, the popup and the launcher's menu, kept in the settings), the
// translate button beside a fresh selection, and the popup with its translation and reading.
// The translation itself and its reading go through the hub's text page, which keeps the result,
// the dictionary reply and the player for both; the page is asked for only when a selection is
// first translated (`need_text_page` builds it), and it hands itself over with attach_text_page.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class App_settings;
class QTimer;
class Select_hook;
class Selection_translate_button;
class Selection_translate_window;
class Text_trans_page;

class Selection_translation : public QObject {
    Q_OBJECT
public:
    // `hook` is the desktop's selection hook (null where there is none). The hook is installed
    // now if the settings say so.
    Selection_translation(Select_hook* hook, App_settings& settings, std::function<void()> need_text_page,
                          QObject* parent = nullptr);
    ~Selection_translation() override;

    void attach_text_page(Text_trans_page* page);

    bool is_on() const { return on_; }
    // The translate button and the popup, made when a selection first needs them.
    Selection_translate_button* button();
    Selection_translate_window* popup();
    const QString& selection_text() const { return selection_text_; }

public slots:
    // Switches selection translation on (the hook installed; false when it cannot be) or off.
    void set_on(bool on);
    void toggle() { set_on(!on_); }
    // The popup with `text` and its translation at once, where the translate button would have
    // gone for a selection reported at `point` (lanyin --translate-selection).
    void translate_in_popup(const QString& text, const QPoint& point);
    // The translate button is translucent only where a compositing manager blends it.
    void set_compositing(bool active);

signals:
    // Selection translation is on or off now.
    void switched(bool on);
    // The popup's 文 button or its "show more" link: the hub's text page with this selection.
    void text_page_wanted(const QString& selection);

private:
    void when_text_selected(const QString& selection, const QPoint& point);
    void when_mouse_up(const QPoint& point);
    void start_translate();
    void show_result(bool ok, const QString& err, const QString& translation);
    void read_in_popup();
    void stop_reading();
    void open_text_page();
    void make_windows();
    Text_trans_page& text_page();

    Select_hook* hook_;
    App_settings& settings_;
    std::function<void()> need_text_page_;
    Text_trans_page* page_ = nullptr;
    bool on_ = false;
    bool compositing_ = true;
    // Parent-less windows of their own, owned here; null until first needed.
    Selection_translate_button* button_ = nullptr;
    Selection_translate_window* popup_ = nullptr;
    QTimer* button_timer_ = nullptr;  // hides the button when it is not clicked
    QString selection_text_;
};
