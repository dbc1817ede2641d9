#pragma once
// One request to the translator with the user's access token, shared by the text translation and
// the re-translation of a picture's text: a new token when there is none or the last was
// refused, the user id read from the token, and up to three attempts for transport failures,
// unreadable replies and a refused token.
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

class Jwt_authorization;

struct Translator_exchange {
    enum class End {
        answered,   // a reply with rc 0 was read
        need_login, // no user is logged in; nothing was sent
        failed,     // `error` says why, in the user's words
    };
    End end = End::failed;
    std::string error;
};

// Worker thread. `body` is sent with `user_id` added. `read` gets a reply whose rc is 0 and
// throws when it cannot read it, which counts as an unreadable reply.
Translator_exchange exchange_with_translator(boost::asio::io_context& ioc, Jwt_authorization& account,
                                             nlohmann::json body, int timeout_seconds,
                                             const std::function<void(const nlohmann::json&)>& read,
                                             boost::asio::yield_context yield);
