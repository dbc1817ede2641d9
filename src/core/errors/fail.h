#pragma once
#include <boost/system/error_code.hpp>

// Diagnostic line of the login requests on standard error: "<what>: <message>".
// `what` names the failed step ("resolve", "connect", "handshake", "write", "read").
void fail(boost::system::error_code ec, const char* what);
