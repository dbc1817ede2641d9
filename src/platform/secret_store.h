#pragma once
// The desktop's store for secrets (the Secret Service on Linux desktops). Each call waits until
// the store answers or a short time passes; a store that does not answer counts as unavailable,
// and the caller decides where the secret goes instead.
#include <QString>
#include <memory>

namespace platform {

class Secret_store {
public:
    enum class Result { ok, not_found, unavailable };

    virtual ~Secret_store() = default;
    virtual Result read(const QString& key, QString& value) = 0;
    virtual Result write(const QString& key, const QString& value) = 0;
    // Removing an entry that does not exist is ok.
    virtual Result remove(const QString& key) = 0;
};

// The desktop's store, reached through QtKeychain. Needs a running Qt event dispatcher on the
// calling thread (it waits in a local event loop).
std::shared_ptr<Secret_store> default_secret_store();

}  // namespace platform
