/*
 * Holds one JSON value and reads or writes parts of it through GBK path texts. Each path is parsed
 * into Steps by the rule that fits the call, resolve walks the Steps through objects and arrays,
 * and writable_slot creates the last member or array slot for assignments. Text is GBK outside and
 * UTF-8 inside, integers become doubles on every parse, and read_json and fits_at keep nesting
 * within kMaxJsonDepth. copy() shares the State, while parse() swaps in a fresh one.
 */
#include "net/json_object.h"

#include "core/gbk_text.h"
#include "core/text_number.h"
#include "core/text_ops.h"
#include "net/http_text.h"
#include "net/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace pc {

using Json = nlohmann::ordered_json;

struct JsonObject::State {
    // No value at all (the script's undefined) is told apart from a JSON null.
    std::optional<Json> value = Json::object();
};

namespace {

// How far past its end an array may be written to; the gap fills with nulls. A write further out
// is refused rather than allocating without limit.
constexpr std::size_t kMaxArrayGrowth = 1 << 16;

// An index step may be negative, which array_position rejects, and its key text lets the same step
// name a member when it meets an object.
struct Step {
    bool is_index = false;
    long long index = 0;
    std::string key; // UTF-8; for an index step its decimal text
};
using Steps = std::vector<Step>;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Parses a chain of ".name", "[index]" and ["name"] steps; nothing when it is no such chain.
std::optional<Steps> parse_chain(std::string_view chain) {
    Steps steps;
    std::size_t pos = 0;
    while (pos < chain.size()) {
        Step step;
        // A dot name runs to the next ".", "[" or "]", taking double-byte characters whole; "a..b"
        // fails on the empty name.
        if (chain[pos] == '.') {
            std::size_t start = ++pos;
            while (pos < chain.size() && chain[pos] != '.' && chain[pos] != '[' && chain[pos] != ']') {
                pos += is_gbk_lead(chain, pos) ? 2 : 1;
            }
            if (pos == start) {
                return std::nullopt;
            }
            step.key = gbk_to_utf8(chain.substr(start, pos - start));
        } else if (chain[pos] == '[') {
            ++pos;
            // A quoted name may hold any byte but its own quote, dots and brackets included; there
            // is no escape, so it cannot contain that quote.
            if (pos < chain.size() && (chain[pos] == '"' || chain[pos] == '\'')) {
                const char quote = chain[pos];
                std::size_t start = ++pos;
                while (pos < chain.size() && chain[pos] != quote) {
                    pos += is_gbk_lead(chain, pos) ? 2 : 1;
                }
                if (pos >= chain.size()) {
                    return std::nullopt;
                }
                step.key = gbk_to_utf8(chain.substr(start, pos - start));
                ++pos;
            } else {
                bool negative = pos < chain.size() && chain[pos] == '-';
                std::size_t start = negative ? ++pos : pos;
                long long value = 0;
                while (pos < chain.size() && is_digit(chain[pos])) {
                    // The cap at 10^12 keeps value * 10 far inside long long however many digits
                    // follow; "[-3]" gives index -3, key "-3".
                    value = std::min(value * 10 + (chain[pos] - '0'), 1000000000000LL);
                    ++pos;
                }
                if (pos == start) {
                    return std::nullopt;
                }
                step.is_index = true;
                step.index = negative ? -value : value;
                step.key = std::to_string(step.index);
            }
            if (pos >= chain.size() || chain[pos] != ']') {
                return std::nullopt;
            }
            ++pos;
        } else {
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The prefixed dot makes a key starting with "[" fail on an empty first name, while "a[0]" parses
// to the name a and the index 0.
std::optional<Steps> key_rule(std::string_view key) {
    return parse_chain("." + std::string(key));
}

std::optional<Steps> member_rule(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    return path[0] == '[' ? parse_chain(path) : parse_chain("." + std::string(path));
}

std::optional<Steps> container_rule(std::string_view path) {
    return path.empty() ? Steps{} : member_rule(path);
}

std::optional<Steps> element_rule(std::string_view path) {
    return path.empty() ? Steps{} : parse_chain("." + std::string(path));
}

// The array position a step names: an index, or a name written as a plain non-negative integer.
std::optional<std::size_t> array_position(const Step& step) {
    if (step.is_index) {
        return step.index < 0 ? std::nullopt
                              : std::optional<std::size_t>(static_cast<std::size_t>(step.index));
    }
    const std::string& k = step.key;
    // Only canonical decimal names address array slots: "0" and "12" do, "007" and "1e3" do not,
    // and at most twelve digits keep stoll in range.
    if (k.empty() || k.size() > 12 || (k.size() > 1 && k[0] == '0')) {
        return std::nullopt;
    }
    for (char c : k) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
    }
    return static_cast<std::size_t>(std::stoll(k));
}

enum class Reach { Broken, Missing, Found };

struct Lookup {
    Reach reach = Reach::Broken;
    Json* node = nullptr;
};

// Follows the steps the way the script did: stepping into a missing value or a null breaks the
// path, stepping to an absent member (or into a string, number or boolean) finds nothing.
Lookup resolve(std::optional<Json>& root, const Steps& steps) {
    // A missing root with no steps is Missing but any step into it is Broken; with {"a":null}, a.b
    // is Broken, with {"a":1}, a.b is Missing.
    Lookup at{root ? Reach::Found : Reach::Missing, root ? &*root : nullptr};
    for (const Step& step : steps) {
        if (at.reach != Reach::Found || at.node->is_null()) {
            return {};
        }
        Json* next = nullptr;
        if (at.node->is_object()) {
            auto it = at.node->find(step.key);
            next = it == at.node->end() ? nullptr : &*it;
        } else if (at.node->is_array()) {
            auto position = array_position(step);
            // Strings, numbers and booleans leave next null, so a step into them reports Missing
            // rather than Broken.
            next = (position && *position < at.node->size()) ? &(*at.node)[*position] : nullptr;
        }
        at = {next ? Reach::Found : Reach::Missing, next};
    }
    return at;
}

const Json* find(const std::shared_ptr<JsonObject::State>& state, const std::optional<Steps>& steps) {
    if (!state || !steps) {
        return nullptr;
    }
    Lookup at = resolve(state->value, *steps);
    return at.reach == Reach::Found ? at.node : nullptr;
}

// The place an assignment to the last step writes to, made when it is missing; nothing when the
// parent cannot hold it.
Json* writable_slot(std::optional<Json>& root, const Steps& steps) {
    if (steps.empty()) {
        return nullptr;
    }
    Steps parent_steps(steps.begin(), steps.end() - 1);
    Lookup parent = resolve(root, parent_steps);
    // A missing, broken or null parent receives nothing, so only the last step may be created.
    if (parent.reach != Reach::Found) {
        return nullptr;
    }
    const Step& last = steps.back();
    if (parent.node->is_object()) {
        // operator[] adds a null member when the key is absent; ordered_json keeps it after the
        // existing members.
        return &(*parent.node)[last.key];
    }
    if (parent.node->is_array()) {
        auto position = array_position(last);
        // For an array of size 2, position 5 pushes nulls up to size 6 and returns slot 5;
        // negative indexes are refused.
        if (!position || *position > parent.node->size() + kMaxArrayGrowth) {
            return nullptr;
        }
        while (parent.node->size() <= *position) {
            parent.node->push_back(nullptr);
        }
        return &(*parent.node)[*position];
    }
    return nullptr;
}

// True when `value`, placed `steps` levels below the top, keeps the whole value within
// kMaxJsonDepth.
bool fits_at(std::size_t steps, const Json& value) {
    return steps + json_value_depth(value) <= kMaxJsonDepth;
}

// Numbers are doubles, as in the script, whatever form the text gave them.
void make_numbers_double(Json& value) {
    if (value.is_number_integer()) {
        value = Json(value.get<double>());
    } else if (value.is_structured()) {
        for (auto& child : value) {
            make_numbers_double(child);
        }
    }
}

bool is_json_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_blank(std::string_view text) {
    for (char c : text) {
        if (!is_json_space(c)) {
            return false;
        }
    }
    return true;
}

// The value a GBK JSON text describes; nothing when it is not JSON or nests deeper than
// kMaxJsonDepth.
std::optional<Json> read_json(std::string_view gbk_text) {
    const std::string text = gbk_to_utf8(gbk_text);
    if (json_text_depth(text) > kMaxJsonDepth) {
        return std::nullopt;
    }
    // With exceptions off, nlohmann returns a discarded value for text that is not JSON instead of
    // throwing.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    make_numbers_double(value);
    return value;
}

std::optional<Json> text_or_json(std::string_view text, bool raw) {
    return raw ? read_json(text) : std::optional<Json>(Json(gbk_to_utf8(text)));
}

std::string json_out(const Json& value) {
    return utf8_to_gbk(json_text(value));
}

std::string text_out(const Json* value) {
    // Missing and null both read as empty text; arrays and objects come out as JSON text.
    if (value == nullptr || value->is_null()) {
        return {};
    }
    if (value->is_string()) {
        return utf8_to_gbk(value->get_ref<const std::string&>());
    }
    if (value->is_number()) {
        return double_to_text(value->get<double>());
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? "true" : "false";
    }
    return json_out(*value);
}

// Array.prototype.splice(start, 1).
void splice_one(Json& array, long long start) {
    const auto size = static_cast<long long>(array.size());
    // Negative starts count from the end and clamp to 0: with size 3, -1 erases the last element
    // and -5 the first; a start at or past the end erases nothing.
    if (start < 0) {
        start = std::max(size + start, 0LL);
    }
    if (start < size) {
        array.erase(static_cast<std::size_t>(start));
    }
}

} // namespace

JsonObject::JsonObject() {
    start_engine();
}

void JsonObject::start_engine() {
    state_ = std::make_shared<State>();
}

JsonObject::JsonObject(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool JsonObject::parse(std::string_view text) {
    if (!state_) {
        return false;
    }
    // The fresh State detaches this handle from any copy() made earlier, before the text is read.
    start_engine();
    // Blank text leaves the value undefined and fails; unparsable text and a literal null both
    // store null and also return false.
    if (is_blank(text)) {
        state_->value.reset();
        return false;
    }
    std::optional<Json> value = read_json(text);
    state_->value = value ? std::move(*value) : Json(nullptr);
    return !state_->value->is_null();
}

std::string JsonObject::to_json() const {
    return state_ && state_->value ? json_out(*state_->value) : std::string();
}

void JsonObject::set_text(std::string_view key, std::string_view text, bool as_object) {
    // With as_object an empty text stands for "{}" and a text that is not JSON assigns nothing;
    // otherwise the text is stored as a string.
    std::optional<Json> value = as_object ? read_json(text.empty() ? "{}" : text) : text_or_json(text, false);
    auto steps = key_rule(key);
    // The depth counted is the value's own plus one level per step, so the check holds where the
    // value lands.
    if (!state_ || !steps || !value || !fits_at(steps->size(), *value)) {
        return;
    }
    if (Json* slot = writable_slot(state_->value, *steps)) {
        *slot = std::move(*value);
    }
}

void JsonObject::set_raw(std::string_view key, std::string_view json_text) {
    std::optional<Json> value = read_json(json_text);
    auto steps = key_rule(key);
    if (!state_ || !steps || !value || !fits_at(steps->size(), *value)) {
        return;
    }
    if (Json* slot = writable_slot(state_->value, *steps)) {
        *slot = std::move(*value);
    }
}

void JsonObject::set_number(std::string_view key, double number) {
    auto steps = key_rule(key);
    // A number that is not finite has no script text, so the assignment never happened.
    if (!state_ || !steps || !std::isfinite(number)) {
        return;
    }
    // Rounded to 13 significant digits through its "%.13g" text, written and read back without the
    // process locale, which may use a decimal comma.
    char text[64];
    // 64 bytes always hold the text of a double, so the round trip completes; 0.1 + 0.2, for
    // example, is written "0.3" and stored as 0.3.
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 13);
    double rounded = number;
    std::from_chars(text, written.ptr, rounded, std::chars_format::general);
    if (Json* slot = writable_slot(state_->value, *steps)) {
        *slot = rounded;
    }
}

double JsonObject::get_number(std::string_view key) const {
    const Json* value = find(state_, key_rule(key));
    // Absent members and non-numbers, strings of digits included, read as 0.
    return value != nullptr && value->is_number() ? value->get<double>() : 0;
}

std::string JsonObject::get_json(std::string_view key) const {
    const Json* value = find(state_, key_rule(key));
    return value != nullptr ? json_out(*value) : std::string();
}

std::string JsonObject::get_text(std::string_view path, bool as_json) const {
    const Json* value = find(state_, member_rule(path));
    if (as_json) {
        return value != nullptr ? json_out(*value) : std::string();
    }
    return text_out(value);
}

JsonObject JsonObject::get_object(std::string_view path) const {
    JsonObject result;
    const Json* value = find(state_, member_rule(path));
    // The result owns its own copy, so later changes on either side do not reach the other; a
    // missing member gives an undefined value.
    result.state_->value = value != nullptr ? std::optional<Json>(*value) : std::nullopt;
    return result;
}

int JsonObject::member_count(std::string_view path) const {
    const Json* value = find(state_, container_rule(path));
    return value != nullptr && value->is_structured() ? static_cast<int>(value->size()) : 0;
}

void JsonObject::push(std::string_view text, std::string_view path, bool raw) {
    std::optional<Json> item = text_or_json(text, raw);
    auto steps = element_rule(path);
    // The target becomes (or is) an array one level above the item.
    if (!state_ || !steps || !item || !fits_at(steps->size() + 1, *item)) {
        return;
    }
    Json* target = nullptr;
    // With no path the root itself is the target, and an undefined root is first made an array.
    if (steps->empty()) {
        if (!state_->value) {
            state_->value = Json::array();
        }
        target = &*state_->value;
    } else {
        target = writable_slot(state_->value, *steps);
    }
    if (target == nullptr) {
        return;
    }
    // Any non-array value at the target is discarded: pushing "x" onto "a" of {"a":1} gives
    // {"a":["x"]}.
    if (!target->is_array()) {
        *target = Json::array();
    }
    target->push_back(std::move(*item));
}

namespace {

// Appends the index as a step; met by an object, it names the member whose key is the index's
// decimal text.
std::optional<Steps> element_steps(std::string_view path, int index) {
    auto steps = element_rule(path);
    if (steps) {
        Step step;
        step.is_index = true;
        step.index = index;
        step.key = std::to_string(index);
        steps->push_back(std::move(step));
    }
    return steps;
}

} // namespace

JsonObject JsonObject::element_object(int index, std::string_view path) const {
    JsonObject result;
    const Json* value = find(state_, element_steps(path, index));
    result.state_->value = value != nullptr ? std::optional<Json>(*value) : std::nullopt;
    return result;
}

std::string JsonObject::element_text(int index, std::string_view path, bool as_json) const {
    const Json* value = find(state_, element_steps(path, index));
    if (as_json) {
        return value != nullptr ? json_out(*value) : std::string();
    }
    return text_out(value);
}

void JsonObject::set_element(int index, std::string_view text, bool raw) {
    std::optional<Json> item = text_or_json(text, raw);
    // An empty path always yields steps, so no check is needed; the write goes to the root array,
    // or to the member named by the index when the root is an object.
    auto steps = element_steps({}, index);
    if (!state_ || !item || !fits_at(steps->size(), *item)) {
        return;
    }
    if (Json* slot = writable_slot(state_->value, *steps)) {
        *slot = std::move(*item);
    }
}

void JsonObject::remove_element(int index) {
    if (state_ && state_->value && state_->value->is_array()) {
        splice_one(*state_->value, index);
    }
}

void JsonObject::remove_path_element(std::string_view path) {
    if (!state_ || text_find(path, "[") == 0) {
        return;
    }
    // The parent is the key path before the first "[", the index the text up to the first "]":
    // "list[2]" removes element 2 of list.
    const std::string parent = text_before(path, "[");
    if (parent.empty()) {
        return;
    }
    auto steps = key_rule(parent);
    if (!steps) {
        return;
    }
    Lookup at = resolve(state_->value, *steps);
    if (at.reach == Reach::Found && at.node->is_array()) {
        splice_one(*at.node, text_to_int(text_between(path, "[", "]")));
    }
}

void JsonObject::reset_as(int type_code) {
    if (!state_) {
        return;
    }
    // Null and object codes both give an empty object; any other code than these three leaves the
    // value unchanged.
    if (type_code == kNull || type_code == kObject) {
        state_->value = Json::object();
    } else if (type_code == kArray) {
        state_->value = Json::array();
    }
}

void JsonObject::set_value(std::string_view text, bool raw) {
    std::optional<Json> value = text_or_json(text, raw);
    if (state_ && value) {
        state_->value = std::move(*value);
    }
}

bool JsonObject::has_key(std::string_view key) const {
    const Json* value = find(state_, key_rule(key));
    return value != nullptr && !value->is_null();
}

int JsonObject::member_names(std::vector<std::string>& names, std::string_view path) const {
    names.clear();
    const Json* value = find(state_, container_rule(path));
    if (value == nullptr) {
        return 0;
    }
    // Object names come in stored order, converted to GBK; an array lists "0" to size - 1; any
    // other value lists nothing.
    if (value->is_object()) {
        for (auto it = value->begin(); it != value->end(); ++it) {
            names.push_back(utf8_to_gbk(it.key()));
        }
    } else if (value->is_array()) {
        for (std::size_t i = 0; i < value->size(); ++i) {
            names.push_back(std::to_string(i));
        }
    }
    return static_cast<int>(names.size());
}

int JsonObject::type_of(std::string_view path) const {
    auto steps = element_rule(path);
    if (!state_ || !steps) {
        return kUnknown;
    }
    Lookup at = resolve(state_->value, *steps);
    if (at.reach == Reach::Broken) {
        return kUnknown;
    }
    // An undefined root read with an empty path is Missing and so reports kNull, while any step
    // into it is Broken and gives kUnknown.
    if (at.reach == Reach::Missing || at.node->is_null()) {
        return kNull;
    }
    if (at.node->is_boolean()) {
        return kBoolean;
    }
    if (at.node->is_number()) {
        return kNumber;
    }
    if (at.node->is_string()) {
        return kString;
    }
    return at.node->is_array() ? kArray : kObject;
}

void JsonObject::clear() {
    if (state_) {
        // Unlike parse, keeps the shared State, so copies see the cleared value too.
        state_->value = Json::object();
    }
}

JsonObject JsonObject::copy() const {
    // The new handle shares this State: changes through either are seen by both until one of them
    // calls parse or destroy.
    return JsonObject(state_);
}

void JsonObject::destroy() {
    // Drops only this handle's reference: afterwards getters find nothing, parse returns false and
    // writes do nothing, while other handles keep the value.
    state_.reset();
}

} // namespace pc
