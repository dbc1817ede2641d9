#pragma once
// The user's account as the worker holds it: the long-lived user token from login, the VIP
// flag, the short-lived access token of the translation services, and what the phone-code
// login and the quota query learn about the user.
//
// The GUI thread reads the user token (starting a task) and the code id (before a login), so
// those and the VIP flag are kept under a lock; everything else is touched only by the worker
// thread.
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <boost/system/error_code.hpp>
#include <mutex>
#include <string>

// The "user_id" claim of a token issued by the services. Only decoded (HS256 header expected),
// not verified: the services check their tokens themselves. Throws std::exception when the
// token does not decode or has no string "user_id"; the message never quotes the token.
std::string token_user_id(const std::string& token);

class Jwt_authorization {
public:
    Jwt_authorization(boost::asio::io_context& ioc, std::string login_host, std::string login_port,
                      std::string target_send_sms_code, std::string target_login_by_code);

    // Any thread.
    std::string user_token() const;
    void set_user_token(const std::string& token);
    bool is_vip() const;
    void set_vip(bool vip);
    std::string code_id() const;

    // Logout: forgets the user and invalidates the access token (the string stays, unused).
    void reset_data();
    // Forgets the user; the access token is left as it is.
    void reset_user();

    // Worker thread: access tokens.
    // Asks the token service for a new access token (3 attempts, 5 s each). Afterwards either
    // access_token_valid() holds, or need_login() says there was no user token to ask with.
    void gen_new_jwt(boost::asio::yield_context yield);
    bool access_token_valid() const { return access_token_valid_; }
    bool need_login() const { return need_login_; }
    const std::string& access_token() const { return access_token_; }
    // A service rejected the access token.
    void invalidate_access_token() { access_token_valid_ = false; }

    // Worker thread: phone-code login and quota.
    void send_auth_code(std::string phone, std::string area_code, boost::system::error_code& ec,
                        boost::asio::yield_context yield);
    void login_with_auth_code(const std::string& phone, const std::string& code, boost::system::error_code& ec,
                              boost::asio::yield_context yield);
    bool query_audio_quota(boost::asio::yield_context yield);

    const std::string& phone_number() const { return phone_number_; }
    const std::string& user_id() const { return user_id_; }
    const std::string& user_name() const { return user_name_; }
    float balance() const { return balance_; }
    int quota_seconds() const { return quota_seconds_; }

private:
    void post_to_login_service(const std::string& target, const std::string& body, bool with_service_token,
                               std::string& reply, boost::system::error_code& ec, boost::asio::yield_context& yield);

    boost::asio::io_context& ioc_;
    const std::string login_host_;
    const std::string login_port_;
    const std::string target_send_sms_code_;
    const std::string target_login_by_code_;

    mutable std::mutex mutex_;
    std::string user_token_;
    bool is_vip_ = false;
    std::string code_id_;

    std::string access_token_;
    bool access_token_valid_ = false;
    bool need_login_ = false;

    std::string phone_number_;
    std::string user_id_;
    std::string user_name_;
    float balance_ = 0;
    int quota_seconds_ = 0;
};
