#pragma once
// Generated oneof types: a closed choice of alternatives held in place, with the index of the one
// it holds. The generator writes each type's copies, moves, destruction and comparisons as one
// switch in the message's source, so that nothing instantiates machinery per alternative in the
// files that hold, copy or compare a message: a std::variant of N alternatives would instantiate
// O(N) helpers whose names each spell all N types, in every such file and in every binary's
// debug information.
//
// Code reads and writes them with the spellings of std::variant: std::get, std::get_if,
// std::holds_alternative, std::visit, std::variant_size and std::variant_alternative (the
// generator specialises the last two), index(), emplace and construction by std::in_place_index
// or from an alternative. The overloads below serve generated oneof types only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>

namespace vudo_google_proto {

// A generated oneof type: it counts its alternatives and is its own `Variant`.
template <class V>
concept GeneratedOneof = requires {
    { V::kAlternativeCount } -> std::convertible_to<std::size_t>;
    typename V::Variant;
} && std::is_same_v<typename V::Variant, V>;

// The position of alternative T in oneof type V, or the count of alternatives if T is none.
template <class T, class V>
inline constexpr std::size_t kOneofIndexOf = []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t at = sizeof...(I);
    ((std::is_same_v<T, std::variant_alternative_t<I, V>> ? (void)(at = I) : void()), ...);
    return at;
}(std::make_index_sequence<V::kAlternativeCount>());

// The alternative of oneof type V whose field number in the schema is N (each alternative's
// kFieldNumber; a held one's is field_number()), for code that names a command by its number.
template <std::uint32_t N, class V>
inline constexpr std::size_t kOneofIndexOfNumber = []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t at = sizeof...(I);
    ((std::variant_alternative_t<I, V>::kFieldNumber == N ? (void)(at = I) : void()), ...);
    return at;
}(std::make_index_sequence<V::kAlternativeCount>());
template <std::uint32_t N, class V>
    requires(kOneofIndexOfNumber<N, V> < V::kAlternativeCount)
using OneofAlternativeOfNumber = std::variant_alternative_t<kOneofIndexOfNumber<N, V>, V>;

// Unchecked access to the stored alternatives, for the generated code and the overloads below.
struct OneofAccess {
    // Alternative I of v, which must hold it, with v's constness and value category.
    template <std::size_t I, class V>
    static decltype(auto) at(V&& v) noexcept {
        using A = std::variant_alternative_t<I, std::remove_cvref_t<V>>;
        using P = std::conditional_t<std::is_const_v<std::remove_reference_t<V>>, const A, A>;
        P* p = std::launder(reinterpret_cast<P*>(v.m_storage));
        if constexpr (std::is_lvalue_reference_v<V>) {
            return static_cast<P&>(*p);
        } else {
            return static_cast<P&&>(*p);
        }
    }

    // Builds alternative I in the storage of v, which holds nothing.
    template <std::size_t I, class V, class... Args>
    static void construct(V& v, Args&&... args) {
        ::new (static_cast<void*>(v.m_storage))
            std::variant_alternative_t<I, V>(std::forward<Args>(args)...);
        v.m_index = static_cast<std::uint32_t>(I);
    }

    template <std::size_t I, class R, class F, class V>
    static R visit_at(F&& f, V&& v) {
        return std::invoke(std::forward<F>(f), at<I>(std::forward<V>(v)));
    }

    // Calls f with the held alternative, through one table of entries per (F, V).
    template <class F, class V, std::size_t... I>
    static decltype(auto) visit(F&& f, V&& v, std::index_sequence<I...>) {
        using R = std::invoke_result_t<F, decltype(at<0>(std::forward<V>(v)))>;
        using Entry = R (*)(F&&, V&&);
        static constexpr Entry kEntries[] = {&visit_at<I, R, F, V>...};
        return kEntries[v.index()](std::forward<F>(f), std::forward<V>(v));
    }
};

}  // namespace vudo_google_proto

namespace std {

// NOLINTBEGIN(cert-dcl58-cpp): the std::variant spellings, for generated oneof types only.
template <size_t I, class V>
    requires ::vudo_google_proto::GeneratedOneof<remove_cvref_t<V>>
decltype(auto) get(V&& v) {
    if (v.index() != I) throw bad_variant_access();
    return ::vudo_google_proto::OneofAccess::at<I>(std::forward<V>(v));
}

template <class T, class V>
    requires ::vudo_google_proto::GeneratedOneof<remove_cvref_t<V>>
decltype(auto) get(V&& v) {
    constexpr size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, remove_cvref_t<V>>;
    static_assert(kIndex < remove_cvref_t<V>::kAlternativeCount, "not an alternative");
    return std::get<kIndex>(std::forward<V>(v));
}

template <size_t I, class V>
    requires ::vudo_google_proto::GeneratedOneof<remove_cv_t<V>>
add_pointer_t<variant_alternative_t<I, V>> get_if(V* v) noexcept {
    if (v == nullptr || v->index() != I) return nullptr;
    return &::vudo_google_proto::OneofAccess::at<I>(*v);
}

template <class T, class V>
    requires ::vudo_google_proto::GeneratedOneof<remove_cv_t<V>>
auto get_if(V* v) noexcept {
    constexpr size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, remove_cv_t<V>>;
    static_assert(kIndex < remove_cv_t<V>::kAlternativeCount, "not an alternative");
    return std::get_if<kIndex>(v);
}

template <class T, class V>
    requires ::vudo_google_proto::GeneratedOneof<V>
bool holds_alternative(const V& v) noexcept {
    constexpr size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, V>;
    static_assert(kIndex < V::kAlternativeCount, "not an alternative");
    return v.index() == kIndex;
}

template <class F, class V>
    requires ::vudo_google_proto::GeneratedOneof<remove_cvref_t<V>>
decltype(auto) visit(F&& f, V&& v) {
    return ::vudo_google_proto::OneofAccess::visit(
        std::forward<F>(f), std::forward<V>(v),
        make_index_sequence<remove_cvref_t<V>::kAlternativeCount>());
}
// NOLINTEND(cert-dcl58-cpp)

}  // namespace std
