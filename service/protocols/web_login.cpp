// Web (OAuth) login: stand-ins for the authorisation pages of WeChat, Weibo and QQ, each a page
// with a button that sends the browser on to the redirect address with a one-time code, and the
// landing page, whose text is the login reply {"status","token","name","is_vip"}.
//
// The scenario's "web_login" shapes the landing replies, one step per reply, in order:
//   { "set": {..} }      members to add or replace ({"status": "failed"}, {"is_vip": 1})
//   { "omit": [..] }     members to leave out ("token", "name", "is_vip")
//   { "bom": true }      a UTF-8 byte-order mark before the text
//   { "pad_bytes": N }   a member "padding" of N spaces, to make the reply long
// Raw or broken replies are the route's ordinary script ("web_landing": [{"body": "..."}]).
#include "../router.h"
#include "../token.h"
#include "json_reply.h"
#include "protocols.h"
#include "tts_auth.h"

#include <memory>
#include <set>

namespace service {

namespace {

struct Platform {
    const char* route;
    const char* path;
    const char* title;
    const char* app_id_key;
};

const Platform k_platforms[] = {
    {"weixin_authorize", "/stand-in/weixin/connect/qrconnect", "微信", "appid"},
    {"weibo_authorize", "/stand-in/weibo/oauth2/authorize", "微博", "client_id"},
    {"qq_authorize", "/stand-in/qq/oauth2.0/authorize", "QQ", "client_id"},
};

std::string html_escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

bool is_web_address(const std::string& url)
{
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

Reply html_reply(int status, const std::string& html)
{
    Reply reply;
    reply.status = status;
    reply.content_type = "text/html; charset=utf-8";
    reply.body = html;
    return reply;
}

Reply authorisation_page(const Platform& platform, const Request& request, const std::string& code)
{
    const std::string redirect = query_parameter(request.target, "redirect_uri");
    if (!is_web_address(redirect))
        return html_reply(400, "<!DOCTYPE html><meta charset=\"utf-8\"><p>redirect_uri 无效</p>");
    std::string next = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code;
    const std::string state = query_parameter(request.target, "state");
    if (!state.empty())
        next += "&state=" + state;
    // A page of this site, not the landing site, that names the landing page in its query.
    const std::string elsewhere = "https://" + request.header("host") + "/stand-in/elsewhere?next=" + redirect;
    const std::string app_id = query_parameter(request.target, platform.app_id_key);

    return html_reply(200, std::string(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>)") + platform.title + R"(登录（本地演示）</title>
<style>
 body { font-family: sans-serif; margin: 0; background: #f4f6f8; }
 h1 { font-size: 22px; margin: 0; padding: 28px 40px 0; color: #222; }
 p { margin: 8px 40px; color: #555; }
 #authorize { position: fixed; left: 40px; top: 130px; width: 320px; height: 80px; font-size: 22px;
              color: white; background: #07c160; border: none; border-radius: 6px; cursor: pointer; }
 #elsewhere { position: fixed; left: 40px; top: 240px; }
</style></head>
<body>
<h1>)" + platform.title + R"( 授权登录（本地演示页）</h1>
<p>应用 )" + html_escape(app_id) + R"( 请求使用你的账号登录岚音同传。</p>
<button id="authorize" autofocus data-next=")" + html_escape(next) + R"(" onclick="location.href = this.dataset.next">确认登录</button>
<a id="elsewhere" href=")" + html_escape(elsewhere) + R"(">别的网站（地址里带着登录页的域名）</a>
</body></html>
)");
}

nlohmann::json landing_object(const Scenario& scenario)
{
    const Known_user user = known_user(scenario);
    const nlohmann::json claims = {{"user_id", user.id}, {"iat", now_seconds()}, {"exp", now_seconds() + 30 * 86400}};
    return {{"status", "ok"}, {"token", sign_token(claims, scenario.token_secret())}, {"name", user.name},
            {"is_vip", user.vip}};
}

Reply landing_reply(nlohmann::json object, const nlohmann::json& step)
{
    if (step.contains("set") && step.at("set").is_object())
        object.update(step.at("set"));
    if (step.contains("omit") && step.at("omit").is_array())
        for (const auto& key : step.at("omit"))
            if (key.is_string())
                object.erase(key.get<std::string>());
    if (step.contains("pad_bytes"))
        object["padding"] = std::string(step.at("pad_bytes").get<std::size_t>(), ' ');
    Reply reply;
    reply.content_type = "text/plain; charset=utf-8";
    reply.body = (step.value("bom", false) ? "\xEF\xBB\xBF" : "") + object.dump();
    return reply;
}

}  // namespace

void add_web_login_routes(Router& router, Scenario& scenario)
{
    auto issued = std::make_shared<std::set<std::string>>();
    auto next_step = std::make_shared<std::size_t>(0);

    for (const Platform& platform : k_platforms) {
        router.add(platform.route, "GET", platform.path, [&platform, issued](const Request& request) {
            const std::string code = "code-" + std::to_string(issued->size() + 1);
            issued->insert(code);
            return authorisation_page(platform, request, code);
        });
    }

    router.add("web_landing", "GET", "/web/login_redirect", [&scenario, issued, next_step](const Request& request) {
        const std::string code = query_parameter(request.target, "code");
        if (issued->erase(code) == 0)
            return landing_reply({{"status", "failed"}}, nlohmann::json::object());
        const nlohmann::json steps = scenario.get<nlohmann::json>("web_login", nlohmann::json::array());
        const nlohmann::json step = *next_step < steps.size() ? steps.at((*next_step)++) : nlohmann::json::object();
        Reply reply = landing_reply(landing_object(scenario), step);
        reply.credential = "ok";
        return reply;
    });

    // Not the landing site, though its address names it: a page that looks like a login reply.
    router.add("elsewhere", "GET", "/stand-in/elsewhere", [&scenario](const Request&) {
        return landing_reply(landing_object(scenario), nlohmann::json::object());
    });
}

}  // namespace service
