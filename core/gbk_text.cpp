/*
 * Converts text between UTF-8 and GBK through iconv, replacing each character that cannot be
 * converted with "?". One template does the chunked conversion, and a length function per source
 * encoding tells it how many bytes to skip past a bad character. The exact variant records whether
 * any skip happened, and gbk() keeps each literal's conversion under a mutex.
 */
#include "core/gbk_text.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <unordered_map>

namespace pc {
namespace {

// Converts with iconv; an input sequence the target cannot hold (or that is malformed) becomes one "?"
// and conversion goes on after it. `step_of` gives how many input bytes to skip on such a sequence.
template <typename StepOf>
std::string convert(const char* to, const char* from, std::string_view in, StepOf step_of) {
    std::string out;
    if (in.empty()) {
        return out;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // When iconv cannot open the pair, the bytes come back unconverted.
        return std::string(in);
    }
    out.reserve(in.size() * 2);
    // iconv takes a non-const source pointer, hence the copy.
    std::string input(in);
    char* src = input.data();
    std::size_t src_left = input.size();
    char buffer[4096];
    while (src_left > 0) {
        char* dst = buffer;
        std::size_t dst_left = sizeof buffer;
        std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1)) {
            // A result other than -1 means all remaining input was consumed.
            break;
        }
        if (errno == E2BIG) {
            // E2BIG only means the 4096-byte buffer filled; its contents are already appended, so
            // the loop simply goes on.
            continue;
        }
        // EILSEQ or EINVAL: replace the offending character and resume after it.
        std::size_t skip = step_of(std::string_view(src, src_left));
        out.push_back('?');
        src += skip;
        src_left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

std::size_t utf8_sequence_length(std::string_view s) {
    auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the text skips the rest of the text.
    if (n > s.size()) {
        return s.size();
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // A missing continuation byte stops the skip before it, so bytes E4 41 give "?" and
            // then "A".
            return i;
        }
    }
    return n;
}

std::size_t gbk_sequence_length(std::string_view s) {
    return is_gbk_lead(s, 0) ? 2 : 1;
}

} // namespace

bool is_gbk_lead(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size()) {
        return false;
    }
    auto b = static_cast<unsigned char>(text[pos]);
    return b >= 0x81 && b <= 0xFE;
}

std::string utf8_to_gbk(std::string_view utf8) {
    return convert("GBK", "UTF-8", utf8, utf8_sequence_length);
}

std::optional<std::string> utf8_to_gbk_exact(std::string_view utf8) {
    bool lossy = false;
    std::string out = convert("GBK", "UTF-8", utf8, [&lossy](std::string_view rest) {
        lossy = true;
        return utf8_sequence_length(rest);
    });
    if (lossy) {
        return std::nullopt;
    }
    return out;
}

std::string gbk_to_utf8(std::string_view gbk_bytes) {
    return convert("UTF-8", "GBK", gbk_bytes, gbk_sequence_length);
}

const std::string& gbk(std::string_view utf8_literal) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::string> cache;
    std::lock_guard guard(lock);
    // Entries are never erased, and unordered_map keeps references to its elements valid across
    // rehashing, so the returned reference lasts for the process.
    auto it = cache.find(std::string(utf8_literal));
    if (it == cache.end()) {
        it = cache.emplace(std::string(utf8_literal), utf8_to_gbk(utf8_literal)).first;
    }
    return it->second;
}

} // namespace pc
