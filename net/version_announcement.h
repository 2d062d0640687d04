#pragma once
// The two small exchanges with the platform's web hosts at start-up: the current version text,
// and the announcement shown as a hyperlink in the main window. Both are plain GETs whose failure
// is never reported: an empty body is what the caller gets.
#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

class JsonObject;

// The largest bodies the two exchanges accept; a larger one counts as a failed request. The
// version text is 12 digits and the announcement a two-member object, so both are far above need.
inline constexpr std::size_t kVersionTextLimit = std::size_t{4} << 10;
inline constexpr std::size_t kAnnouncementLimit = std::size_t{256} << 10;

struct Announcement {
    std::string caption; // "name"
    std::string link;    // "url"
};

// True unless the body, up to its first NUL byte, equals the stamp byte for byte. No trimming: a
// trailing line break differs, and so does an empty body (a failed request).
bool version_differs(std::string_view body, std::string_view stamp);

// The version page's body; empty when no whole answer came (the host is down, the transfer broke
// off, or it did not end within about 10 s).
std::string fetch_version_text(const std::string& url);

// True for an address the announcement may open: one whose scheme is http or https.
bool is_web_address(std::string_view link);

// Reads "name" and "url" of a GBK JSON body (up to its first NUL byte) through `json`, which is
// left holding an empty object. Missing members, and a body that is no JSON, give empty texts;
// so does a "url" that is no web address, since the link is opened in the user's browser.
Announcement read_announcement(std::string_view announcement_json_text, JsonObject& json);

// The process's announcement object: it holds an empty object between announcements.
JsonObject& announcement_json();

// Fetches the announcement page and reads it through announcement_json(); empty caption and link
// on any failure, a transfer that broke off included.
Announcement fetch_announcement(const std::string& url);

} // namespace pc
