#include "vudo_google_proto/json_form.hpp"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <unordered_set>

namespace vudo_google_proto {

std::string JsonError::text() const {
    std::string path = "$";
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) path += "." + *it;
    return description_ + " at " + path;
}

JsonError json_invalid_type(const Json& j, std::string_view expected) {
    std::string got;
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
    return JsonError(fmt::format("invalid type: {}, expected {}", got, expected));
}

namespace {

constexpr std::size_t kMaxJsonDepth = 128;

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

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(number_integer_t v) { return value(v); }
    bool number_unsigned(number_unsigned_t v) { return value(v); }
    bool number_float(number_float_t v, const string_t&) { return value(v); }
    bool string(string_t& v) { return value(std::move(v)); }
    bool binary(binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) {
        if (!open(Json::object())) return false;
        keys_.emplace_back();
        return true;
    }
    bool key(string_t& k) {
        if (!keys_.back().insert(k).second) return fail(fmt::format("duplicate field `{}`", k));
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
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
            what = what.substr(at + 2);
        }
        return fail(std::move(what));
    }

    const std::optional<std::string>& error() const { return error_; }

  private:
    bool fail(std::string text) {
        error_ = std::move(text);
        return false;
    }
    Json* place(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }
    bool value(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json container) {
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
};

}  // namespace

std::expected<Json, JsonError> parse_json_text(std::string_view text) {
    Json root;
    StrictBuilder builder(root);
    try {
        if (!Json::sax_parse(text.begin(), text.end(), &builder,
                             nlohmann::detail::input_format_t::json, true)) {
            return std::unexpected(JsonError(builder.error().value_or("invalid JSON")));
        }
    } catch (const std::exception& e) {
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

Json float_value(float v) {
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

JsonStatus read_integer(const Json& j, std::int64_t min, std::uint64_t max,
                        std::string_view expected, std::uint64_t& bits) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > max)
            return json_fail(fmt::format("invalid value: integer `{}`, expected {}", v, expected));
        bits = v;
        return {};
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < min || (v >= 0 && static_cast<std::uint64_t>(v) > max)) {
            return json_fail(fmt::format("invalid value: integer `{}`, expected {}", v, expected));
        }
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
    if (!j.is_number()) return std::unexpected(json_invalid_type(j, expected));
    out = j.get<double>();
    return {};
}

JsonStatus read_bytes(const Json& j, std::vector<std::uint8_t>& out) {
    if (!j.is_array()) return std::unexpected(json_invalid_type(j, "a sequence"));
    out.clear();
    out.reserve(j.size());
    for (const auto& e : j) {
        std::uint64_t b = 0;
        if (auto st = read_integer(e, 0, 255, "u8", b); !st) return st;
        out.push_back(static_cast<std::uint8_t>(b));
    }
    return {};
}

std::expected<Fields, JsonError> Fields::open(const Json& j, std::string_view struct_name,
                                              std::size_t count) {
    if (j.is_array() && j.size() != count) {
        return std::unexpected(
            JsonError(fmt::format("invalid length {}, expected struct {} with {} elements",
                                  j.size(), struct_name, count)));
    }
    if (!j.is_object() && !j.is_array()) {
        return std::unexpected(json_invalid_type(j, fmt::format("struct {}", struct_name)));
    }
    Fields f;
    f.j_ = &j;
    return f;
}

const Json* Fields::at(std::size_t index, std::string_view key) const {
    if (j_->is_array()) return &(*j_)[index];
    const auto it = j_->find(key);
    return it == j_->end() ? nullptr : &*it;
}

JsonStatus missing(std::string_view key) {
    return json_fail(fmt::format("missing field `{}`", key));
}

JsonStatus check_array(const Json* j, std::string_view key) {
    if (!j) return missing(key);
    if (!j->is_array()) return at_key(std::unexpected(json_invalid_type(*j, "a sequence")), key);
    return {};
}

JsonStatus read_oneof(const Fields& f, std::size_t i, std::string_view key,
                      std::string_view type_name, std::span<const std::string_view> alternatives,
                      std::optional<std::size_t>& alt, const Json*& value) {
    alt.reset();
    const Json* j = f.at(i, key);
    if (!j || j->is_null()) return {};
    if (!j->is_object()) {
        return at_key(std::unexpected(json_invalid_type(*j, fmt::format("enum {}", type_name))),
                      key);
    }
    if (j->size() != 1) {
        return at_key(
            json_fail(fmt::format("invalid value: map of {} entries, expected enum {} as a map of "
                                  "one entry",
                                  j->size(), type_name)),
            key);
    }
    const auto& name = j->begin().key();
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        if (alternatives[k] == name) {
            alt = k;
            value = &j->begin().value();
            return {};
        }
    }
    std::string expected;
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        expected += (k ? ", `" : "`") + std::string(alternatives[k]) + "`";
    }
    return at_key(
        json_fail(fmt::format("unknown variant `{}`, expected one of {}", name, expected)), key);
}

}  // namespace json_field
}  // namespace vudo_google_proto
