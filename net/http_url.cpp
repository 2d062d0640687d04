#include "net/http_url.h"

#include "core/text_ops.h"
#include "net/http_text.h"

namespace pc {

bool url_is_https(std::string_view url) {
    return text_lower(url.substr(0, 8)) == "https://";
}

std::string url_host(std::string_view url, bool keep_port) {
    std::string address = text_lower(url);
    if (address.empty() || address.back() != '/') {
        address += '/';
    }
    const bool https = address.starts_with("https://");
    if (!https && text_find(address, "http://") == 0) {
        address = "http://" + address;
    }
    std::string host = text_between(address, https ? "https://" : "http://", "/");
    if (!keep_port) {
        if (std::size_t colon = text_find(host, ":")) {
            host.resize(colon - 1);
        }
    }
    return host;
}

int url_port(std::string_view url) {
    std::string host = url_host(url, true);
    std::size_t colon = host.rfind(':');
    if (colon == std::string::npos) {
        return text_lower(url.substr(0, 5)) == "https" ? 443 : 80;
    }
    // Capped so that an absurd port stays an invalid port instead of overflowing.
    int port = 0;
    for (std::size_t i = colon + 1; i < host.size() && host[i] >= '0' && host[i] <= '9'; ++i) {
        port = port * 10 + (host[i] - '0');
        if (port > 99999) {
            port = 99999;
        }
    }
    return port;
}

std::string url_path(std::string_view url) {
    // The host is looked for after the scheme, so that a host such as "h" or "tp" is not found
    // inside "http://" itself.
    const std::string lower = text_lower(url.substr(0, 8));
    std::size_t after_scheme = lower.starts_with("https://") ? 9 : lower.starts_with("http://") ? 8 : 1;
    std::size_t host_pos = text_find(url, url_host(url), after_scheme, true);
    std::size_t slash = text_find(url, "/", host_pos);
    return slash == 0 ? std::string("/") : std::string(url.substr(slash - 1));
}

} // namespace pc
