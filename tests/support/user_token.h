#pragma once
// A user token as the login service issues them, signed with the configured key.
#include "core/config/global_conf.h"

#include <jwt/jwt.hpp>
#include <map>
#include <string>

inline std::string make_user_token(const std::map<std::string, std::string>& claims)
{
    using namespace jwt::params;
    jwt::jwt_object token{algorithm("HS256"), secret(keys::jwt_secret)};
    for (const auto& [name, value] : claims)
        token.add_claim(name, value);
    return token.signature();
}
