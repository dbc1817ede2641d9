#pragma once
// The language handlers of the sentence queue: how a language pair is cut into pieces, how long
// its units stay, how much of it one display may hold, and how its pieces are joined.
#include <QString>

class Text_trans_queue_lang_handler {
public:
    // Append a piece to the display's source line or translation line.
    virtual void join_text(const QString& piece) = 0;
    virtual void join_trans(const QString& piece) = 0;

    QString text_sep;
    QString trans_sep = QStringLiteral(" ");
    int text_piece_size = 33;
    // Kept for completeness: the translation is always cut into as many pieces as its text.
    int trans_piece_size = 15;
    float delay_factor = 0.3f;
    float share_time = 3.0f;
    // A unit joins a display only while it and the display stay below these lengths.
    int unit_text_limit = 20;
    int group_text_limit = 30;
    int group_trans_limit = 79;

protected:
    Text_trans_queue_lang_handler(QString& cur_text, QString& cur_trans) : cur_text_(cur_text), cur_trans_(cur_trans) {}
    // Never deleted through the base.
    ~Text_trans_queue_lang_handler() = default;

    QString& cur_text_;
    QString& cur_trans_;
};

class Text_trans_queue_zh2en_handler : public Text_trans_queue_lang_handler {
public:
    static constexpr int LANG_TYPE = 0;
    Text_trans_queue_zh2en_handler(QString& cur_text, QString& cur_trans);
    void join_text(const QString& piece) override;
    void join_trans(const QString& piece) override;
};

class Text_trans_queue_zh2ja_handler : public Text_trans_queue_lang_handler {
public:
    static constexpr int LANG_TYPE = 1;
    Text_trans_queue_zh2ja_handler(QString& cur_text, QString& cur_trans);
    void join_text(const QString& piece) override;
    void join_trans(const QString& piece) override;
};

class Text_trans_queue_en2zh_handler : public Text_trans_queue_lang_handler {
public:
    static constexpr int LANG_TYPE = 2;
    Text_trans_queue_en2zh_handler(QString& cur_text, QString& cur_trans);
    void join_text(const QString& piece) override;
    void join_trans(const QString& piece) override;
};

class Text_trans_queue_ja2zh_handler : public Text_trans_queue_lang_handler {
public:
    static constexpr int LANG_TYPE = 3;
    Text_trans_queue_ja2zh_handler(QString& cur_text, QString& cur_trans);
    void join_text(const QString& piece) override;
    void join_trans(const QString& piece) override;
};
