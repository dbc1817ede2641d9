#pragma once
// The text of an exception met while reading a JSON reply, fit for the log. A parse error's own
// message quotes the text around the failure, which can be a token; this one gives only the
// error and its byte position.
#include <exception>
#include <string>

std::string json_error_text(const std::exception& e);
