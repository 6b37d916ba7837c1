#include "vudo_google_proto/compact_form.hpp"

#include <fmt/format.h>

#include <bit>

namespace vudo_google_proto {

namespace {

// Bound of a list whose elements take no bytes at all (messages without fields).
constexpr std::size_t kMaxEmptyElements = std::size_t{1} << 16;

}  // namespace

CompactStatus CompactReader::end_of_input() {
    return compact_fail("io error: unexpected end of file");
}

CompactStatus CompactReader::delimited(std::span<const std::uint8_t>& out) {
    std::uint64_t len = 0;
    if (auto st = fixed(len); !st) return st;
    if (len > remaining()) {
        return compact_fail(fmt::format(
            "io error: unexpected end of file: length {} with {} bytes left", len, remaining()));
    }
    out = data_.subspan(pos_, static_cast<std::size_t>(len));
    pos_ += static_cast<std::size_t>(len);
    return {};
}

CompactStatus CompactReader::count(std::size_t min_element_len, std::size_t& out) {
    std::uint64_t n = 0;
    if (auto st = fixed(n); !st) return st;
    const std::uint64_t limit =
        min_element_len == 0 ? kMaxEmptyElements : remaining() / min_element_len;
    if (n > limit) {
        return compact_fail(fmt::format(
            "io error: unexpected end of file: count {} with {} bytes left", n, remaining()));
    }
    out = static_cast<std::size_t>(n);
    return {};
}

CompactStatus CompactReader::tag(bool& present) {
    std::uint8_t t = 0;
    if (auto st = fixed(t); !st) return st;
    if (t > 1)
        return compact_fail(
            fmt::format("invalid value: integer `{}`, expected option tag 0 or 1", t));
    present = t == 1;
    return {};
}

namespace compact_field {

template <class V>
std::size_t len_one(const V& v) {
    if constexpr (std::is_arithmetic_v<V>) {
        return fixed_value_len<V>();
    } else {
        return 8 + v.size();
    }
}

template <class V>
void write_one(CompactWriter& w, const V& v) {
    if constexpr (std::is_same_v<V, bool>) {
        w.fixed<std::uint8_t>(v ? 1 : 0);
    } else if constexpr (std::is_floating_point_v<V>) {
        w.fixed(std::bit_cast<std::conditional_t<sizeof(V) == 4, std::uint32_t, std::uint64_t>>(v));
    } else if constexpr (std::is_integral_v<V>) {
        w.fixed(static_cast<std::make_unsigned_t<V>>(v));
    } else {
        w.fixed<std::uint64_t>(v.size());
        w.bytes(v.data(), v.size());
    }
}

template <class V>
CompactStatus read_one(CompactReader& r, V& v) {
    if constexpr (std::is_same_v<V, bool>) {
        std::uint8_t b = 0;
        if (auto st = r.fixed(b); !st) return st;
        if (b > 1)
            return compact_fail("invalid value: integer `" + std::to_string(b) +
                                "`, expected a boolean");
        v = b == 1;
        return {};
    } else if constexpr (std::is_floating_point_v<V>) {
        std::conditional_t<sizeof(V) == 4, std::uint32_t, std::uint64_t> bits = 0;
        if (auto st = r.fixed(bits); !st) return st;
        v = std::bit_cast<V>(bits);
        return {};
    } else if constexpr (std::is_integral_v<V>) {
        std::make_unsigned_t<V> bits = 0;
        if (auto st = r.fixed(bits); !st) return st;
        v = static_cast<V>(bits);
        return {};
    } else {
        std::span<const std::uint8_t> body;
        if (auto st = r.delimited(body); !st) return st;
        if constexpr (std::is_same_v<V, std::string>) {
            std::string text(reinterpret_cast<const char*>(body.data()), body.size());
            if (!is_valid_utf8(text))
                return compact_fail("invalid value: data is not UTF-8 encoded");
            v = std::move(text);
        } else {
            v.assign(body.begin(), body.end());
        }
        return {};
    }
}

template <class V>
std::size_t len_opt(const std::optional<V>& v) {
    return 1 + (v ? len_one(*v) : 0);
}
template <class V>
void write_opt(CompactWriter& w, const std::optional<V>& v) {
    w.fixed<std::uint8_t>(v ? 1 : 0);
    if (v) write_one(w, *v);
}
template <class V>
CompactStatus read_opt(CompactReader& r, std::optional<V>& v) {
    bool present = false;
    if (auto st = r.tag(present); !st) return st;
    if (!present) {
        v.reset();
        return {};
    }
    V value{};
    if (auto st = read_one(r, value); !st) return st;
    v = std::move(value);
    return {};
}

template <class V>
std::size_t len_rep(const std::vector<V>& v) {
    std::size_t n = 8;
    for (const auto& e : v) n += len_one(e);
    return n;
}
template <class V>
void write_rep(CompactWriter& w, const std::vector<V>& v) {
    w.fixed<std::uint64_t>(v.size());
    for (const auto& e : v) write_one(w, e);
}
template <class V>
CompactStatus read_rep(CompactReader& r, std::vector<V>& v) {
    std::size_t n = 0;
    if (auto st = r.count(fixed_value_len<V>(), n); !st) return st;
    v.clear();
    for (std::size_t i = 0; i < n; ++i) {
        V value{};
        if (auto st = read_one(r, value); !st) return st;
        v.push_back(std::move(value));
    }
    return {};
}

// The value types of the scalar kinds. The argument is a type, which parentheses would make an
// expression.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VUDO_COMPACT_SCALAR_FORMS(V)                                       \
    template std::size_t len_one<V>(const V&);                             \
    template void write_one<V>(CompactWriter&, const V&);                  \
    template CompactStatus read_one<V>(CompactReader&, V&);                \
    template std::size_t len_opt<V>(const std::optional<V>&);              \
    template void write_opt<V>(CompactWriter&, const std::optional<V>&);   \
    template CompactStatus read_opt<V>(CompactReader&, std::optional<V>&); \
    template std::size_t len_rep<V>(const std::vector<V>&);                \
    template void write_rep<V>(CompactWriter&, const std::vector<V>&);     \
    template CompactStatus read_rep<V>(CompactReader&, std::vector<V>&);
// NOLINTEND(bugprone-macro-parentheses)
VUDO_COMPACT_SCALAR_FORMS(bool)
VUDO_COMPACT_SCALAR_FORMS(std::int32_t)
VUDO_COMPACT_SCALAR_FORMS(std::int64_t)
VUDO_COMPACT_SCALAR_FORMS(std::uint32_t)
VUDO_COMPACT_SCALAR_FORMS(std::uint64_t)
VUDO_COMPACT_SCALAR_FORMS(float)
VUDO_COMPACT_SCALAR_FORMS(double)
VUDO_COMPACT_SCALAR_FORMS(std::string)
VUDO_COMPACT_SCALAR_FORMS(std::vector<std::uint8_t>)
#undef VUDO_COMPACT_SCALAR_FORMS

CompactStatus read_oneof_index(CompactReader& r, std::uint32_t alternatives,
                               std::optional<std::uint32_t>& index) {
    index.reset();
    bool present = false;
    if (auto st = r.tag(present); !st) return st;
    if (!present) return {};
    std::uint32_t i = 0;
    if (auto st = r.fixed(i); !st) return st;
    if (i >= alternatives) {
        return compact_fail(fmt::format(
            "invalid value: integer `{}`, expected variant index 0 <= i < {}", i, alternatives));
    }
    index = i;
    return {};
}

}  // namespace compact_field
}  // namespace vudo_google_proto
