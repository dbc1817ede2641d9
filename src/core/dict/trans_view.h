#pragma once
// Pages for a plain translation: the hub's (translation above, original below) and the
// selection popup's (translation only, cut short with a "show more" link).
#include <QString>
#include <string>

void build_trans_text_view(const QString& source, const QString& translation, QString& html);

// False, with a red "no result" page, when the translation is empty.
bool build_small_trans_view(const QString& translation, std::string& html);

// The popup shows at most this many UTF-16 code units of a translation.
constexpr int small_trans_view_limit = 200;
