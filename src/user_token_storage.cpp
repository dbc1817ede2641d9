/*
 * Keeps the user token in the desktop's secret store and falls back to the settings file. restore
 * prefers a token already read from the file, save tells the caller whether it must write the
 * token to the file itself, and make_private applies the private-file helpers to the settings file
 * and its folder.
 */
#include "user_token_storage.h"

#include "private_files.h"

#include <QFileInfo>
#include <QSettings>
#include <easylogging++.h>

namespace {
const char* const store_key = "user_token";
const char* const file_key = "audio_worker_thr/token";
}  // namespace

User_token_storage::User_token_storage(std::shared_ptr<platform::Secret_store> store) : store_(std::move(store)) {}

QString User_token_storage::restore(const QString& token_in_file)
{
    // A token found in the file wins, so a token kept there by an earlier fallback is still used.
    if (!token_in_file.isEmpty())
        return token_in_file;
    QString token;
    if (store_->read(store_key, token) != platform::Secret_store::Result::ok)
        return {};
    return token;
}

bool User_token_storage::save(QSettings& settings, const QString& token)
{
    if (token.isEmpty()) {
        store_->remove(store_key);
        return false;
    }
    if (store_->write(store_key, token) == platform::Secret_store::Result::ok) {
        // Once the store holds the token, the file's copy is blanked so the token is not kept in
        // two places.
        settings.setValue(file_key, QString());
        return false;
    }
    // Logged once per object, so repeated fallbacks do not repeat the line.
    if (!fallback_logged_) {
        fallback_logged_ = true;
        LOG(INFO) << "no secret store answered: the user token is kept in the settings file, readable only by "
                     "this user";
    }
    return true;
}

void User_token_storage::forget()
{
    store_->remove(store_key);
}

void User_token_storage::make_private(const QString& settings_path)
{
    make_private_dir(QFileInfo(settings_path).absolutePath());
    make_private_file(settings_path);
}
