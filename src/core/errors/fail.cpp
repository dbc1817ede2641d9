/*
 * Logs a failed step's name with its error code's message at error level.
 */
#include "core/errors/fail.h"

#include <easylogging++.h>

void fail(boost::system::error_code ec, const char* what)
{
    LOG(ERROR) << what << ": " << ec.message();
}
