/*
 * Keeps entries in memory and counts every call, refused ones included; with answers false each
 * call reports unavailable and leaves entries untouched.
 */
#include "platform/fake/secret_store_fake.h"

namespace platform {

Secret_store::Result Fake_secret_store::read(const QString& key, QString& value)
{
    ++calls;
    if (!answers)
        return Result::unavailable;
    // On not_found, value is left as the caller passed it.
    if (!entries.contains(key))
        return Result::not_found;
    value = entries.value(key);
    return Result::ok;
}

Secret_store::Result Fake_secret_store::write(const QString& key, const QString& value)
{
    ++calls;
    if (!answers)
        return Result::unavailable;
    entries.insert(key, value);
    return Result::ok;
}

Secret_store::Result Fake_secret_store::remove(const QString& key)
{
    ++calls;
    if (!answers)
        return Result::unavailable;
    // Removing a missing key still reports ok.
    entries.remove(key);
    return Result::ok;
}

}  // namespace platform
