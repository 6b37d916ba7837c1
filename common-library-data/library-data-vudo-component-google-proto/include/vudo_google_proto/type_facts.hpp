#pragma once
// Type identity texts of generated types and the declared values of generated enums.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vudo_google_proto {

// kStructName (the bare type name), kModulePath (the "::" path of the defining module),
// kSourcePath (the generated source's path and the declaration's line) and kFullTypeName
// (module path, "::" and the name). Messages carry them as static members; the generator
// specialises this template for enums and oneof types.
template <class T>
struct TypeFacts;

template <class T>
    requires requires { T::kFullTypeName; }
struct TypeFacts<T> {
    static constexpr std::string_view kStructName = T::kStructName;
    static constexpr std::string_view kModulePath = T::kModulePath;
    static constexpr std::string_view kSourcePath = T::kSourcePath;
    static constexpr std::string_view kFullTypeName = T::kFullTypeName;
};

struct EnumEntry {
    std::int32_t number;
    std::string_view name;  // as written in the schema
};

// Specialised by the generator for each enum: kEntries in declaration order.
template <class E>
struct EnumTraits;

template <class E>
std::optional<E> enum_from_i32(std::int32_t number) {
    for (const EnumEntry& e : EnumTraits<E>::kEntries) {
        if (e.number == number) return static_cast<E>(number);
    }
    return std::nullopt;
}

// The declared name, or empty for an undeclared number.
template <class E>
std::string_view enum_name(std::int32_t number) {
    for (const EnumEntry& e : EnumTraits<E>::kEntries) {
        if (e.number == number) return e.name;
    }
    return {};
}

// The stored number as the enum when declared, else the fallback. Every generated enum
// accessor calls it in its header, so it does not go through std::optional<E>.
template <class E>
E enum_or(std::int32_t number, E fallback) {
    for (const EnumEntry& e : EnumTraits<E>::kEntries) {
        if (e.number == number) return static_cast<E>(number);
    }
    return fallback;
}

// All declared values in declaration order.
template <class E>
    requires std::is_enum_v<E>
std::vector<E> default_enum_vector() {
    std::vector<E> out;
    for (const EnumEntry& e : EnumTraits<E>::kEntries) out.push_back(static_cast<E>(e.number));
    return out;
}

// A generated oneof type: a class that holds one of its alternatives and names itself V::Variant
// (oneof.hpp gives it the std::variant spellings).
template <class V>
concept OneofType = requires { typename V::Variant; } && std::is_base_of_v<typename V::Variant, V>;

// One value per oneof alternative, in declaration order, each holding its default.
template <OneofType V>
std::vector<V> default_enum_vector() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<V>{V(std::in_place_index<I>)...};
    }(std::make_index_sequence<std::variant_size_v<typename V::Variant>>());
}

}  // namespace vudo_google_proto
