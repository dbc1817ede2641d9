/*
 * Turns an exception into log text, reducing an nlohmann parse error to its id and byte position.
 */
#include "core/errors/json_error_text.h"

#include <nlohmann/json.hpp>

std::string json_error_text(const std::exception& e)
{
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e))
        return "[json.exception.parse_error." + std::to_string(parse->id) + "] parse error at byte " +
               std::to_string(parse->byte);
    return e.what();
}
