#pragma once
// One JSON value, read and changed by member paths such as a.b[2].c. Texts in and out are GBK.
//
// The value is a JSON value or no value at all (after parsing an empty text). Every text that
// should describe a value (parse, the raw and as-object forms) must be JSON: anything else is
// refused and changes nothing, it is never run as script. Operations never report errors: a path
// that cannot be followed gives the empty result (an empty text, 0, false, type -1).
//
// Paths: a member name, then steps of "." and a name or "[" index "]" (also ["name"]). Each
// operation joins its path to the value by one of four rules:
//   key       set_text, set_raw, set_number, get_number, get_json, has_key: value.path
//   member    get_text, get_object: value.path, or value[..] for a path starting with "["; an
//             empty path fails
//   container member_count, member_names: the value itself for an empty path, else as member
//   element   push, element_object, element_text, type_of: the value itself for an empty path,
//             else value.path (so a path starting with "[" fails)
//
// Values nest at most kMaxJsonDepth (512) arrays and objects deep: a deeper text is refused as no
// JSON, and a change that would nest deeper changes nothing.
//
// Copies share the value: a change through one is seen through every copy, until parse() gives
// the object a value of its own again.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class JsonObject {
  public:
    // Type codes of type_of.
    static constexpr int kNull = 0; // null, or no value / a missing member
    static constexpr int kBoolean = 1;
    static constexpr int kNumber = 2;
    static constexpr int kObject = 4;
    static constexpr int kArray = 5;
    static constexpr int kString = 6;
    static constexpr int kUnknown = -1; // a path that cannot be followed

    // An empty object (runs start_engine).
    JsonObject();

    // Gives the object a value of its own (ending any sharing with copies): an empty object.
    void start_engine();

    // Replaces the value (and ends sharing with copies). True when the new value is neither null
    // nor missing; a text that is not JSON leaves null, an empty text no value.
    bool parse(std::string_view text);
    // The whole value as JSON text; empty when there is no value.
    std::string to_json() const;

    void set_text(std::string_view key, std::string_view text, bool as_object = false);
    void set_raw(std::string_view key, std::string_view json_text);
    // Stored as the number written with 13 significant digits.
    void set_number(std::string_view key, double number);
    double get_number(std::string_view key) const;
    std::string get_json(std::string_view key) const;
    // A string's text, a number's text with 13 significant digits; with `as_json` the JSON text.
    std::string get_text(std::string_view path, bool as_json = false) const;
    JsonObject get_object(std::string_view path) const;
    int member_count(std::string_view path = {}) const;
    // Makes the target an array unless it is one, then appends the text (or the value it describes).
    void push(std::string_view text, std::string_view path = {}, bool raw = false);
    JsonObject element_object(int index, std::string_view path = {}) const;
    std::string element_text(int index, std::string_view path = {}, bool as_json = false) const;
    void set_element(int index, std::string_view text, bool raw = false);
    void remove_element(int index);
    // "list[1]": removes element 1 of the array at list.
    void remove_path_element(std::string_view path);
    // 0 or 4: an empty object; 5: an empty array; other codes change nothing.
    void reset_as(int type_code);
    void set_value(std::string_view text, bool raw = false);
    bool has_key(std::string_view key) const;
    // Member names in the order they were added (an array's indexes); returns their number.
    int member_names(std::vector<std::string>& names, std::string_view path = {}) const;
    int type_of(std::string_view path = {}) const;
    void clear();
    JsonObject copy() const;
    // Lets go of the value; afterwards every operation gives its empty result. Copies keep it.
    void destroy();

    const std::string& var_name() const { return var_name_; }

    struct State;

  private:
    explicit JsonObject(std::shared_ptr<State> state);

    std::string var_name_ = "da";
    std::shared_ptr<State> state_;
};

} // namespace pc
