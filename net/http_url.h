#pragma once
// The parts of a request address as the HTTP client reads them. The host is everything between
// the scheme and the next "/", so a query that follows the host without a "/" stays in the host.
#include <string>
#include <string_view>

namespace pc {

// True when the address starts with "https://" in any case.
bool url_is_https(std::string_view url);

// The lower-cased host; an address without a scheme counts as http. With `keep_port` the ":port"
// after the host stays.
std::string url_host(std::string_view url, bool keep_port = false);

// The port written after the host (0 when its ":" has no digits), else 443 for https, 80 otherwise.
int url_port(std::string_view url);

// The address from the first "/" after the host, in its own case with query and fragment; "/"
// when there is none.
std::string url_path(std::string_view url);

} // namespace pc
