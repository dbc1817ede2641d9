#pragma once
// The user's account as the worker holds it: the long-lived user token from login and the VIP
// flag. The GUI thread reads the token when it starts a task, so it is kept under a lock.
#include <mutex>
#include <string>

class Jwt_authorization {
public:
    std::string user_token() const;
    void set_user_token(const std::string& token);

    bool is_vip() const;
    void set_vip(bool vip);

    // Logout: forgets the user.
    void reset_data();

private:
    mutable std::mutex mutex_;
    std::string user_token_;
    bool is_vip_ = false;
};
