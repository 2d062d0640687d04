/*
 * Starts the graphics layer by recording a token, and turns the time frame dimension's identifier
 * text into its 16-byte form. init_graphics runs the chain: ansi_to_wide converts the GBK text
 * through UTF-8 into zero-terminated UTF-16LE bytes, and guid_from_text reads those units back and
 * packs their hex digits. Token and identifier live in function-local statics that the accessors
 * share.
 */
#include "core/gdip_startup.h"

#include "core/gbk_text.h"

#include <array>
#include <optional>

namespace pc {
namespace {

// Zero until start_gdiplus runs; nothing here sets it back.
std::uint32_t& token() {
    static std::uint32_t t = 0;
    return t;
}

std::string& frame_dimension() {
    static std::string id;
    return id;
}

// Appends one code point as UTF-16LE.
void append_unit(std::string& out, std::uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

void append_code_point(std::string& out, std::uint32_t cp) {
    // Beyond the basic plane a surrogate pair is written: 0x10437 less 0x10000 is 0x437, giving
    // 0xD801 (0x437 >> 10 is 1) and 0xDC37.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        append_unit(out, 0xD800 + (cp >> 10));
        append_unit(out, 0xDC00 + (cp & 0x3FF));
    } else {
        append_unit(out, cp);
    }
}

// gbk_to_utf8 gives well-formed UTF-8 only, so the decoding needs no error paths of its own.
std::string utf8_to_utf16le(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() * 2 + 2);
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte fixes how many continuation bytes follow: 0xE4 gives 2 and keeps its low
        // four bits, and each following byte adds six bits.
        std::size_t extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        std::uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        append_code_point(out, cp);
        i += extra + 1;
    }
    return out;
}

std::optional<int> hex_value(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return std::nullopt;
}

} // namespace

int start_gdiplus() {
    // Drawing needs no set-up of its own: the token records that the layer has been started.
    token() = 1;
    return 0;
}

std::uint32_t gdiplus_token() {
    return token();
}

const std::string& frame_dimension_time() {
    return frame_dimension();
}

void release_frame_dimension_time() {
    frame_dimension() = std::string{};
}

void init_graphics() {
    start_gdiplus();
    // Zeroed first, so a parse that fails leaves the identifier zero, not a value from an earlier
    // call.
    frame_dimension().assign(16, '\0');
    std::string id;
    if (guid_from_text(ansi_to_wide(frame_dimension_time_text), id)) {
        frame_dimension() = id;
    }
}

bool guid_from_text(std::string_view wide_text, std::string& out) {
    std::u16string text;
    // Units are read in pairs of bytes, low byte first; an odd last byte is dropped and a zero
    // unit ends the text, so the terminator is optional.
    for (std::size_t i = 0; i + 1 < wide_text.size(); i += 2) {
        auto unit = static_cast<char16_t>(static_cast<unsigned char>(wide_text[i]) |
                                          (static_cast<unsigned char>(wide_text[i + 1]) << 8));
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}') {
        return false;
    }
    std::string digits;
    for (std::size_t i = 1; i < 37; ++i) {
        // Positions 9, 14, 19 and 24 must hold dashes, which leaves 32 hex digits kept as values 0
        // to 15.
        bool dash_place = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash_place) {
            if (text[i] != u'-') {
                return false;
            }
            continue;
        }
        std::optional<int> v = hex_value(text[i]);
        if (!v) {
            return false;
        }
        digits.push_back(static_cast<char>(*v));
    }
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < 16; ++i) {
        bytes[i] = static_cast<unsigned char>((digits[2 * i] << 4) | digits[2 * i + 1]);
    }
    // The first three groups are stored as little-endian numbers.
    std::array<int, 16> order = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // With this order, text beginning {01020304-0506-0708 yields 04 03 02 01 06 05 08 07; the last
    // eight bytes keep their place.
    std::string id(16, '\0');
    for (std::size_t i = 0; i < 16; ++i) {
        id[i] = static_cast<char>(bytes[static_cast<std::size_t>(order[i])]);
    }
    out = id;
    return true;
}

std::string ansi_to_wide(std::string_view gbk_text) {
    // The text ends at its first zero byte, as a C text does.
    gbk_text = gbk_text.substr(0, gbk_text.find('\0'));
    std::string wide = utf8_to_utf16le(gbk_to_utf8(gbk_text));
    // The zero unit makes the result 2 x (units + 1) bytes: "ab" gives 61 00 62 00 00 00.
    append_unit(wide, 0);
    return wide;
}

} // namespace pc
