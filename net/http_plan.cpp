/*
 * Turns the arguments of one HTTP request into an HttpPlan before any network access.
 * plan_http_request clamps the method, splits the URL into host, port and path, and sets the
 * flags, user agent and proxy list. It gets the header text from build_header_text, which adds
 * missing standard lines when asked, normalises header names and appends the cookie line last.
 */
#include "net/http_plan.h"

#include "core/text_ops.h"
#include "net/http_text.h"
#include "net/http_url.h"

#include <array>

namespace pc {
namespace {

// A result of 0 from text_find, searching from position 1, counts as not found.
bool contains(const std::string& text, std::string_view needle, bool ignore_case) {
    return text_find(text, needle, 1, ignore_case) != 0;
}

} // namespace

std::string http_method_name(int method) {
    static const std::array<const char*, 8> names = {"GET",     "POST",   "HEAD",  "PUT",
                                                     "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    // A method of 9 or -1 reads as index 0, which is GET.
    return names[(method < 0 || method > 7) ? 0 : static_cast<std::size_t>(method)];
}

std::string user_agent_from_headers(const std::string& headers) {
    if (!contains(headers, "User-Agent:", true)) {
        return kDefaultUserAgent;
    }
    // The appended CR LF gives a User-Agent on the last line an end for text_between to stop at.
    std::string agent = text_trim(text_between(headers + "\r\n", "User-Agent:", "\r\n"));
    return agent.empty() ? value_after_first_colon(headers) : agent;
}

std::string build_header_text(const std::string& url, int method, const std::string& headers,
                              const std::optional<std::string>& cookies, bool complete_headers) {
    std::string text = headers;
    if (complete_headers) {
        if (text.empty()) {
            text = "Accept: */*";
        }
        if (!contains(text, "Accept:", true)) {
            text += "\r\nAccept: */*";
        }
        if (!contains(text, "Referer:", true)) {
            text += "\r\nReferer: " + url;
        }
        if (!contains(text, "Accept-Language:", true)) {
            text += "\r\nAccept-Language: zh-cn";
        }
        // Only POST (method 1) gets a default Content-Type.
        if (method == 1 && !contains(text, "Content-Type:", true)) {
            text += "\r\nContent-Type: application/x-www-form-urlencoded";
        }
    }
    text = normalise_header_names(text);
    if (cookies && !cookies->empty()) {
        // Cookies that already hold a "Cookie:" name (matched case-sensitively) go on their own
        // line as given.
        text += contains(*cookies, "Cookie:", false) ? "\r\n" : "\r\nCookie: ";
        text += *cookies;
    }
    return text;
}

HttpPlan plan_http_request(const std::string& url, int method, const std::string& post_text,
                           const std::optional<std::string>& cookies, const std::string& headers,
                           bool no_redirect, const std::string& post_bytes, const std::string& proxy,
                           bool complete_headers) {
    if (method < 0 || method > 7) {
        method = 0;
    }
    const bool https = url_is_https(url);
    HttpPlan plan;
    plan.method_name = http_method_name(method);
    plan.host = url_host(url);
    plan.port = url_port(url);
    plan.path = url_path(url);
    plan.flags = kFlagReload | kFlagNeedFile;
    // Any given cookies, even an empty text, keep stored cookies out.
    if (cookies) {
        plan.flags |= kFlagNoCookies;
    }
    if (no_redirect) {
        plan.flags |= kFlagNoAutoRedirect;
    }
    plan.flags |= https ? kFlagSecure : kFlagIgnoreRedirectToHttps;
    plan.user_agent = user_agent_from_headers(headers);
    if (!proxy.empty()) {
        // An https address takes the proxy for every scheme, while a plain http address limits it
        // to http.
        plan.proxy_list = https ? proxy : "http=" + proxy;
    }
    plan.header_text = build_header_text(url, method, headers, cookies, complete_headers);
    if (method != 0) {
        plan.has_body = true;
        // Raw post bytes win over post text when both are given.
        plan.body = post_bytes.empty() ? post_text : post_bytes;
    }
    return plan;
}

} // namespace pc
