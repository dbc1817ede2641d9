#include "core/account/user_token_storage.h"

#include "core/log/private_files.h"

#include <QFileInfo>
#include <QSettings>
#include <easylogging++.h>

namespace {
const char* const store_key = "user_token";
const char* const file_key = "audio_worker_thr/token";
// Whether the last run handed a token to the store. Asking a store that holds nothing costs a
// start its session-bus connection and the secret-service libraries' pages for nothing.
const char* const in_store_key = "audio_worker_thr/token_in_secret_store";
}  // namespace

User_token_storage::User_token_storage(std::shared_ptr<platform::Secret_store> store) : store_(std::move(store)) {}

QString User_token_storage::restore(const QSettings& settings, const QString& token_in_file)
{
    if (!token_in_file.isEmpty())
        return token_in_file;
    const QVariant in_store = settings.value(in_store_key);
    // Settings written before the store was noted in them still have their token looked for;
    // a data folder with no token key at all never saved one.
    const bool look = in_store.isValid() ? in_store.toBool() : settings.contains(file_key);
    if (!look)
        return {};
    QString token;
    if (store_->read(store_key, token) != platform::Secret_store::Result::ok)
        return {};
    return token;
}

bool User_token_storage::save(QSettings& settings, const QString& token)
{
    if (token.isEmpty()) {
        if (settings.value(in_store_key, true).toBool())
            store_->remove(store_key);
        settings.setValue(in_store_key, false);
        return false;
    }
    if (store_->write(store_key, token) == platform::Secret_store::Result::ok) {
        settings.setValue(file_key, QString());
        settings.setValue(in_store_key, true);
        return false;
    }
    settings.setValue(in_store_key, false);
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
