#pragma once
// One request and its response over libcurl, exactly as given: no redirect is followed here.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// How long a request may wait: connecting within 10 s, and 30 s of silence at most once connected,
// so a dead web host never holds a window for long. 0 means no limit.
struct HttpTimeouts {
    long connect_seconds = 10;
    // Longest wait for the next byte once the connection stands, however slowly bytes come.
    long silence_seconds = 30;
    // For the whole call, redirects included.
    long total_seconds = 0;
};

struct HttpHop {
    std::string url;    // absolute http or https address for libcurl
    std::string target; // request target as sent; empty: libcurl's own, from the address
    std::string method_name;
    bool has_body = false;
    std::string body;
    std::string user_agent;  // empty: no agent line unless the header text holds one
    std::string header_text; // lines in the order they are sent, CR LF between them
    std::string proxy;       // empty: direct
};

struct HttpHopResult {
    // The exchange did not end cleanly (no connection, a reset, a body cut short or badly chunked,
    // a time-out, a body over its limit): the response counts as not received.
    bool failed = false;
    long status = 0;
    bool has_location = false; // the response carries a Location line
    // That line's address made absolute; empty when it cannot be read as an address.
    std::string location;
    std::string body;
    // The raw header block of the response, CR LF line ends; empty when none came whole or it
    // passed kHeaderBlockLimit.
    std::string header_block;
};

// What one exchange may take.
struct HttpHopLimits {
    long connect_seconds = 0;
    long silence_seconds = 0;               // 0: no limit
    std::chrono::milliseconds time_left{0}; // for the whole exchange; 0: no limit
    std::size_t max_body_bytes = SIZE_MAX;
};

// The response's header block is kept up to this size; a longer one is not kept.
inline constexpr std::size_t kHeaderBlockLimit = 5000;

HttpHopResult run_http_hop(const HttpHop& hop, const HttpHopLimits& limits);

} // namespace pc
