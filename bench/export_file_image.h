#pragma once
// The worksheet file of a text table built whole in memory, written here independently of XlsWriter
// (BOF, a LABEL or BLANK record per cell row by row, EOF), as the floor the exports are measured
// against. Like the writer it ends after row 65,536.
#include "core/text_table.h"
#include "reporting/xls_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace pc::bench {

// Puts the word at `out` little-endian and gives the place after it.
inline char* put_word(char* out, std::uint16_t w) {
    out[0] = static_cast<char>(w & 0xFF);
    out[1] = static_cast<char>(w >> 8);
    return out + 2;
}

// The image is sized first and its records then put in place, each word and text copied once.
inline std::string xls_file_image(const TextTable& table) {
    const std::size_t rows = std::min(table.size(), kXlsMaxRows);
    std::size_t size = kXlsFrameBytes;
    for (std::size_t r = 0; r < rows; ++r) {
        for (const std::string& text : table[r]) {
            size += text.empty() ? 10 : 12 + text.size();
        }
    }
    std::string image(size, '\0');
    char* out = image.data();
    for (std::uint16_t w : {0x0809, 0x0008, 0x0000, 0x0010, 0x0000, 0x0000, 0x0042, 0x0002, 936}) {
        out = put_word(out, w);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            const std::string& text = table[r][c];
            auto row = static_cast<std::uint16_t>(r);
            auto col = static_cast<std::uint16_t>(c);
            if (text.empty()) {
                for (std::uint16_t w :
                     {std::uint16_t{0x0201}, std::uint16_t{6}, row, col, std::uint16_t{0x17}}) {
                    out = put_word(out, w);
                }
            } else {
                auto l = static_cast<std::uint16_t>(text.size());
                for (std::uint16_t w : {std::uint16_t{0x0204}, static_cast<std::uint16_t>(l + 8), row, col,
                                        std::uint16_t{0}, l}) {
                    out = put_word(out, w);
                }
                out = std::copy(text.begin(), text.end(), out);
            }
        }
    }
    out = put_word(out, 0x000A);
    put_word(out, 0x0000);
    return image;
}

// Writes the bytes to the file in one call.
inline void write_once(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace pc::bench
