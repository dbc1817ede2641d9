#include "core/errors/fail.h"

#include <iostream>

void fail(boost::system::error_code ec, const char* what)
{
    std::cerr << what << ": " << ec.message() << "\n";
}
