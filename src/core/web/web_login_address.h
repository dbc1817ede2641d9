#pragma once
// Where a web login starts (the platform's authorisation page, which sends the user back to the
// configured landing page) and how the landing page is told apart from every other page.
#include <QUrl>
#include <optional>
#include <string>

// The authorisation address for "wexin", "weibo" or "qq"; nothing for any other platform.
std::optional<std::string> web_login_url(const std::string& platform);

// True for a page of the landing site: the scheme, host and port of global::redirect_uri. The
// landing site's name elsewhere in an address (a query, a path, a user name) does not count.
bool is_landing_page(const QUrl& address);
