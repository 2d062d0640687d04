#include "net/version_announcement.h"

#include "core/text_ops.h"
#include "net/http_request.h"
#include "net/json_object.h"

namespace pc {
namespace {

// Both exchanges block the login and main windows while they run, so a dead or hanging host must
// not hold them for long.
constexpr HttpTimeouts kStartUpTimeouts{5, 5, 10};

std::string_view up_to_nul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

} // namespace

bool version_differs(std::string_view body, std::string_view stamp) {
    return up_to_nul(body) != stamp;
}

std::string fetch_version_text(const std::string& url) {
    // The status is not looked at: whatever page answered is the version text. A transfer that broke
    // off is no answer, and its empty body differs from every stamp.
    return http_get(url, {}, kStartUpTimeouts, kVersionTextLimit).body;
}

bool is_web_address(std::string_view link) {
    const std::string scheme = text_lower(link.substr(0, 6));
    return scheme.starts_with("http:") || scheme.starts_with("https:");
}

Announcement read_announcement(std::string_view announcement_json_text, JsonObject& json) {
    json.parse(up_to_nul(announcement_json_text));
    Announcement result{json.get_text("name"), json.get_text("url")};
    json.clear();
    if (!is_web_address(result.link)) {
        result.link.clear();
    }
    return result;
}

JsonObject& announcement_json() {
    static JsonObject json;
    return json;
}

Announcement fetch_announcement(const std::string& url) {
    return read_announcement(http_get(url, {}, kStartUpTimeouts, kAnnouncementLimit).body,
                             announcement_json());
}

} // namespace pc
