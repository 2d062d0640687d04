#pragma once
// The filter text of a save dialog: description and pattern texts, all separated by "|", as in
// "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*". A pattern may name several, separated by ";".
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct FileFilter {
    std::string description; // GBK
    std::string pattern;     // GBK, "*.txt" or "*.txt;*.log"
    bool operator==(const FileFilter&) const = default;
};

// The pairs of a filter text, in order. A filter text holds its descriptions and patterns back to
// back, each ended by a NUL, and an empty one ends the list: the pairs stop at it. A description
// without a pattern after it names no filter and is left out.
std::vector<FileFilter> split_file_filter(std::string_view filter);

} // namespace pc
