#pragma once
// Short names of matrix element types, as error and debug texts spell them.

#include <cstdint>
#include <string_view>

namespace radeviva_base {

// A further element type (such as a pixel) names itself with an ElementTypeName of its own.
template <class T>
struct ElementTypeName;

template <>
struct ElementTypeName<double> {
    static constexpr std::string_view value = "f64";
};

template <>
struct ElementTypeName<std::int64_t> {
    static constexpr std::string_view value = "i64";
};

template <>
struct ElementTypeName<std::uint64_t> {
    static constexpr std::string_view value = "u64";
};

template <>
struct ElementTypeName<std::uint32_t> {
    static constexpr std::string_view value = "u32";
};

}  // namespace radeviva_base
