#pragma once
// What one HTTP request sends, worked out from the caller's arguments before anything touches the
// network, so that the exchange can be checked without a server.
#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// The request flags a caller gives http_request, one bit each; the client reads its settings from
// them.
inline constexpr std::uint32_t kFlagReload = 0x80000000u;
inline constexpr std::uint32_t kFlagNeedFile = 0x10u;
inline constexpr std::uint32_t kFlagNoCookies = 0x80000u;
inline constexpr std::uint32_t kFlagNoAutoRedirect = 0x200000u;
inline constexpr std::uint32_t kFlagSecure = 0x800000u;
inline constexpr std::uint32_t kFlagIgnoreRedirectToHttps = 0x4000u;

inline constexpr const char* kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

struct HttpPlan {
    std::string method_name;
    std::string host;
    int port = 80;
    std::string path;
    std::uint32_t flags = 0;
    std::string user_agent;
    // Proxy list as the session takes it: empty for a direct connection, the proxy itself for every
    // scheme of an https address, "http=" and the proxy for a plain http address.
    std::string proxy_list;
    // Extra header lines, CR LF between them, in the order they are sent.
    std::string header_text;
    bool has_body = false;
    std::string body;

    bool secure() const { return (flags & kFlagSecure) != 0; }
};

// "GET" for 0 and for any number outside 0..7.
std::string http_method_name(int method);

// The user agent a request announces, read from the caller's header lines when they carry one.
std::string user_agent_from_headers(const std::string& headers);

// The standard lines that `headers` lacks, then header names normalised, then the cookie line.
std::string build_header_text(const std::string& url, int method, const std::string& headers,
                              const std::optional<std::string>& cookies, bool complete_headers);

HttpPlan plan_http_request(const std::string& url, int method, const std::string& post_text,
                           const std::optional<std::string>& cookies, const std::string& headers,
                           bool no_redirect, const std::string& post_bytes, const std::string& proxy,
                           bool complete_headers);

} // namespace pc
