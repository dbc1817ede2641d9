#include "core/errors/http_client_err.h"
#include "core/errors/subtitle_app_err.h"

// One instance of each category; codes made with them are matched by these objects' identity.
const Subtitle_app_err subtitle_app_err;
const Http_client_err http_client_err;

const char* Subtitle_app_err::name() const noexcept
{
    return "subtitle_app_err";
}

std::string Subtitle_app_err::message(int ev) const
{
    // Codes 1 to 10 each map to a fixed message; any other code gets the generic unknown-error
    // text.
    switch (ev) {
    case 1: return "json解析错误";
    case 2: return "验证码发送失败，请重试";
    case 3: return "手机号码格式有误";
    case 4: return "请输入验证码";
    case 5: return "请先获取验证码";
    case 6: return "验证码有误或已过期";
    case 7: return "登录失败，请重试";
    case 8: return "请求超时, 请检查你的网络";
    case 9: return "服务器关闭了连接, 原因未知";
    case 10: return "没有电话区号";
    default: return "未知字幕应用错误";
    }
}

const char* Http_client_err::name() const noexcept
{
    return "http_client_err";
}

std::string Http_client_err::message(int ev) const
{
    // Only codes 1 and 2 have their own text here.
    switch (ev) {
    case 1: return "json解析错误";
    case 2: return "请求超时, 请检查你的网络";
    default: return "未知http_client错误";
    }
}
