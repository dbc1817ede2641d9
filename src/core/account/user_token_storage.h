#pragma once
// Where the long-lived user token is kept between runs. The desktop's secret store holds it when
// one answers; otherwise it stays in the settings file, and that file is readable by its owner
// only. The token itself never reaches the log.
#include "platform/secret_store.h"

#include <QString>
#include <memory>

class App_settings;

class User_token_storage {
public:
    explicit User_token_storage(std::shared_ptr<platform::Secret_store> store);

    // After the settings were read: the token to use. A token found in the file was written
    // while no store answered, so it is newer than anything in the store and wins. The store is
    // asked only when the settings say the last run handed it a token.
    QString restore(const App_settings& settings);

    // Before the settings are written: hands `token` to the store and empties the file's copy
    // when the store takes it, otherwise puts it in the file. Returns true when the file keeps
    // the token.
    bool save(App_settings& settings, const QString& token);

    // Logout: the token leaves the store (the caller empties the file's copy).
    void forget();

private:
    std::shared_ptr<platform::Secret_store> store_;
    bool fallback_logged_ = false;
};
