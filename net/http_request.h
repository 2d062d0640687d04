#pragma once
// One HTTP or HTTPS exchange per call, over libcurl. Byte sets are std::string holding raw bytes.
#include <optional>
#include <string>

namespace pc {

// How long a request may wait. The Windows HTTP layer gave up connecting after 60 s and reading
// after 30 s of silence; the defaults here are no longer than that. 0 means no limit.
struct HttpTimeouts {
    long connect_seconds = 10;
    long silence_seconds = 30;
    long total_seconds = 0;
};

// Sends one request and returns the body of the last response, whatever its status; an empty
// result when the request cannot be made. Methods: 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS,
// 5 DELETE, 6 TRACE, 7 CONNECT, anything else GET. A GET sends no body; any other method sends
// `post_bytes`, or `post_text` when `post_bytes` is empty. A given `cookies` (also when empty)
// keeps stored cookies out and, with `merge_cookies`, is merged into `returned_cookies`.
// `returned_headers` receives the raw header block of the last response, or 5000 spaces when it
// is 5000 bytes or longer or no response came. An empty `proxy` is a direct connection: proxy
// settings of the environment are not used. Blocks the calling thread until the body is read.
std::string http_request(const std::string& url, int method = 0, const std::string& post_text = {},
                         const std::optional<std::string>& cookies = std::nullopt,
                         std::string* returned_cookies = nullptr, const std::string& headers = {},
                         std::string* returned_headers = nullptr, bool no_redirect = false,
                         const std::string& post_bytes = {}, const std::string& proxy = {},
                         bool merge_cookies = true, bool complete_headers = true,
                         const HttpTimeouts& timeouts = {});

} // namespace pc
