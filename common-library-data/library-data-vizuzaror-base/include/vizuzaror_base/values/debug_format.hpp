#pragma once
// The debug forms in which diagnostics print values: a one-line compact form and a multi-line
// pretty form. A record is its name and its fields (`Name { a: 1 }`, or one field per line
// indented by four spaces), a tuple its name and its values in parentheses, a list its entries
// in square brackets, a map its pairs in braces; texts are quoted with backslash escapes.
//
// A type takes part through `DebugOf<T>`: by default a member `std::string debug_text(bool
// pretty) const` (as `CrateError` has); numbers, texts, optional values, vectors, maps and the
// unit value have their forms here.

#include <concepts>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vizuzaror_base {

template <class T>
struct DebugOf {
    static std::string text(const T& value, bool pretty) { return value.debug_text(pretty); }
};

template <class T>
std::string debug_text(const T& value, bool pretty) {
    return DebugOf<T>::text(value, pretty);
}

// The text in double quotes. '"', '\\', tab, line feed, carriage return and NUL are escaped
// with a backslash, other control, format, separator (except the space), unassigned and
// private-use characters and combining marks as \u{hex}; bytes that are not UTF-8 as \xHH.
std::string debug_quoted(std::string_view text);

// A floating-point number as the design prints it: the shortest text that reads back to the
// same value, with ".0" on whole numbers, exponent form below 1e-4 and from 1e16 on ("1e16",
// "1.5e-5"), and "NaN", "inf", "-inf".
std::string debug_float(double value);
std::string debug_float(float value);

class DebugStruct {
  public:
    DebugStruct(std::string_view name, bool pretty);
    // A field whose value is already rendered in this builder's form.
    DebugStruct& field_raw(std::string_view name, std::string_view rendered);
    template <class T>
    DebugStruct& field(std::string_view name, const T& value) {
        return field_raw(name, debug_text(value, pretty_));
    }
    // The record; without fields its bare name.
    std::string finish() const;
    // The record with a closing "..": "Name { .. }" without fields.
    std::string finish_non_exhaustive() const;

  private:
    std::string out_;
    bool pretty_;
    bool has_fields_ = false;
};

class DebugTuple {
  public:
    // An empty name gives a plain tuple: "(1,)", "(1, 2)".
    DebugTuple(std::string_view name, bool pretty);
    DebugTuple& field_raw(std::string_view rendered);
    template <class T>
    DebugTuple& field(const T& value) {
        return field_raw(debug_text(value, pretty_));
    }
    // The tuple; without fields its bare name.
    std::string finish() const;

  private:
    std::string out_;
    bool pretty_;
    bool empty_name_;
    std::size_t fields_ = 0;
};

class DebugList {
  public:
    explicit DebugList(bool pretty);
    DebugList& entry_raw(std::string_view rendered);
    template <class T>
    DebugList& entry(const T& value) {
        return entry_raw(debug_text(value, pretty_));
    }
    // "[]" without entries.
    std::string finish() const;

  private:
    std::string out_ = "[";
    bool pretty_;
    bool has_entries_ = false;
};

class DebugMap {
  public:
    explicit DebugMap(bool pretty);
    DebugMap& entry_raw(std::string_view key, std::string_view value);
    template <class K, class V>
    DebugMap& entry(const K& key, const V& value) {
        return entry_raw(debug_text(key, pretty_), debug_text(value, pretty_));
    }
    // "{}" without entries.
    std::string finish() const;

  private:
    std::string out_ = "{";
    bool pretty_;
    bool has_entries_ = false;
};

template <>
struct DebugOf<bool> {
    static std::string text(bool value, bool) { return value ? "true" : "false"; }
};

// A character has no debug form of its own: write it as a text or as a number type.
template <>
struct DebugOf<char>;

template <std::integral T>
struct DebugOf<T> {
    static std::string text(T value, bool) { return std::to_string(value); }
};

template <std::floating_point T>
struct DebugOf<T> {
    static std::string text(T value, bool) { return debug_float(value); }
};

template <>
struct DebugOf<std::string_view> {
    static std::string text(std::string_view value, bool) { return debug_quoted(value); }
};

template <>
struct DebugOf<std::string> {
    static std::string text(const std::string& value, bool) { return debug_quoted(value); }
};

template <std::size_t N>
struct DebugOf<char[N]> {
    static std::string text(const char (&value)[N], bool) {
        return debug_quoted(std::string_view(value, N ? N - 1 : 0));
    }
};

// The unit value.
template <>
struct DebugOf<std::monostate> {
    static std::string text(std::monostate, bool) { return "()"; }
};

template <class T>
struct DebugOf<std::optional<T>> {
    static std::string text(const std::optional<T>& value, bool pretty) {
        if (!value) return "None";
        return DebugTuple("Some", pretty).field(*value).finish();
    }
};

template <class T, class A>
struct DebugOf<std::vector<T, A>> {
    static std::string text(const std::vector<T, A>& value, bool pretty) {
        DebugList list(pretty);
        for (const auto& e : value) list.entry(e);
        return list.finish();
    }
};

template <class K, class V, class C, class A>
struct DebugOf<std::map<K, V, C, A>> {
    static std::string text(const std::map<K, V, C, A>& value, bool pretty) {
        DebugMap map(pretty);
        for (const auto& [k, v] : value) map.entry(k, v);
        return map.finish();
    }
};

}  // namespace vizuzaror_base
