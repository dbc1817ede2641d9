/*
 * Holds the login token and VIP flag across threads: every accessor takes the one mutex, and
 * reset_data clears both under a single lock, so no reader sees one field reset without the other.
 */
#include "jwt_authorization.h"

std::string Jwt_authorization::user_token() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return user_token_;
}

void Jwt_authorization::set_user_token(const std::string& token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    user_token_ = token;
}

bool Jwt_authorization::is_vip() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return is_vip_;
}

void Jwt_authorization::set_vip(bool vip)
{
    std::lock_guard<std::mutex> lock(mutex_);
    is_vip_ = vip;
}

void Jwt_authorization::reset_data()
{
    std::lock_guard<std::mutex> lock(mutex_);
    user_token_.clear();
    is_vip_ = false;
}
