#pragma once
// An INI file's text parsed once, in one pass over its lines: its sections in file order, each with
// its keys in order, and an index of names for lookups. The reading rules:
// - a line "[name]" (blanks around it and inside the brackets ignored, anything after "]" too) starts
//   a section; inside a section a line holding "=" is a key line: its key the text before the first
//   "=", its value the rest, both without the blanks around them (an empty key is none; a comment
//   holding "=" reads as a key of a name no lookup asks for); every other line (a comment, a blank
//   line, any line before the first section) is no key;
// - section and key names match regardless of ASCII letter case (GBK characters as they are);
// - the first section of a name is the one read: a later section of that name is ignored;
// - the first key of a name in that section wins;
// - a value is read without one pair of matching quotes around it ("v" or 'v').
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc {

struct IniKey {
    std::string name;  // as written, without the blanks around it
    std::string value; // as written, without the blanks around it (quotes kept)
    std::size_t line;  // index of its line in the file
};

struct IniSection {
    std::string name;         // as written, without the blanks around it
    std::size_t end_line = 0; // index after its last line that is not blank: where a new key goes
    std::vector<IniKey> keys; // in file order, repeated names included
};

inline constexpr std::string_view ini_byte_order_mark = "\xEF\xBB\xBF";

// The lines of an INI text: a leading UTF-8 byte-order mark skipped, lines split at "\n" with a "\r"
// before it dropped, and the line ending the writer keeps ("\r\n" unless the first line ends in "\n").
struct IniText {
    std::vector<std::string_view> lines; // views into the text
    std::string eol = "\r\n";
    bool byte_order_mark = false;
};
IniText split_ini_text(std::string_view content);

class IniDocument {
  public:
    explicit IniDocument(std::string_view content);
    // The lines of a text that split_ini_text split.
    explicit IniDocument(const std::vector<std::string_view>& lines);

    const std::vector<IniSection>& sections() const { return sections_; }
    // The section read under `name`, or none.
    const IniSection* section(std::string_view name) const;
    // The key read under `name` in that section, or none.
    const IniKey* key(std::string_view section, std::string_view name) const;
    bool has_section(std::string_view name) const { return section(name) != nullptr; }
    // The key's value without its quotes; "" for a missing key.
    std::string value(std::string_view section, std::string_view key) const;

  private:
    void add_line(std::string_view line);

    std::vector<IniSection> sections_;
    // By names in lower case: the first section of each name, and the first key of each name in it
    // (under section name, "\n", key name: no name holds a line break).
    std::unordered_map<std::string, std::size_t> section_index_;
    std::unordered_map<std::string, std::size_t> key_index_;
    // While parsing: the lines so far, and the index prefix of the keys of the current section (none
    // when it repeats an earlier section's name).
    std::size_t lines_ = 0;
    std::optional<std::string> key_prefix_;
};

} // namespace pc
