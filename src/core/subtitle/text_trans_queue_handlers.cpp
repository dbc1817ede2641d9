/*
 * Sets each language pair's cutting, timing and merge limits in its constructor, and routes its
 * two joiners to the Chinese, English or Japanese join function for the display lines it was bound
 * to. Fields a constructor leaves unset keep the base defaults, delay_factor among them. An empty
 * separator cuts per UTF-16 unit and a space cuts into words, so piece sizes count characters for
 * Chinese and Japanese and words for English.
 */
#include "core/subtitle/text_trans_queue_handlers.h"

#include "core/subtitle/join_sentence.h"

Text_trans_queue_zh2en_handler::Text_trans_queue_zh2en_handler(QString& cur_text, QString& cur_trans)
    : Text_trans_queue_lang_handler(cur_text, cur_trans)
{
    // zh2en: the Chinese source is cut every 33 characters, and the English translation is cut by
    // words into as many pieces.
    text_sep = QString();
    trans_sep = QStringLiteral(" ");
    text_piece_size = 33;
    trans_piece_size = 15;
    share_time = 4.0f;
    // The limits are exclusive: a unit joins only while its text is under 20 and the combined
    // lines stay under 30 and 79.
    unit_text_limit = 20;
    group_text_limit = 30;
    group_trans_limit = 79;
}

void Text_trans_queue_zh2en_handler::join_text(const QString& piece) { join_zh_sentence(cur_text_, piece); }
void Text_trans_queue_zh2en_handler::join_trans(const QString& piece) { join_en_sentence(cur_trans_, piece); }

Text_trans_queue_zh2ja_handler::Text_trans_queue_zh2ja_handler(QString& cur_text, QString& cur_trans)
    : Text_trans_queue_lang_handler(cur_text, cur_trans)
{
    text_sep = QString();
    trans_sep = QString();
    text_piece_size = 33;
    trans_piece_size = 66;
    share_time = 4.0f;
    unit_text_limit = 20;
    group_text_limit = 30;
    group_trans_limit = 60;
}

void Text_trans_queue_zh2ja_handler::join_text(const QString& piece) { join_zh_sentence(cur_text_, piece); }
void Text_trans_queue_zh2ja_handler::join_trans(const QString& piece) { join_ja_sentence(cur_trans_, piece); }

Text_trans_queue_en2zh_handler::Text_trans_queue_en2zh_handler(QString& cur_text, QString& cur_trans)
    : Text_trans_queue_lang_handler(cur_text, cur_trans)
{
    text_sep = QStringLiteral(" ");
    trans_sep = QString();
    text_piece_size = 15;
    trans_piece_size = 33;
    share_time = 4.0f;
    // English lengths are still measured in UTF-16 units here, even though the English text is cut
    // by words.
    unit_text_limit = 50;
    group_text_limit = 79;
    group_trans_limit = 30;
}

void Text_trans_queue_en2zh_handler::join_text(const QString& piece) { join_en_sentence(cur_text_, piece); }
void Text_trans_queue_en2zh_handler::join_trans(const QString& piece) { join_zh_sentence(cur_trans_, piece); }

Text_trans_queue_ja2zh_handler::Text_trans_queue_ja2zh_handler(QString& cur_text, QString& cur_trans)
    : Text_trans_queue_lang_handler(cur_text, cur_trans)
{
    text_sep = QString();
    trans_sep = QString();
    text_piece_size = 66;
    trans_piece_size = 33;
    share_time = 4.0f;
    unit_text_limit = 40;
    group_text_limit = 60;
    group_trans_limit = 30;
}

void Text_trans_queue_ja2zh_handler::join_text(const QString& piece) { join_ja_sentence(cur_text_, piece); }
void Text_trans_queue_ja2zh_handler::join_trans(const QString& piece) { join_zh_sentence(cur_trans_, piece); }
