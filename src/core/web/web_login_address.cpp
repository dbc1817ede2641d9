/*
 * Builds a platform's authorisation address from a configured template and a URL-encoded return
 * address, and recognises the landing page by its scheme, host and port.
 */
#include "core/web/web_login_address.h"

#include "core/config/global_conf.h"
#include "core/text/text_helpers.h"

namespace {

const std::string* template_of(const std::string& platform)
{
    // The name is compared as written here: "wexin" selects the weixin template.
    if (platform == "wexin")
        return &global::weixin_login_api_template;
    if (platform == "weibo")
        return &global::weibo_login_api_template;
    if (platform == "qq")
        return &global::qq_login_api_template;
    return nullptr;
}

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that itself contains the
    // placeholder is not expanded again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::optional<std::string> web_login_url(const std::string& platform)
{
    const std::string* tmpl = template_of(platform);
    if (!tmpl)
        return std::nullopt;
    // Encoded as one value, so the '?', '&' and '=' of the return address become %3F, %26 and %3D
    // and stay inside the single template parameter.
    const std::string redirect = UrlEncode(global::redirect_uri + "?plf=" + platform + "&req_type=text");
    std::string url = *tmpl;
    replace_all(url, "#{redirect_uri}", redirect);
    return url;
}

bool is_landing_page(const QUrl& address)
{
    const QUrl landing(QString::fromStdString(global::redirect_uri), QUrl::StrictMode);
    if (!landing.isValid() || landing.host().isEmpty() || !address.isValid())
        return false;
    // QUrl keeps scheme and host in lower case, and the port as a number (-1 for the default).
    const int default_port = landing.scheme() == "https" ? 443 : 80;
    return address.scheme() == landing.scheme() && address.host() == landing.host() &&
           address.port(default_port) == landing.port(default_port);
}
