#pragma once
// One HTTP or HTTPS exchange per call, over libcurl. Byte sets are std::string holding raw bytes.
#include "net/http_transfer.h"

#include <cstddef>
#include <optional>
#include <string>

namespace pc {

// The body limit of a caller that names none. Each use in the console names its own.
inline constexpr std::size_t kDefaultHttpBodyLimit = std::size_t{64} << 20;

// Sends one request and returns the body of the last response, whatever its status; an empty
// result when the request cannot be made, when the time-outs end it, or when a body passes
// `max_body_bytes`. Methods: 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE,
// 7 CONNECT, anything else GET. A GET sends no body; any other method sends `post_bytes`, or
// `post_text` when `post_bytes` is empty. A given `cookies` (also when empty) keeps stored cookies
// out and, with `merge_cookies`, is merged into `returned_cookies`. `returned_headers` receives
// the raw header block of the last response, or 5000 spaces when it is 5000 bytes or longer or no
// response came. An empty `proxy` is a direct connection (proxy settings of the environment are not
// used); for a plain http address the proxy carries http requests only.
//
// Redirects (unless `no_redirect`): at most 10 are followed, after which the last response is the
// result. A 303, and a 301 or 302 answering a POST, continue as GET without the body and its
// Content-Type line (a HEAD stays a HEAD); every other redirect keeps the method, the body and the
// header lines. An https address is never followed down to plain http. Blocks the calling thread
// until the body is read.
std::string http_request(const std::string& url, int method = 0, const std::string& post_text = {},
                         const std::optional<std::string>& cookies = std::nullopt,
                         std::string* returned_cookies = nullptr, const std::string& headers = {},
                         std::string* returned_headers = nullptr, bool no_redirect = false,
                         const std::string& post_bytes = {}, const std::string& proxy = {},
                         bool merge_cookies = true, bool complete_headers = true,
                         const HttpTimeouts& timeouts = {},
                         std::size_t max_body_bytes = kDefaultHttpBodyLimit);

// One GET of `url` with the given header lines (empty for none), following redirects; the body
// bytes, empty when the request fails (as http_request).
std::string http_get(const std::string& url, const std::string& headers, const HttpTimeouts& timeouts,
                     std::size_t max_body_bytes);

} // namespace pc
