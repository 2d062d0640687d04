#include "core/ini_document.h"

#include "core/text_ops.h"

namespace pc {
namespace {

std::string_view trim_blanks(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(" \t") + 1 - b);
}

// The section name when the line is a section header.
bool section_header(std::string_view line, std::string_view& name) {
    const std::string_view t = trim_blanks(line);
    if (t.size() < 2 || t.front() != '[') {
        return false;
    }
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    name = trim_blanks(t.substr(1, close - 1));
    return true;
}

// The key name and value when the line is a key line.
bool key_line(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return false;
    }
    key = trim_blanks(line.substr(0, eq));
    value = trim_blanks(line.substr(eq + 1));
    return !key.empty();
}

std::string unquote(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

namespace {

// The text after a leading byte-order mark, if there is one.
std::string_view without_byte_order_mark(std::string_view content) {
    return content.starts_with(ini_byte_order_mark) ? content.substr(ini_byte_order_mark.size()) : content;
}

// Calls each(line) for every line of the text, split at "\n" with a "\r" before it dropped.
template <typename Each> void for_each_line(std::string_view content, Each each) {
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t nl = content.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? content.size() : nl;
        const std::size_t stop = (end > start && content[end - 1] == '\r') ? end - 1 : end;
        each(content.substr(start, stop - start));
        start = nl == std::string_view::npos ? content.size() : nl + 1;
    }
}

} // namespace

IniText split_ini_text(std::string_view content) {
    IniText result;
    result.byte_order_mark = content.starts_with(ini_byte_order_mark);
    content = without_byte_order_mark(content);
    const std::size_t first_nl = content.find('\n');
    if (first_nl != std::string_view::npos && (first_nl == 0 || content[first_nl - 1] != '\r')) {
        // Moved in rather than assigned from the literal: GCC 12 reports a false -Wrestrict overlap
        // for assigning a short literal to a std::string in an optimised build.
        result.eol = std::string("\n");
    }
    for_each_line(content, [&result](std::string_view line) { result.lines.push_back(line); });
    return result;
}

// Parsed as the lines come, without a list of them: a file of a million blank lines costs no more
// than a pass over its bytes.
IniDocument::IniDocument(std::string_view content) {
    for_each_line(without_byte_order_mark(content), [this](std::string_view line) { add_line(line); });
}

IniDocument::IniDocument(const std::vector<std::string_view>& lines) {
    for (std::string_view line : lines) {
        add_line(line);
    }
}

void IniDocument::add_line(std::string_view line) {
    const std::size_t index = lines_++;
    std::string_view name;
    std::string_view value;
    if (section_header(line, name)) {
        sections_.push_back({std::string(name), index + 1, {}});
        std::string lowered = text_lower(name);
        // Only the first section of a name is read, so only its keys go into the index.
        const bool first = section_index_.try_emplace(lowered, sections_.size() - 1).second;
        key_prefix_ = first ? std::optional<std::string>(lowered + '\n') : std::nullopt;
        return;
    }
    if (sections_.empty()) {
        return; // before the first section
    }
    IniSection& section = sections_.back();
    if (!trim_blanks(line).empty()) {
        section.end_line = index + 1;
    }
    if (key_line(line, name, value)) {
        if (key_prefix_) {
            key_index_.try_emplace(*key_prefix_ + text_lower(name), section.keys.size());
        }
        section.keys.push_back({std::string(name), std::string(value), index});
    }
}

const IniSection* IniDocument::section(std::string_view name) const {
    const auto found = section_index_.find(text_lower(name));
    return found == section_index_.end() ? nullptr : &sections_[found->second];
}

const IniKey* IniDocument::key(std::string_view section, std::string_view name) const {
    const std::string lowered_section = text_lower(section);
    const auto found_section = section_index_.find(lowered_section);
    if (found_section == section_index_.end()) {
        return nullptr;
    }
    const auto found = key_index_.find(lowered_section + '\n' + text_lower(name));
    return found == key_index_.end() ? nullptr : &sections_[found_section->second].keys[found->second];
}

std::string IniDocument::value(std::string_view section, std::string_view key) const {
    const IniKey* found = this->key(section, key);
    return found == nullptr ? std::string() : unquote(found->value);
}

} // namespace pc
