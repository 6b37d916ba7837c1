#pragma once
// Payload selection by type, on every choice whose alternatives each hold one payload in a
// member `value` (a generated oneof, a command wrapper):
//   from_data_field_value<V>(payload)  the choice V set to the first alternative, in declaration
//                                      order, whose payload is of the payload's type, holding a
//                                      copy;
//   to_data_field_value<T>(choice)     a copy of the held payload when the held alternative's
//                                      payload is a T.
// The choice is made at build time: working out short type names per alternative on every call
// cost more than the rest of a served request, so short names (the last "::" segment of the
// design's full type names) only name the types in the error texts. to_data_field_value only
// compiles for a T that is a payload type of the choice, so a type of another module that merely
// shares a short name is refused at build time.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/type_name.hpp"
#include "vudo_google_proto/oneof.hpp"
#include "vudo_google_proto/type_facts.hpp"
#include "vudo_proto_helpers/generated_type_names.hpp"

namespace vudo_proto_helpers {

template <class V>
concept ValueChoice =
    requires { typename V::Variant; } && std::is_base_of_v<typename V::Variant, V>;

// The payload type of alternative I of the choice.
template <ValueChoice V, std::size_t I>
using ChoicePayload = decltype(std::variant_alternative_t<I, typename V::Variant>::value);

// The position of the first alternative of the choice whose payload is T, or the choice's size.
template <ValueChoice V, class T>
inline constexpr std::size_t kFirstPayloadIndex = []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t found = sizeof...(I);
    (void)((std::is_same_v<T, ChoicePayload<V, I>> && (found = I, true)) || ...);
    return found;
}(std::make_index_sequence<std::variant_size_v<typename V::Variant>>());

template <class T, ValueChoice V>
inline constexpr bool kIsChoicePayload =
    kFirstPayloadIndex<V, T> < std::variant_size_v<typename V::Variant>;

template <class T>
std::string short_type_name() {
    return vizuzaror_base::BaseString0Method::s_p_0_last_type(vizuzaror_base::full_type_name<T>());
}

// The position of the choice's declaration: its short source path and line.
template <ValueChoice V>
std::string choice_position() {
    return vizuzaror_base::short_file_path(::vudo_google_proto::TypeFacts<V>::kSourcePath);
}

template <ValueChoice V, class T>
vizuzaror_base::CrateResult<V> from_data_field_value(const T& payload) {
    if constexpr (kIsChoicePayload<T, V>) {
        constexpr std::size_t kIndex = kFirstPayloadIndex<V, T>;
        V out(std::in_place_index<kIndex>);
        std::get<kIndex>(out).value = payload;
        return out;
    } else {
        return std::unexpected(vizuzaror_base::CrateError::from_str(
            choice_position<V>() + ", " + short_type_name<T>() +
            ", from_data_field_value not support yet"));
    }
}

template <class T, ValueChoice V>
    requires kIsChoicePayload<T, V>
vizuzaror_base::CrateResult<T> to_data_field_value(const V& choice) {
    std::optional<T> out;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)(([&] {
                   if constexpr (std::is_same_v<T, ChoicePayload<V, I>>) {
                       if (choice.index() != I) return false;
                       out.emplace(std::get<I>(choice).value);
                       return true;
                   } else {
                       return false;
                   }
               }()) ||
               ...);
    }(std::make_index_sequence<std::variant_size_v<typename V::Variant>>());
    if (out) return *std::move(out);
    return std::unexpected(vizuzaror_base::CrateError::from_str(
        choice_position<V>() + ", target type: " + short_type_name<T>() +
        ", to_data_field_value not support yet, source type: " + short_type_name<V>()));
}

}  // namespace vudo_proto_helpers
