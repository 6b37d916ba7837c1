/*
 * Parses JSON text into a document, converts between JSON values and C++ scalars, vectors and
 * optionals, and describes failures with a path and a place. Text is fed through a SAX builder
 * that refuses repeated keys and deep nesting; the typed readers then take values out of the
 * finished document through Fields. A failing reader returns an error that remembers the address
 * of the offending value, and callers add keys to it on the way out. To turn that address into a
 * line and column, placed_in walks the document and the text in step, so the document must still
 * be alive and unmoved then.
 */
#include "vudo_google_proto/json_form.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "vizuzaror_base/values/counting_iterator.hpp"

namespace vudo_google_proto {

// The path is stored innermost key first. The value pointer does not own its target, and a line of
// 0 means that no place is known.
struct JsonError::Facts {
    std::string description;
    std::vector<std::string> path;
    const Json* value = nullptr;
    std::size_t line = 0;
    std::size_t column = 0;
};

void JsonError::FactsDelete::operator()(Facts* f) const noexcept { delete f; }

JsonError::JsonError(std::string description)
    : facts_(new Facts{std::move(description), {}, nullptr, 0, 0}) {}
// The description and path are copied, but both errors then point at the same JSON value.
JsonError::JsonError(const JsonError& other) : facts_(new Facts(*other.facts_)) {}
JsonError& JsonError::operator=(const JsonError& other) {
    // The new copy is built before the old facts are released, so a failed allocation leaves this
    // error as it was.
    if (this != &other) facts_.reset(new Facts(*other.facts_));
    return *this;
}

// Called from the inside outwards as an error travels up: push("b") and then push("a") prints as
// "$.a.b".
JsonError& JsonError::push(std::string_view key) {
    facts_->path.emplace_back(key);
    return *this;
}

JsonError& JsonError::on(const Json& value) {
    // The first value set wins, so a caller further out cannot replace the innermost culprit with
    // its own container.
    if (!facts_->value) facts_->value = &value;
    return *this;
}

JsonError& JsonError::at_place(std::size_t line, std::size_t column) {
    facts_->line = line;
    facts_->column = column;
    return *this;
}

const std::string& JsonError::description() const { return facts_->description; }

std::string JsonError::text() const {
    const Facts& f = *facts_;
    std::string path = "$";
    // Keys were pushed innermost first, so reading them backwards gives the path from the root
    // down.
    for (auto it = f.path.rbegin(); it != f.path.rend(); ++it) path += "." + *it;
    if (f.line == 0) return f.description + " at " + path;
    return fmt::format("{} at {}, line {}, column {}", f.description, path, f.line, f.column);
}

JsonError json_invalid_type(const Json& j, std::string_view expected) {
    std::string got;
    // The library stores a parsed 5 as unsigned and -5 as signed; both are reported as "integer".
    switch (j.type()) {
        case Json::value_t::null:
            got = "null";
            break;
        case Json::value_t::boolean:
            got = fmt::format("boolean `{}`", j.get<bool>());
            break;
        case Json::value_t::number_integer:
            got = fmt::format("integer `{}`", j.get<std::int64_t>());
            break;
        case Json::value_t::number_unsigned:
            got = fmt::format("integer `{}`", j.get<std::uint64_t>());
            break;
        case Json::value_t::number_float:
            got = fmt::format("floating point `{}`", j.get<double>());
            break;
        case Json::value_t::string:
            // dump supplies the quotes and escapes, so the message shows the string as it would
            // look in JSON.
            got = "string " + Json(j).dump();
            break;
        case Json::value_t::array:
            got = "sequence";
            break;
        case Json::value_t::object:
            got = "map";
            break;
        default:
            got = "value";
            break;
    }
    // on() returns an lvalue reference, so without the move the facts of the temporary would be
    // copied.
    return std::move(JsonError(fmt::format("invalid type: {}, expected {}", got, expected)).on(j));
}

namespace {

// Counts open containers, arrays and objects alike: the 128th may still open, the 129th is
// refused.
constexpr std::size_t kMaxJsonDepth = 128;

std::unexpected<JsonError> json_fail_on(const Json& value, std::string description) {
    return std::unexpected(std::move(JsonError(std::move(description)).on(value)));
}

// The 1-based line and column of the last of the first `consumed` bytes of the text.
std::pair<std::size_t, std::size_t> text_place(std::string_view text, std::size_t consumed) {
    // The clamp lets callers pass an offset beyond the end, which then means the end of the text.
    const std::string_view before = text.substr(0, std::min(consumed, text.size()));
    const std::size_t last_break = before.rfind('\n');
    const auto line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    return {line,
            last_break == std::string_view::npos ? before.size() : before.size() - last_break - 1};
}

using vizuzaror_base::CountingIterator;

// Walks a text that has been read without fault and finds where its values end, counting them
// in document order (a container before its members), as the document holds them.
class ValueEnds {
  public:
    explicit ValueEnds(std::string_view text) : text_(text) {}

    // The offset just past the value with the given number.
    std::optional<std::size_t> end_of(std::size_t wanted) {
        // Good for one call per object, since the position and the count are not rewound.
        wanted_ = wanted;
        value();
        return found_;
    }

  private:
    void skip_space() {
        while (at_ < text_.size() &&
               std::string_view(" \t\n\r").find(text_[at_]) != std::string_view::npos)
            ++at_;
    }
    void string() {
        for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_)
            if (text_[at_] == '\\') ++at_;
        ++at_;
    }
    // Reads the members of an object or the elements of an array up to the closing byte.
    void members(bool keyed, char close) {
        // Steps over the opening brace or bracket, on which the caller left the position.
        ++at_;
        skip_space();
        // Once the wanted value is found the remaining members are not read, and the enclosing
        // calls unwind with found_ already set.
        while (at_ < text_.size() && text_[at_] != close && !found_) {
            if (keyed) {
                string();
                skip_space();
                ++at_;  // ':'
            }
            value();
            skip_space();
            if (at_ < text_.size() && text_[at_] == ',') ++at_;
            skip_space();
        }
        ++at_;
    }
    void value() {
        skip_space();
        // The number is taken before any member is read: in {"a":[1,2]} the object is 0, the array
        // 1, and the elements 2 and 3. document_number has to count the same way, or the place
        // would belong to another value.
        const std::size_t mine = count_++;
        if (at_ >= text_.size()) return;
        switch (text_[at_]) {
            case '{':
                members(true, '}');
                break;
            case '[':
                members(false, ']');
                break;
            case '"':
                string();
                break;
            default:
                // Numbers, true, false and null have no closing byte of their own, so they run up
                // to white space, a comma or a closing bracket.
                while (at_ < text_.size() &&
                       std::string_view(" \t\n\r,]}").find(text_[at_]) == std::string_view::npos)
                    ++at_;
        }
        // Tested after the switch, because the end of a container is known only once its members
        // have been passed.
        if (mine == wanted_ && !found_) found_ = at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t count_ = 0;
    std::size_t wanted_ = 0;
    std::optional<std::size_t> found_;
};

// The number of the value in document order, counting from the node's number `next`.
std::optional<std::size_t> document_number(const Json& node, const Json* wanted,
                                           std::size_t& next) {
    // The counter is shared by the whole recursion, so every visited node takes the next number,
    // before its members.
    const std::size_t mine = next++;
    // Compares addresses, not contents; an equal value elsewhere in the document does not match.
    if (&node == wanted) return mine;
    if (node.is_structured())
        for (const Json& member : node)
            if (auto found = document_number(member, wanted, next)) return found;
    return std::nullopt;
}

// Builds the document like the library's own DOM parser, and also refuses repeated keys and
// deep nesting.
class StrictBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit StrictBuilder(Json& root) : root_(root) {}

    // In this and the other callbacks, returning false makes the library's parser stop at once.
    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(number_integer_t v) { return value(v); }
    bool number_unsigned(number_unsigned_t v) { return value(v); }
    bool number_float(number_float_t v, const string_t&) { return value(v); }
    bool string(string_t& v) { return value(std::move(v)); }
    bool binary(binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) {
        // Opening comes first, so that an object refused for its depth leaves no key set behind.
        if (!open(Json::object())) return false;
        keys_.emplace_back();
        return true;
    }
    bool key(string_t& k) {
        // insert copies the key, so k is still whole for the message. Given {"a":1,"a":2}, the
        // second insert fails with "duplicate field `a`".
        if (!keys_.back().insert(k).second) return fail(fmt::format("duplicate field `{}`", k));
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        // keys_ has one set for each open object, while stack_ also holds the open arrays; that is
        // why end_array pops only stack_.
        keys_.pop_back();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        std::string what = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (auto at = what.find("] ");
            what.starts_with("[json.exception") && at != std::string::npos) {
            // Moves past the bracket and the space, so the message begins with the library's own
            // wording.
            what = what.substr(at + 2);
        }
        // Tells parse_json_text that the message already names a line and column.
        syntax_error_ = true;
        return fail(std::move(what));
    }

    const std::optional<std::string>& error() const { return error_; }
    bool syntax_error() const { return syntax_error_; }

  private:
    bool fail(std::string text) {
        error_ = std::move(text);
        return false;
    }
    // Stores a value as the root, the next array element or the member under key_, and returns its
    // final address, which open() keeps on the stack.
    Json* place(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            // push_back may relocate earlier elements, but any containers among them are closed by
            // now. The stack points only at containers that enclose the new one, and these stay
            // where they are.
            return &parent.back();
        }
        // key_ is used up here, before the members of a nested object can overwrite it.
        Json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }
    bool value(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json container) {
        // Checked before the container is placed, so a refused one never enters the document.
        if (stack_.size() >= kMaxJsonDepth) {
            return fail(fmt::format("recursion limit exceeded: more than {} levels of nesting",
                                    kMaxJsonDepth));
        }
        stack_.push_back(place(std::move(container)));
        return true;
    }

    Json& root_;
    std::vector<Json*> stack_;
    std::vector<std::unordered_set<std::string>> keys_;
    std::string key_;
    std::optional<std::string> error_;
    bool syntax_error_ = false;
};

}  // namespace

JsonError& JsonError::placed_in(std::string_view text, const Json& document) {
    std::size_t consumed = text.size();
    std::size_t next = 0;
    const Json* value = facts_->value;
    if (const auto number = value ? document_number(document, value, next) : std::nullopt)
        consumed = ValueEnds(text).end_of(*number).value_or(text.size());
    const auto [line, column] = text_place(text, consumed);
    return at_place(line, column);
}

std::expected<Json, JsonError> parse_json_text(std::string_view text) {
    Json root;
    StrictBuilder builder(root);
    // Both iterators receive the address of this pointer; its distance from the start of the text
    // is the place given for a refusal by the builder.
    const char* furthest = text.data();
    try {
        const CountingIterator first{text.data(), &furthest};
        const CountingIterator last{text.data() + text.size(), &furthest};
        // The final argument asks for strict parsing: anything but white space after the first
        // value is a syntax error.
        if (!Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true)) {
            JsonError error(builder.error().value_or("invalid JSON"));
            // The reader's own syntax errors name their place already.
            if (!builder.syntax_error()) {
                const auto [line, column] =
                    text_place(text, static_cast<std::size_t>(furthest - text.data()));
                error.at_place(line, column);
            }
            return std::unexpected(std::move(error));
        }
    } catch (const std::exception& e) {
        // An exception becomes an ordinary error without a place, so it does not leave this
        // function.
        return std::unexpected(JsonError(e.what()));
    }
    return root;
}

std::string json_text(const Json& j, bool pretty) {
    // Strings of generated messages are UTF-8 by construction; anything else is replaced
    // rather than thrown.
    return j.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

namespace json_field {

// Goes through the shortest decimal text that identifies the float: 0.1f becomes "0.1" and then
// the double 0.1. Widening directly would print as 0.10000000149011612.
Json float_value(float v) {
    // JSON has no notation for infinities or NaN. Both become null, so an infinity comes back from
    // read_float as NaN.
    if (!std::isfinite(v)) return nullptr;
    const std::string text = fmt::format("{}", v);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

Json double_value(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

// Accepts integers in [min, max] and hands back their 64-bit pattern, so one function serves
// signed and unsigned targets. Numbers stored as floating point, such as 1.0, are refused as a
// wrong type.
JsonStatus read_integer(const Json& j, std::int64_t min, std::uint64_t max,
                        std::string_view expected, std::uint64_t& bits) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > max)
            return json_fail_on(
                j, fmt::format("invalid value: integer `{}`, expected {}", v, expected));
        bits = v;
        return {};
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        // The sign is tested before the cast; otherwise -1 would turn into the largest unsigned
        // value and fail the upper bound.
        if (v < min || (v >= 0 && static_cast<std::uint64_t>(v) > max)) {
            return json_fail_on(
                j, fmt::format("invalid value: integer `{}`, expected {}", v, expected));
        }
        // A negative value wraps here and is restored when the caller narrows it: -1 becomes all
        // one bits, which cast to int32 is -1 again.
        bits = static_cast<std::uint64_t>(v);
        return {};
    }
    return std::unexpected(json_invalid_type(j, expected));
}

JsonStatus read_float(const Json& j, std::string_view expected, double& out) {
    // The writers give null for a value that is not finite; it reads back as not a number.
    if (j.is_null()) {
        out = std::numeric_limits<double>::quiet_NaN();
        return {};
    }
    // Integers count as numbers too, so 3 is accepted where 3.0 is expected.
    if (!j.is_number()) return std::unexpected(json_invalid_type(j, expected));
    out = j.get<double>();
    return {};
}

// The array check comes before the clear, so a wrong type leaves out untouched, while a bad
// element leaves the bytes read before it.
JsonStatus read_bytes(const Json& j, std::vector<std::uint8_t>& out) {
    if (!j.is_array()) return std::unexpected(json_invalid_type(j, "a sequence"));
    out.clear();
    out.reserve(j.size());
    for (const auto& e : j) {
        std::uint64_t b = 0;
        // An element of 300 fails with "invalid value: integer `300`, expected u8", and the error
        // refers to that element.
        if (auto st = read_integer(e, 0, 255, "u8", b); !st) return st;
        out.push_back(static_cast<std::uint8_t>(b));
    }
    return {};
}

// A struct may come as an object or as an array of its fields in order. The result keeps a pointer
// to j, which must outlive it.
std::expected<Fields, JsonError> Fields::open(const Json& j, std::string_view struct_name,
                                              std::size_t count) {
    // Requiring the exact length here is what lets at() index an array without a bounds check.
    if (j.is_array() && j.size() != count) {
        return json_fail_on(j, fmt::format("invalid length {}, expected struct {} with {} elements",
                                           j.size(), struct_name, count));
    }
    if (!j.is_object() && !j.is_array()) {
        return std::unexpected(json_invalid_type(j, fmt::format("struct {}", struct_name)));
    }
    Fields f;
    f.j_ = &j;
    return f;
}

// An array is read by index and an object by key, the other argument being ignored. Only an object
// can yield nullptr, for an absent key.
const Json* Fields::at(std::size_t index, std::string_view key) const {
    if (j_->is_array()) return &(*j_)[index];
    const auto it = j_->find(key);
    return it == j_->end() ? nullptr : &*it;
}

// The error is set on the containing value, since the absent field has none to point to.
JsonStatus missing(const Fields& f, std::string_view key) {
    return json_fail_on(f.json(), fmt::format("missing field `{}`", key));
}

// A null pointer means an absent field; a JSON null is present but is refused as not being a
// sequence.
JsonStatus check_array(const Fields& f, const Json* j, std::string_view key) {
    if (!j) return missing(f, key);
    if (!j->is_array()) return at_key(std::unexpected(json_invalid_type(*j, "a sequence")), key);
    return {};
}

void start_object(Json& out) { out = Json::object(); }
void set_null(Json& out) { out = nullptr; }
void start_array(Json& out) { out = Json::array(); }
// Inserts a null member if the key is not there yet.
Json& slot(Json& object, std::string_view key) { return object[std::string(key)]; }
// Replaces out with an object of a single entry, the shape that read_oneof requires.
Json& alt_slot(Json& out, std::string_view alternative) {
    out = Json::object();
    return out[std::string(alternative)];
}
// Use the returned reference before the next append, which may move the elements.
Json& append(Json& array) {
    array.push_back(nullptr);
    return array.back();
}
bool is_null(const Json& j) { return j.is_null(); }
std::size_t array_size(const Json& array) { return array.size(); }
// No bounds check: the index must be below array_size.
const Json& array_at(const Json& array, std::size_t index) { return array[index]; }

namespace {

template <class V>
constexpr std::string_view rust_name() {
    if constexpr (std::is_same_v<V, std::int32_t>) return "i32";
    if constexpr (std::is_same_v<V, std::int64_t>) return "i64";
    if constexpr (std::is_same_v<V, std::uint32_t>) return "u32";
    if constexpr (std::is_same_v<V, std::uint64_t>) return "u64";
    if constexpr (std::is_same_v<V, float>) return "f32";
    if constexpr (std::is_same_v<V, double>) return "f64";
    // Reached for non-numeric types, for which read_value does not ask for a name.
    return "";
}

}  // namespace

template <class V>
void write_value(Json& out, const V& v) {
    if constexpr (std::is_same_v<V, float>) {
        out = float_value(v);
    } else if constexpr (std::is_same_v<V, double>) {
        out = double_value(v);
    } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
        out = Json::array();
        // Bytes are written as an array of numbers, so the bytes 1 and 255 become [1,255];
        // read_bytes takes the same form.
        for (auto b : v) out.push_back(b);
    } else {
        out = v;
    }
}

template <class V>
void write_opt(Json& out, const std::optional<V>& v) {
    if (v) {
        write_value(out, *v);
    } else {
        // An empty optional is written as an explicit null, which read_opt takes the same way as
        // an absent key.
        out = nullptr;
    }
}

template <class V>
void write_rep(Json& out, const std::vector<V>& v) {
    out = Json::array();
    for (const auto& e : v) write_value(append(out), e);
}

template <class V>
JsonStatus read_value(const Json& j, V& v) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return std::unexpected(json_invalid_type(j, "a boolean"));
        v = j.get<bool>();
        return {};
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) return std::unexpected(json_invalid_type(j, "a string"));
        v = j.get<std::string>();
        return {};
    } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
        return read_bytes(j, v);
    } else if constexpr (std::is_floating_point_v<V>) {
        double d = 0;
        if (auto st = read_float(j, rust_name<V>(), d); !st) return st;
        v = static_cast<V>(d);
        return {};
    } else {
        std::uint64_t bits = 0;
        // The limits come from V itself. For an unsigned type the minimum is 0, so negative input
        // is refused.
        if (auto st = read_integer(j, static_cast<std::int64_t>(std::numeric_limits<V>::min()),
                                   static_cast<std::uint64_t>(std::numeric_limits<V>::max()),
                                   rust_name<V>(), bits);
            !st) {
            return st;
        }
        v = static_cast<V>(bits);
        return {};
    }
}

// Absence is an error here. A null that is present goes to read_value, which accepts it as NaN for
// floating-point types and refuses it for the others.
template <class V>
JsonStatus read_req(const Fields& f, std::size_t i, std::string_view key, V& v) {
    const Json* j = f.at(i, key);
    if (!j) return missing(f, key);
    return at_key(read_value(*j, v), key);
}

template <class V>
JsonStatus read_opt(const Fields& f, std::size_t i, std::string_view key, std::optional<V>& v) {
    const Json* j = f.at(i, key);
    if (!j || j->is_null()) {
        v.reset();
        return {};
    }
    // Read into a local first, so v keeps its old content if the value is bad.
    V value{};
    if (auto st = at_key(read_value(*j, value), key); !st) return st;
    v = std::move(value);
    return {};
}

// The field must be present as an array, though it may be empty. If an element fails, v holds
// those read before it.
template <class V>
JsonStatus read_rep(const Fields& f, std::size_t i, std::string_view key, std::vector<V>& v) {
    const Json* j = f.at(i, key);
    if (auto st = check_array(f, j, key); !st) return st;
    v.clear();
    for (const auto& e : *j) {
        V value{};
        if (auto st = at_key(read_value(e, value), key); !st) return st;
        v.push_back(std::move(value));
    }
    return {};
}

// The value types of the scalar kinds. The argument is a type, which parentheses would make an
// expression.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VUDO_JSON_SCALAR_FORMS(V)                                                      \
    template void write_value<V>(Json&, const V&);                                     \
    template void write_opt<V>(Json&, const std::optional<V>&);                        \
    template void write_rep<V>(Json&, const std::vector<V>&);                          \
    template JsonStatus read_value<V>(const Json&, V&);                                \
    template JsonStatus read_req<V>(const Fields&, std::size_t, std::string_view, V&); \
    template JsonStatus read_opt<V>(const Fields&, std::size_t, std::string_view,      \
                                    std::optional<V>&);                                \
    template JsonStatus read_rep<V>(const Fields&, std::size_t, std::string_view, std::vector<V>&);
// NOLINTEND(bugprone-macro-parentheses)
VUDO_JSON_SCALAR_FORMS(bool)
VUDO_JSON_SCALAR_FORMS(std::int32_t)
VUDO_JSON_SCALAR_FORMS(std::int64_t)
VUDO_JSON_SCALAR_FORMS(std::uint32_t)
VUDO_JSON_SCALAR_FORMS(std::uint64_t)
VUDO_JSON_SCALAR_FORMS(float)
VUDO_JSON_SCALAR_FORMS(double)
VUDO_JSON_SCALAR_FORMS(std::string)
VUDO_JSON_SCALAR_FORMS(std::vector<std::uint8_t>)
#undef VUDO_JSON_SCALAR_FORMS

JsonStatus read_oneof(const Fields& f, std::size_t i, std::string_view key,
                      std::string_view type_name, std::span<const std::string_view> alternatives,
                      std::optional<std::size_t>& alt, const Json*& value) {
    // Cleared first, so an absent or null choice succeeds with alt empty. value is set only on a
    // match; callers must test alt before using it.
    alt.reset();
    const Json* j = f.at(i, key);
    if (!j || j->is_null()) return {};
    if (!j->is_object()) {
        return at_key(std::unexpected(json_invalid_type(*j, fmt::format("enum {}", type_name))),
                      key);
    }
    // Having exactly one entry also makes the begin() calls below valid.
    if (j->size() != 1) {
        return at_key(
            json_fail_on(
                *j, fmt::format("invalid value: map of {} entries, expected enum {} as a map of "
                                "one entry",
                                j->size(), type_name)),
            key);
    }
    const auto& name = j->begin().key();
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        if (alternatives[k] == name) {
            alt = k;
            // Points into the document behind f, so it lasts only as long as that document does.
            value = &j->begin().value();
            return {};
        }
    }
    // Builds the list for the message, such as "`A`, `B`", only after no alternative has matched.
    std::string expected;
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        expected += (k ? ", `" : "`") + std::string(alternatives[k]) + "`";
    }
    return at_key(
        json_fail_on(*j, fmt::format("unknown variant `{}`, expected one of {}", name, expected)),
        key);
}

}  // namespace json_field
}  // namespace vudo_google_proto
