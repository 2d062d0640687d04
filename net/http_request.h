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
// result when no whole answer came: the request cannot be made, the connection fails or is reset,
// the body ends short of its announced length or in broken chunked encoding, the time-outs end it,
// or a body passes `max_body_bytes`. Methods: 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE,
// 6 TRACE, 7 CONNECT, anything else GET. A GET sends no body; any other method sends `post_bytes`,
// or `post_text` when `post_bytes` is empty. A given `cookies` (also when empty) keeps stored
// cookies out and, with `merge_cookies`, is merged into `returned_cookies`. `returned_headers`
// receives the raw header block of the last response, or 5000 spaces when it is 5000 bytes or
// longer or no answer came. An empty `proxy` is a direct connection (proxy settings of the
// environment are not used); for a plain http address the proxy carries http requests only.
//
// Redirects (unless `no_redirect`): at most 10 are followed; an eleventh is a redirect loop and
// counts as no answer. A redirect to anything but an http or https address (file:, ftp:, an
// address that cannot be read), and one from https down to plain http, is not followed and counts
// as no answer too. A 303, and a 301 or 302 answering a POST, continue as GET without the body and
// its Content-Type line (a HEAD stays a HEAD); every other redirect keeps the method, the body and
// the header lines. Blocks the calling thread until the body is read.
std::string http_request(const std::string& url, int method = 0, const std::string& post_text = {},
                         const std::optional<std::string>& cookies = std::nullopt,
                         std::string* returned_cookies = nullptr, const std::string& headers = {},
                         std::string* returned_headers = nullptr, bool no_redirect = false,
                         const std::string& post_bytes = {}, const std::string& proxy = {},
                         bool merge_cookies = true, bool complete_headers = true,
                         const HttpTimeouts& timeouts = {},
                         std::size_t max_body_bytes = kDefaultHttpBodyLimit);

// What a GET brought back. A fetch that got no whole answer is `received` false, with status 0 and
// no body, so that it can never pass for a short or empty body.
struct HttpAnswer {
    bool received = false;
    long status = 0;
    std::string body;
};

// One GET of `url` with the given header lines (empty for none), following redirects as
// http_request does; the last response's status and body.
HttpAnswer http_get(const std::string& url, const std::string& headers, const HttpTimeouts& timeouts,
                    std::size_t max_body_bytes);

} // namespace pc
