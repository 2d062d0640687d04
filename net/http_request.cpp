#include "net/http_request.h"

#include "core/text_ops.h"
#include "net/http_plan.h"
#include "net/http_text.h"
#include "net/http_url.h"

#include <chrono>

namespace pc {
namespace {

constexpr int kMaxRedirects = 10;

bool is_host_name(const std::string& host) {
    if (host.empty()) {
        return false;
    }
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The path as written, query and fragment included, with the bytes a request line cannot hold
// percent-encoded.
std::string encoded_path(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F) {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// The proxy list names one proxy for every scheme, or ("http=" and the proxy) one for http only.
std::string proxy_for(const std::string& proxy_list, bool https) {
    if (proxy_list.starts_with("http=")) {
        return https ? std::string() : proxy_list.substr(5);
    }
    return proxy_list;
}

HttpHop first_hop(const HttpPlan& plan) {
    const bool secure = plan.secure();
    // Port 0 (a ":" without digits) is read as the scheme's own port.
    const int port = plan.port == 0 ? (secure ? 443 : 80) : plan.port;
    const std::string path = encoded_path(plan.path);
    HttpHop hop;
    hop.proxy = proxy_for(plan.proxy_list, secure);
    hop.url = std::string(secure ? "https://" : "http://") + plan.host + ":" + std::to_string(port) + path;
    // The request target carries the path exactly, fragment included; through a proxy an http
    // request names the whole address.
    hop.target = path;
    if (!hop.proxy.empty() && !secure) {
        hop.target = "http://" + plan.host + (port == 80 ? "" : ":" + std::to_string(port)) + path;
    }
    hop.method_name = plan.method_name;
    hop.has_body = plan.has_body;
    hop.body = plan.body;
    hop.user_agent = plan.user_agent;
    hop.header_text = plan.header_text;
    return hop;
}

// The header lines without those that describe a body.
std::string without_body_lines(const std::string& header_text) {
    std::string out;
    for (const std::string& line : text_split(header_text, "\r\n")) {
        const std::string name = text_lower(line.substr(0, line.find(':')));
        if (name == "content-type" || name == "content-length") {
            continue;
        }
        out += out.empty() ? "" : "\r\n";
        out += line;
    }
    return out;
}

// What to do with a response: keep it, follow the redirect it asks for, or give up because the
// redirect cannot be followed.
struct NextStep {
    enum Kind { keep, follow, give_up } kind = keep;
    HttpHop hop;
};

// A redirect (301, 302, 303, 307, 308 with a Location line) is followed only to an http or https
// address, and a request made over https never down to plain http, wherever the chain started.
// One that points anywhere else (file:, ftp:, an address that cannot be read) is no answer: its
// own body is a redirect page, not what was asked for.
NextStep redirected(const HttpHop& hop, const HttpHopResult& response, const std::string& proxy_list) {
    const long s = response.status;
    if ((s != 301 && s != 302 && s != 303 && s != 307 && s != 308) || !response.has_location) {
        return {};
    }
    const bool https = url_is_https(response.location);
    if (!https && (url_is_https(hop.url) || !text_lower(response.location).starts_with("http://"))) {
        return {NextStep::give_up, {}};
    }
    HttpHop next = hop;
    next.url = response.location;
    next.target.clear();
    next.proxy = proxy_for(proxy_list, https);
    if (s == 303 || ((s == 301 || s == 302) && hop.method_name == "POST")) {
        if (hop.method_name != "HEAD") {
            next.method_name = "GET";
        }
        next.has_body = false;
        next.body.clear();
        next.header_text = without_body_lines(hop.header_text);
    }
    return {NextStep::follow, std::move(next)};
}

HttpHopResult not_received() {
    HttpHopResult result;
    result.failed = true;
    return result;
}

// The exchange the plan describes, redirects included: the last response, or a failed result when
// no whole answer came.
HttpHopResult run_plan(const HttpPlan& plan, const HttpTimeouts& timeouts, std::size_t max_body_bytes) {
    // A host name or port that cannot be one fails like an unknown host: sent nowhere, nothing
    // received.
    if (plan.port < 0 || plan.port > 65535 || !is_host_name(plan.host)) {
        return not_received();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeouts.total_seconds);
    HttpHopLimits limits{timeouts.connect_seconds, timeouts.silence_seconds, {}, max_body_bytes};
    HttpHop hop = first_hop(plan);
    for (int followed = 0;; ++followed) {
        // The total time limit holds for the whole call, redirects included.
        if (timeouts.total_seconds > 0) {
            limits.time_left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (limits.time_left.count() <= 0) {
                return not_received();
            }
        }
        HttpHopResult response = run_http_hop(hop, limits);
        if (response.failed || (plan.flags & kFlagNoAutoRedirect) != 0) {
            return response;
        }
        NextStep next = redirected(hop, response, plan.proxy_list);
        if (next.kind == NextStep::keep) {
            return response;
        }
        // A redirect still asked for after the last one allowed is a loop: no answer either.
        if (next.kind == NextStep::give_up || followed == kMaxRedirects) {
            return not_received();
        }
        hop = std::move(next.hop);
    }
}

} // namespace

std::string http_request(const std::string& url, int method, const std::string& post_text,
                         const std::optional<std::string>& cookies, std::string* returned_cookies,
                         const std::string& headers, std::string* returned_headers, bool no_redirect,
                         const std::string& post_bytes, const std::string& proxy, bool merge_cookies,
                         bool complete_headers, const HttpTimeouts& timeouts, std::size_t max_body_bytes) {
    const HttpPlan plan = plan_http_request(url, method, post_text, cookies, headers, no_redirect, post_bytes,
                                            proxy, complete_headers);
    // A port that cannot be one: the request cannot be opened, and nothing is handed back.
    if (plan.port < 0 || plan.port > 65535) {
        return {};
    }
    HttpHopResult last = run_plan(plan, timeouts, max_body_bytes);

    std::string header_text(kHeaderBlockLimit, ' ');
    std::string block = last.header_block.substr(0, last.header_block.find('\0'));
    if (!block.empty() && block.size() < kHeaderBlockLimit) {
        header_text = block;
    }
    std::string cookie_text = cookies_from_headers(header_text);
    if (merge_cookies && cookies) {
        cookie_text = merge_cookie_texts(*cookies, cookie_text);
    }
    if (returned_headers != nullptr) {
        *returned_headers = std::move(header_text);
    }
    if (returned_cookies != nullptr) {
        *returned_cookies = std::move(cookie_text);
    }
    return std::move(last.body);
}

HttpAnswer http_get(const std::string& url, const std::string& headers, const HttpTimeouts& timeouts,
                    std::size_t max_body_bytes) {
    const HttpPlan plan = plan_http_request(url, 0, {}, std::nullopt, headers, false, {}, {}, true);
    HttpHopResult last = run_plan(plan, timeouts, max_body_bytes);
    if (last.failed) {
        return {};
    }
    return {true, last.status, std::move(last.body)};
}

} // namespace pc
