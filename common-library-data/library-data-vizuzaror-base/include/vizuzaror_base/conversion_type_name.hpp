#pragma once
// The names by which conversion errors call their value types. A type names itself with
// struct_name() (its short name) and property_name() (its full name), as the generated types do;
// standard values get their usual names (String, u64, Vec<...>, Option<...>, BTreeMap<...>); any
// other type is named by its own identifier, without namespaces or template arguments.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vizuzaror_base::detail {

template <class T>
concept NamesItself = requires {
    { T::struct_name() } -> std::convertible_to<std::string_view>;
};

template <class T>
concept NamesItsPath = requires {
    { T::property_name() } -> std::convertible_to<std::string_view>;
};

template <class T, template <class...> class Template>
inline constexpr bool kIsInstanceOf = false;
template <template <class...> class Template, class... Args>
inline constexpr bool kIsInstanceOf<Template<Args...>, Template> = true;

// The compiler's spelling of T, e.g. "ns::Name".
template <class T>
constexpr std::string_view compiler_spelling() {
    const std::string_view text = __PRETTY_FUNCTION__;
    const std::size_t from = text.find("T = ") + 4;
    return text.substr(from, text.find_first_of(";]", from) - from);
}

// The identifier after the last "::" that stands outside angle brackets, without arguments.
constexpr std::string_view own_identifier(std::string_view spelling) {
    int brackets = 0;
    std::size_t start = 0;
    std::size_t end = spelling.size();
    for (std::size_t at = 0; at < spelling.size(); ++at) {
        const char c = spelling[at];
        if (c == '<' && brackets++ == 0) end = at;
        if (c == '>') --brackets;
        if (brackets == 0 && c == ':' && at + 1 < spelling.size() && spelling[at + 1] == ':') {
            start = at + 2;
            end = spelling.size();
        }
    }
    return spelling.substr(start, end - start);
}

// The type's name; the full one when `full` is set and the type has one.
template <class T>
std::string type_text_name(bool full) {
    if constexpr (NamesItsPath<T>) {
        if (full) return std::string(T::property_name());
    }
    if constexpr (NamesItself<T>) {
        return std::string(T::struct_name());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "String";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_integral_v<T>) {
        return (std::is_signed_v<T> ? "i" : "u") + std::to_string(sizeof(T) * 8);
    } else if constexpr (std::is_floating_point_v<T>) {
        return "f" + std::to_string(sizeof(T) * 8);
    } else if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
        return "Value";
    } else if constexpr (kIsInstanceOf<T, std::vector>) {
        return "Vec<" + type_text_name<typename T::value_type>(full) + ">";
    } else if constexpr (kIsInstanceOf<T, std::optional>) {
        return "Option<" + type_text_name<typename T::value_type>(full) + ">";
    } else if constexpr (kIsInstanceOf<T, std::map>) {
        return "BTreeMap<" + type_text_name<typename T::key_type>(full) + ", " +
               type_text_name<typename T::mapped_type>(full) + ">";
    } else {
        return std::string(own_identifier(compiler_spelling<T>()));
    }
}

}  // namespace vizuzaror_base::detail
