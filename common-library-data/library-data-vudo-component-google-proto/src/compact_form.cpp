#include "vudo_google_proto/compact_form.hpp"

#include <fmt/format.h>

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
