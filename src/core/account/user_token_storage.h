#pragma once
// Where the long-lived user token is kept between runs. The desktop's secret store holds it when
// one answers; otherwise it stays in the settings file under "audio_worker_thr/token", and that
// file is readable by its owner only. The token itself never reaches the log.
#include "platform/secret_store.h"

#include <QString>
#include <memory>

class QSettings;

class User_token_storage {
public:
    explicit User_token_storage(std::shared_ptr<platform::Secret_store> store);

    // After the worker read its keys: the token to use. A token found in the file was written
    // while no store answered, so it is newer than anything in the store and wins. The store is
    // asked only when `settings` say the last run handed it a token.
    QString restore(const QSettings& settings, const QString& token_in_file);

    // After the worker wrote its keys into `settings`: hands the token to the store and empties
    // the file's key when the store takes it. Returns true when the file keeps the token.
    bool save(QSettings& settings, const QString& token);

    // Logout: the token leaves the store (the caller empties the file's key).
    void forget();

    // The settings folder and file become private to the user (0700 and 0600).
    static void make_private(const QString& settings_path);

private:
    std::shared_ptr<platform::Secret_store> store_;
    bool fallback_logged_ = false;
};
