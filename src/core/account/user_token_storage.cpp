#include "core/account/user_token_storage.h"

#include "core/config/app_settings.h"

#include <easylogging++.h>

namespace {
const char* const store_key = "user_token";
}  // namespace

User_token_storage::User_token_storage(std::shared_ptr<platform::Secret_store> store) : store_(std::move(store)) {}

QString User_token_storage::restore(const App_settings& settings)
{
    if (!settings.token().isEmpty())
        return settings.token();
    // Asking a store that holds nothing costs a start its session-bus connection and the
    // secret-service libraries' pages for nothing. Settings written before the store was noted
    // in them still have their token looked for; a data folder with no token key at all never
    // saved one.
    const std::optional<bool> in_store = settings.token_in_secret_store();
    const bool look = in_store ? *in_store : settings.has_value(App_settings::Key::token);
    if (!look)
        return {};
    QString token;
    if (store_->read(store_key, token) != platform::Secret_store::Result::ok)
        return {};
    return token;
}

bool User_token_storage::save(App_settings& settings, const QString& token)
{
    if (token.isEmpty()) {
        if (settings.token_in_secret_store().value_or(true))
            store_->remove(store_key);
        settings.set_token(QString());
        settings.set_token_in_secret_store(false);
        return false;
    }
    if (store_->write(store_key, token) == platform::Secret_store::Result::ok) {
        settings.set_token(QString());
        settings.set_token_in_secret_store(true);
        return false;
    }
    settings.set_token(token);
    settings.set_token_in_secret_store(false);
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
