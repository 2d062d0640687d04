#pragma once
// The worksheet file of a text table built whole in memory, written here independently of XlsWriter
// (BOF, a LABEL or BLANK record per cell row by row, EOF), as the floor the exports are measured
// against. Like the writer it ends after row 65,536.
#include "core/text_table.h"
#include "reporting/xls_writer.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace pc::bench {

inline void put_word(std::string& out, std::uint16_t w) {
    out.push_back(static_cast<char>(w & 0xFF));
    out.push_back(static_cast<char>(w >> 8));
}

inline std::string xls_file_image(const TextTable& table) {
    std::size_t size = 22;
    for (const TextRow& row : table) {
        for (const std::string& text : row) {
            size += text.empty() ? 10 : 12 + text.size();
        }
    }
    std::string out;
    out.reserve(size);
    for (std::uint16_t w : {0x0809, 0x0008, 0x0000, 0x0010, 0x0000, 0x0000, 0x0042, 0x0002, 936}) {
        put_word(out, w);
    }
    for (std::size_t r = 0; r < table.size() && r < kXlsMaxRows; ++r) {
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            const std::string& text = table[r][c];
            auto row = static_cast<std::uint16_t>(r);
            auto col = static_cast<std::uint16_t>(c);
            if (text.empty()) {
                for (std::uint16_t w :
                     {std::uint16_t{0x0201}, std::uint16_t{6}, row, col, std::uint16_t{0x17}}) {
                    put_word(out, w);
                }
            } else {
                auto l = static_cast<std::uint16_t>(text.size());
                for (std::uint16_t w : {std::uint16_t{0x0204}, static_cast<std::uint16_t>(l + 8), row, col,
                                        std::uint16_t{0}, l}) {
                    put_word(out, w);
                }
                out += text;
            }
        }
    }
    put_word(out, 0x000A);
    put_word(out, 0x0000);
    return out;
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
