#include "vizuzaror_base/texts/json_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <unordered_set>

#include "../values/utf8_decode.hpp"
#include "vizuzaror_base/values/counting_iterator.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base::detail {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxDepth = 128;
// From this many members on, an object being read checks new names through a set.
constexpr std::size_t kIndexedMembers = 16;

// The shortest decimal text that reads back to the same double: plain notation for magnitudes
// from 1e-4 up to below 1e16 (a whole number keeps ".0"), otherwise exponent notation with a
// signed exponent of at least two digits (1e+16, 1.5e-05).
std::string json_float_text(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t e_at = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e_at))
        if (c != '.') digits += c;
    const int exponent = std::stoi(std::string(text.substr(e_at + 1)));
    const int point = exponent + 1;  // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    if (point <= -4 || point > 16) {
        out += digits[0];
        if (count > 1) out += "." + digits.substr(1);
        out += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= count) {
        out += digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string write_error_text(std::string_view message) {
    return fmt::format("JsonWriteError {{\n    message: {},\n}}", debug_quoted(message));
}

class JsonWriter {
  public:
    explicit JsonWriter(bool pretty) : pretty_(pretty) {}

    // Writes the value; the text of the first failure, if any.
    std::optional<std::string> write(const Json& value, std::size_t depth) {
        switch (value.type()) {
            case Json::value_t::null:
            case Json::value_t::discarded:
                out_ += "null";
                break;
            case Json::value_t::boolean:
                out_ += value.get<bool>() ? "true" : "false";
                break;
            case Json::value_t::number_integer:
                out_ += std::to_string(value.get<std::int64_t>());
                break;
            case Json::value_t::number_unsigned:
                out_ += std::to_string(value.get<std::uint64_t>());
                break;
            case Json::value_t::number_float:
                out_ += json_float_text(value.get<double>());
                break;
            case Json::value_t::string:
                return write_string(value.get_ref<const std::string&>());
            case Json::value_t::binary:
                return "binary values have no JSON text";
            case Json::value_t::array:
                return write_array(value, depth);
            case Json::value_t::object:
                return write_object(value, depth);
        }
        return std::nullopt;
    }

    std::string take() { return std::move(out_); }

  private:
    void line_break(std::size_t depth) {
        if (!pretty_) return;
        out_ += '\n';
        out_.append(depth * 4, ' ');
    }

    std::optional<std::string> write_string(const std::string& text) {
        out_ += '"';
        for (std::size_t at = 0; at < text.size();) {
            char32_t cp = 0;
            const std::size_t len = utf8_decode(text, at, cp);
            if (len == 0) return fmt::format("string is not UTF-8 at byte {}", at);
            switch (cp) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (cp < 0x20) {
                        out_ += fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
                    } else {
                        out_.append(text, at, len);
                    }
            }
            at += len;
        }
        out_ += '"';
        return std::nullopt;
    }

    std::optional<std::string> write_array(const Json& value, std::size_t depth) {
        if (value.empty()) {
            out_ += "[]";
            return std::nullopt;
        }
        out_ += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first) out_ += ',';
            first = false;
            line_break(depth + 1);
            if (auto failure = write(element, depth + 1)) return failure;
        }
        line_break(depth);
        out_ += ']';
        return std::nullopt;
    }

    std::optional<std::string> write_object(const Json& value, std::size_t depth) {
        if (value.empty()) {
            out_ += "{}";
            return std::nullopt;
        }
        out_ += '{';
        bool first = true;
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (!first) out_ += ',';
            first = false;
            line_break(depth + 1);
            if (auto failure = write_string(member.key())) return failure;
            out_ += pretty_ ? ": " : ":";
            if (auto failure = write(member.value(), depth + 1)) return failure;
        }
        line_break(depth);
        out_ += '}';
        return std::nullopt;
    }

    bool pretty_;
    std::string out_;
};

// Builds the value from the reader's events; refuses a repeated member name in one object and
// nesting deeper than kMaxDepth.
class StrictDomBuilder {
  public:
    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(Json(v)); }
    bool string(Json::string_t& v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return fail("binary value"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& name) {
        Level& level = stack_.back();
        if (!first_use(level, name)) return fail("duplicate field `" + name + "`");
        level.pending_name = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The reader's own words, without its position prefix: the line and column are ours.
        std::string_view text = e.what();
        if (const std::size_t column = text.find(", column "); column != std::string_view::npos) {
            const std::size_t colon = text.find(": ", column);
            if (colon != std::string_view::npos) text.remove_prefix(colon + 2);
        }
        return fail(std::string(text));
    }

    Json& root() { return root_; }
    const std::optional<std::string>& failure() const { return failure_; }

  private:
    struct Level {
        Json* value;
        // The member names, kept once the object has kIndexedMembers of them.
        std::unordered_set<std::string> names;
        std::string pending_name;
    };

    // Whether the object holds no member of that name yet: a small object is searched member by
    // member, a large one through its set of names.
    static bool first_use(Level& level, const std::string& name) {
        const Json::object_t& members = level.value->get_ref<const Json::object_t&>();
        if (members.size() < kIndexedMembers)
            return std::none_of(members.begin(), members.end(),
                                [&](const auto& member) { return member.first == name; });
        if (level.names.empty())
            for (const auto& member : members) level.names.insert(member.first);
        return level.names.insert(name).second;
    }

    bool fail(std::string message) {
        failure_ = std::move(message);
        return false;
    }

    Json* place(Json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *stack_.back().value;
        if (parent.is_object()) {
            // The name is new (key() checked it): appended without the map's own search.
            auto& members =
                static_cast<Json::object_t::Container&>(parent.get_ref<Json::object_t&>());
            members.emplace_back(std::move(stack_.back().pending_name), std::move(value));
            return &members.back().second;
        }
        parent.push_back(std::move(value));
        return &parent.back();
    }

    bool put(Json value) {
        place(std::move(value));
        return true;
    }

    bool open(Json value) {
        if (stack_.size() >= kMaxDepth) return fail("recursion limit exceeded");
        stack_.push_back(Level{place(std::move(value)), {}, {}});
        return true;
    }

    bool close() {
        stack_.pop_back();
        return true;
    }

    Json root_;
    std::vector<Level> stack_;
    std::optional<std::string> failure_;
};

JsonReadError read_error_at(std::string message, std::string_view text, std::size_t consumed) {
    const std::string_view before = text.substr(0, std::min(consumed, text.size()));
    const std::size_t last_break = before.rfind('\n');
    JsonReadError error;
    error.message = std::move(message);
    error.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    error.column =
        last_break == std::string_view::npos ? before.size() : before.size() - last_break - 1;
    return error;
}

}  // namespace

std::string JsonReadError::detailed() const {
    return fmt::format("JsonReadError {{\n    message: {},\n    line: {},\n    column: {},\n}}",
                       debug_quoted(message), line, column);
}

std::expected<std::string, std::string> write_json_text(JsonMake make, const void* value,
                                                        bool pretty) {
    Json json;
    try {
        json = make(value);
    } catch (const std::exception& e) {
        return std::unexpected(write_error_text(e.what()));
    }
    JsonWriter writer(pretty);
    if (auto failure = writer.write(json, 0)) return std::unexpected(write_error_text(*failure));
    return writer.take();
}

std::expected<void, JsonReadError> read_json_text(std::string_view text, JsonFill fill, void* out) {
    // The reader skips a leading byte-order mark on its own, but only white space may stand
    // before the value: behind one blank it is read as the stray bytes it is, and the position
    // is counted without that blank.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string guarded =
        text.starts_with(kByteOrderMark) ? " " + std::string(text) : std::string();
    const std::string_view read = guarded.empty() ? text : std::string_view(guarded);
    const char* furthest = read.data();
    StrictDomBuilder builder;
    const CountingIterator first{read.data(), &furthest};
    const CountingIterator last{read.data() + read.size(), &furthest};
    if (!Json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true)) {
        const std::size_t consumed = static_cast<std::size_t>(furthest - read.data());
        return std::unexpected(read_error_at(builder.failure().value_or("invalid JSON"), text,
                                             guarded.empty() ? consumed : consumed - 1));
    }
    if (auto mapped = fill(builder.root(), out); !mapped) {
        return std::unexpected(read_error_at(mapped.error().compact(), text, text.size()));
    }
    return {};
}

namespace {

// The pretty text, or the writer's failure and "with_formatter error", both at the caller's line.
CrateResult<std::string> pretty_text_at(JsonMake make, const void* value, unsigned line) {
    auto text = write_json_text(make, value, true);
    if (!text) {
        const std::string position = position_text(__FILE__, line);
        return std::unexpected(CrateError::from_str(position + ", " + text.error())
                                   .str_back(position + ", with_formatter error"));
    }
    return std::move(*text);
}

CrateError read_failure_at(const JsonReadError& error, unsigned line, std::string_view message) {
    const std::string position = position_text(__FILE__, line);
    return CrateError::from_str(position + ", " + error.detailed())
        .str_back(position + ", " + std::string(message));
}

}  // namespace

CrateResult<std::string> pretty_string_text(JsonMake make, const void* value) {
    return pretty_text_at(make, value, __LINE__);
}

CrateResult<std::string> serde_to_json_string_text(JsonMake make, const void* value) {
    return pretty_text_at(make, value, __LINE__);
}

CrateResult<std::vector<std::uint8_t>> serde_to_json_byte_vector_bytes(JsonMake make,
                                                                       const void* value) {
    auto text = write_json_text(make, value, false);
    if (!text) return std::unexpected(VIZ_ERR("serde_to_json_byte_vector error: " + text.error()));
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

CrateError serde_from_json_string_failure(const JsonReadError& error, std::string_view text) {
    return read_failure_at(error, __LINE__, "serde_from_json_string error: " + std::string(text));
}

CrateError serde_from_json_string_byte_failure(const JsonReadError& error, std::size_t size) {
    return read_failure_at(error, __LINE__,
                           "serde_from_json_string_byte error, byte size: " + std::to_string(size));
}

}  // namespace vizuzaror_base::detail
