#include "net/http_transfer.h"

#include "core/text_ops.h"

#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Received {
    CURL* curl = nullptr;
    std::size_t max_body = 0;
    bool over_limit = false;
    std::string body;
    std::string block; // header block being read
    bool block_too_long = false;
    bool in_block = false;
    bool interim_block = false; // a 1xx response, another block follows
    // A HEAD answer carries no body, whatever length it announces: the exchange ends after its
    // header block.
    bool head = false;
    bool ended_after_head = false;
    std::string location;   // the Location line's value in the block being read
    std::string last_block; // the last complete block; empty when it passed kHeaderBlockLimit
    // Silence: the time of the last byte seen either way once the request went out.
    long silence_seconds = 0;
    Clock::time_point last_activity = Clock::now();
    curl_off_t seen_down = 0;
    curl_off_t seen_up = 0;
    bool silent = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const std::size_t n = size * count;
    received->last_activity = Clock::now();
    if (received->body.size() + n > received->max_body) {
        received->over_limit = true;
        return 0; // ends the transfer
    }
    received->body.append(data, n);
    return n;
}

// libcurl reports the header block of every response of the exchange (an interim 100 response
// too); the caller wants the last one, with CR LF line ends. Lines after a complete block are
// chunked-transfer trailers, which are not part of it. A block is kept only up to the limit.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    received->last_activity = Clock::now();
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        received->block.clear();
        received->block_too_long = false;
        received->location.clear();
        received->in_block = true;
        const std::size_t code = line.find(' ');
        received->interim_block = code != std::string_view::npos && line.substr(code + 1).starts_with("1");
    } else if (!received->in_block) {
        return size * count;
    }
    if (text_lower(line.substr(0, 9)) == "location:") {
        received->location = text_trim(line.substr(9));
    }
    if (received->block.size() + line.size() + 2 > kHeaderBlockLimit) {
        received->block_too_long = true;
    } else {
        received->block += line;
        received->block += "\r\n";
    }
    if (line.empty()) {
        received->in_block = false;
        received->last_block = received->block_too_long ? std::string() : received->block;
        if (received->head && !received->interim_block) {
            received->ended_after_head = true;
            return 0; // ends the transfer
        }
    }
    return size * count;
}

// Gives up when nothing has moved either way for the silence limit. Before the request is on its
// way (connecting, TLS), the connect time-out governs instead.
int on_progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* received = static_cast<Received*>(user);
    const Clock::time_point now = Clock::now();
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(received->curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer == 0 || down != received->seen_down || up != received->seen_up) {
        received->seen_down = down;
        received->seen_up = up;
        received->last_activity = now;
        return 0;
    }
    if (received->silence_seconds > 0 &&
        now - received->last_activity >= std::chrono::seconds(received->silence_seconds)) {
        received->silent = true;
        return 1; // ends the transfer
    }
    return 0;
}

// A Location value made absolute against the address it answered, as a browser reads it.
std::string absolute_location(const std::string& base, const std::string& location) {
    std::string absolute;
    CURLU* url = curl_url();
    if (url == nullptr) {
        return absolute;
    }
    char* text = nullptr;
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) ==
            CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
        absolute = text;
        curl_free(text);
    }
    curl_url_cleanup(url);
    return absolute;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string_view header_name(std::string_view line) {
    return line.substr(0, line.find_first_of(":;"));
}

bool has_header_named(const std::vector<std::string>& items, std::string_view name) {
    for (const std::string& item : items) {
        if (text_lower(header_name(item)) == text_lower(name)) {
            return true;
        }
    }
    return false;
}

bool has_empty_value(std::string_view line) {
    std::size_t colon = line.find(':');
    return colon != std::string_view::npos &&
           line.find_first_not_of(" \t", colon + 1) == std::string_view::npos;
}

// The header lines as libcurl takes them, one item each. libcurl drops an item with nothing after
// its colon, so a line with an empty value rides on a neighbouring item (the one before it; for
// leading lines, the first one after them), joined by CR LF, and goes out as written ("Name: ").
// The user agent comes first, where the HTTP layer writes it. The headers libcurl would write on
// its own (Accept, a form Content-Type for bodies, Expect for large bodies) are switched off unless
// the lines carry them, so the wire holds the header text as built.
std::unique_ptr<curl_slist, SlistDeleter> curl_header_list(const HttpHop& hop) {
    std::vector<std::string> items;
    const std::vector<std::string> lines = text_split(hop.header_text, "\r\n");
    if (!hop.user_agent.empty() && !has_header_named(lines, "User-Agent")) {
        items.push_back("User-Agent: " + hop.user_agent);
    }
    std::vector<std::string> waiting; // empty values before the first item, to ride on it
    for (const std::string& line : lines) {
        if (line.empty()) {
            continue;
        }
        if (!has_empty_value(line)) {
            items.push_back(line);
            for (; !waiting.empty(); waiting.pop_back()) {
                items.back() = waiting.back() + "\r\n" + items.back();
            }
        } else if (!items.empty()) {
            items.back() += "\r\n" + line;
        } else {
            waiting.push_back(line);
        }
    }
    // Nothing to ride on: libcurl's own form of an empty header, sent without the space.
    for (const std::string& line : waiting) {
        items.push_back(std::string(header_name(line)) + ";");
    }
    for (const char* own : {"Accept", "Content-Type", "Expect"}) {
        if (!has_header_named(items, own)) {
            items.push_back(std::string(own) + ":");
        }
    }
    curl_slist* list = nullptr;
    for (const std::string& item : items) {
        curl_slist* grown = curl_slist_append(list, item.c_str());
        if (grown == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = grown;
    }
    return std::unique_ptr<curl_slist, SlistDeleter>(list);
}

void set_method_and_body(CURL* curl, const HttpHop& hop) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (hop.method_name == "GET") {
        return;
    }
    if (hop.has_body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, hop.body.data());
    }
    if (hop.method_name != "POST") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, hop.method_name.c_str());
    }
}

} // namespace

HttpHopResult run_http_hop(const HttpHop& hop, const HttpHopLimits& limits) {
    HttpHopResult result;
    init_curl_once();
    std::unique_ptr<CURL, CurlDeleter> holder(curl_easy_init());
    CURL* curl = holder.get();
    auto headers = curl_header_list(hop);
    if (curl == nullptr || headers == nullptr) {
        return result;
    }
    Received received;
    received.curl = curl;
    received.max_body = limits.max_body_bytes;
    received.silence_seconds = limits.silence_seconds;
    received.head = hop.method_name == "HEAD";

    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    if (!hop.target.empty()) {
        curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, hop.target.c_str());
    }
    // HTTP/2 would rewrite the Host line and the header order; the exchange is HTTP/1.1.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // An empty proxy keeps the environment's proxy variables out: direct means direct.
    curl_easy_setopt(curl, CURLOPT_PROXY, hop.proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // libcurl keeps no cache and its cookie engine is never switched on, so the only cookie line
    // is the one in the header text.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    set_method_and_body(curl, hop);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connect_seconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time_left.count()));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &received);
    // A length announced over the limit ends the exchange before any of the body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);

    CURLcode code = curl_easy_perform(curl);
    if (received.ended_after_head) {
        code = CURLE_OK;
    }
    // Any transfer that did not end cleanly is no answer: a body cut short of its announced length,
    // a reset connection, broken chunked encoding, a time-out or a body over the limit would
    // otherwise pass for a whole (shorter) body.
    result.failed = code != CURLE_OK || received.silent || received.over_limit;
    if (result.failed) {
        return result;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.header_block = std::move(received.last_block);
    if (!received.location.empty()) {
        result.location = absolute_location(hop.url, received.location);
        result.has_location = true;
    }
    result.body = std::move(received.body);
    return result;
}

} // namespace pc
