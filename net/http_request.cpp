#include "net/http_request.h"

#include "core/text_ops.h"
#include "net/http_plan.h"
#include "net/http_text.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <vector>

namespace pc {
namespace {

constexpr std::size_t kHeaderBufferSize = 5000;
constexpr long kMaxRedirects = 10;

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Received {
    std::string body;
    std::string block;      // header block being read
    std::string last_block; // last complete header block
    bool in_block = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<Received*>(user)->body.append(data, size * count);
    return size * count;
}

// libcurl reports the header block of every response in a transfer (interim 100 responses and
// followed redirects too); the caller wants the last one, with CR LF line ends. Lines after a
// complete block are chunked-transfer trailers, which are not part of it.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        received->block.assign(line);
        received->block += "\r\n";
        received->in_block = true;
    } else if (received->in_block) {
        received->block += line;
        received->block += "\r\n";
        if (line.empty()) {
            received->in_block = false;
            received->last_block = received->block;
        }
    }
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool has_header_named(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        std::string_view head(line);
        if (head.size() > name.size() && (head[name.size()] == ':' || head[name.size()] == ';') &&
            text_lower(head.substr(0, name.size())) == text_lower(name)) {
            return true;
        }
    }
    return false;
}

// The header lines as libcurl takes them. A line with nothing after its colon would tell libcurl to
// drop that header, so it goes in libcurl's own form for an empty header. The headers libcurl
// writes on its own (Accept, a form Content-Type for bodies, Expect for large bodies) are switched
// off unless the caller's lines carry them, so the wire holds the header text as built.
std::unique_ptr<curl_slist, SlistDeleter> curl_header_list(const std::string& header_text) {
    std::vector<std::string> lines;
    for (const std::string& line : text_split(header_text, "\r\n")) {
        if (line.empty()) {
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon != std::string::npos && line.find_first_not_of(" \t", colon + 1) == std::string::npos) {
            lines.push_back(line.substr(0, colon) + ";");
        } else {
            lines.push_back(line);
        }
    }
    for (const char* own : {"Accept", "Content-Type", "Expect"}) {
        if (!has_header_named(lines, own)) {
            lines.push_back(std::string(own) + ":");
        }
    }
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = grown;
    }
    return std::unique_ptr<curl_slist, SlistDeleter>(list);
}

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

// The path as written, with the bytes a URL cannot hold percent-encoded.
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

// Runs the transfer; false when it could not be set up at all (nothing was sent).
bool perform(const HttpPlan& plan, const HttpTimeouts& timeouts, Received& received) {
    init_curl_once();
    std::unique_ptr<CURL, CurlDeleter> holder(curl_easy_init());
    CURL* curl = holder.get();
    if (curl == nullptr || plan.port < 0 || plan.port > 65535) {
        return false;
    }
    auto headers = curl_header_list(plan.header_text);
    if (headers == nullptr) {
        return false;
    }
    const bool secure = plan.secure();
    // Port 0 (a ":" without digits) is read as the scheme's own port.
    const int port = plan.port == 0 ? (secure ? 443 : 80) : plan.port;
    const std::string url = std::string(secure ? "https://" : "http://") + plan.host + ":" +
                            std::to_string(port) + encoded_path(plan.path);

    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    // HTTP/2 would rewrite the Host line and the header order; the exchange is HTTP/1.1.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    if (!plan.user_agent.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERAGENT, plan.user_agent.c_str());
    }
    // An empty proxy keeps the environment's proxy variables out: a direct connection means direct.
    // The http-only proxy list of a plain http address still names one proxy, which libcurl uses
    // for the whole transfer.
    std::string proxy = plan.proxy_list.starts_with("http=") ? plan.proxy_list.substr(5) : plan.proxy_list;
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // kFlagReload and kFlagNoCookies need nothing here: libcurl keeps no cache, and its cookie
    // engine is never switched on, so the only cookie line is the one in the header text.
    const bool follow = (plan.flags & kFlagNoAutoRedirect) == 0;
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // No flag lets an https request be redirected down to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                     (plan.flags & kFlagIgnoreRedirectToHttps) != 0 ? "http,https" : "https");

    if (plan.method_name == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (plan.method_name == "HEAD") {
        // libcurl sends no body with a HEAD, and a HEAD answer has none to wait for.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan.body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, plan.body.data());
        if (plan.method_name != "POST") {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, plan.method_name.c_str());
        }
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeouts.connect_seconds);
    if (timeouts.silence_seconds > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeouts.silence_seconds);
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeouts.total_seconds);

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);

    // A host name that cannot be one fails like an unknown host: sent nowhere, nothing received.
    if (is_host_name(plan.host)) {
        curl_easy_perform(curl);
    }
    return true;
}

} // namespace

std::string http_request(const std::string& url, int method, const std::string& post_text,
                         const std::optional<std::string>& cookies, std::string* returned_cookies,
                         const std::string& headers, std::string* returned_headers, bool no_redirect,
                         const std::string& post_bytes, const std::string& proxy, bool merge_cookies,
                         bool complete_headers, const HttpTimeouts& timeouts) {
    const HttpPlan plan = plan_http_request(url, method, post_text, cookies, headers, no_redirect, post_bytes,
                                            proxy, complete_headers);
    Received received;
    if (!perform(plan, timeouts, received)) {
        return {};
    }

    std::string header_text(kHeaderBufferSize, ' ');
    std::string block = received.last_block.substr(0, received.last_block.find('\0'));
    if (!block.empty() && block.size() < kHeaderBufferSize) {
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
    return std::move(received.body);
}

} // namespace pc
