#include "core/file_filter.h"

#include "core/text_ops.h"

namespace pc {

std::vector<FileFilter> split_file_filter(std::string_view filter) {
    // text_split steps over double-byte characters: "|" (7C) can be the second byte of one.
    std::vector<std::string> items = text_split(filter, "|");
    std::vector<FileFilter> result;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].empty() || items[i + 1].empty()) {
            break;
        }
        result.push_back({items[i], items[i + 1]});
    }
    return result;
}

} // namespace pc
