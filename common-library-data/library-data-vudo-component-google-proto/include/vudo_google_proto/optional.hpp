#pragma once
// The holder of a message field or a oneof that may be absent: std::optional's spelling (has_value,
// *, ->, value, value_or, emplace, reset, std::nullopt) in one class per held type.
//
// Why not std::optional: libstdc++ builds each std::optional<T> from five class templates and a
// dozen triviality traits of T, all worked out wherever the struct that holds it is parsed. With
// some 350 message and oneof types held that way, that was a quarter of every compile that
// includes the envelope (about 6 CPU-s and 300 MB each). Scalars, strings and bytes keep
// std::optional: they are a handful of types, instantiated once per file.

#include <compare>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/values/type_name.hpp"

namespace vudo_google_proto {

template <class T>
class Optional {
    template <class U>
    static constexpr bool kFromValue =
        !std::is_same_v<std::remove_cvref_t<U>, Optional> &&
        !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> &&
        !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> && std::is_constructible_v<T, U>;

  public:
    using value_type = T;

    Optional() noexcept {}
    Optional(std::nullopt_t) noexcept {}  // NOLINT(google-explicit-constructor)
    // From a value T can be built from (a oneof from one of its alternatives). U defaults to T,
    // as std::optional's: `o = {}` then picks the move assignment from an empty Optional (it
    // empties o) instead of being ambiguous with a T.
    // kFromValue leaves Optional itself out, so the copy and move constructors stay in reach.
    template <class U = T>
        requires kFromValue<U>
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
    explicit(!std::is_convertible_v<U, T>) Optional(U&& v) {
        std::construct_at(&m_value, std::forward<U>(v));
        m_has = true;
    }
    template <class... Args>
    explicit Optional(std::in_place_t, Args&&... args) {
        std::construct_at(&m_value, std::forward<Args>(args)...);
        m_has = true;
    }
    Optional(const Optional& o) {
        if (o.m_has) {
            std::construct_at(&m_value, o.m_value);
            m_has = true;
        }
    }
    Optional(Optional&& o) noexcept(std::is_nothrow_move_constructible_v<T>) {
        if (o.m_has) {
            std::construct_at(&m_value, std::move(o.m_value));
            m_has = true;
        }
    }
    ~Optional() { reset(); }

    Optional& operator=(std::nullopt_t) noexcept {
        reset();
        return *this;
    }
    Optional& operator=(const Optional& o) {
        if (!o.m_has) {
            reset();
        } else if (m_has) {
            m_value = o.m_value;
        } else {
            emplace(o.m_value);
        }
        return *this;
    }
    Optional& operator=(Optional&& o) noexcept(
        std::is_nothrow_move_assignable_v<T>&& std::is_nothrow_move_constructible_v<T>) {
        if (!o.m_has) {
            reset();
        } else if (m_has) {
            m_value = std::move(o.m_value);
        } else {
            emplace(std::move(o.m_value));
        }
        return *this;
    }
    template <class U = T>
        requires kFromValue<U>
    Optional& operator=(U&& v) {
        if (m_has) {
            m_value = std::forward<U>(v);
        } else {
            emplace(std::forward<U>(v));
        }
        return *this;
    }

    template <class... Args>
    T& emplace(Args&&... args) {
        reset();
        std::construct_at(&m_value, std::forward<Args>(args)...);
        m_has = true;
        return m_value;
    }
    void reset() noexcept {
        if (m_has) {
            m_has = false;
            std::destroy_at(&m_value);
        }
    }

    bool has_value() const noexcept { return m_has; }
    explicit operator bool() const noexcept { return m_has; }

    T& operator*() & noexcept { return m_value; }
    const T& operator*() const& noexcept { return m_value; }
    T&& operator*() && noexcept { return std::move(m_value); }
    T* operator->() noexcept { return &m_value; }
    const T* operator->() const noexcept { return &m_value; }

    T& value() & {
        if (!m_has) throw std::bad_optional_access();
        return m_value;
    }
    const T& value() const& {
        if (!m_has) throw std::bad_optional_access();
        return m_value;
    }
    T&& value() && {
        if (!m_has) throw std::bad_optional_access();
        return std::move(m_value);
    }
    template <class U>
    T value_or(U&& fallback) const& {
        return m_has ? m_value : static_cast<T>(std::forward<U>(fallback));
    }

    friend bool operator==(const Optional& a, const Optional& b) {
        return a.m_has == b.m_has && (!a.m_has || a.m_value == b.m_value);
    }
    friend bool operator==(const Optional& a, std::nullopt_t) noexcept { return !a.m_has; }
    // Absent orders before present, as std::optional's ordering does.
    friend std::partial_ordering operator<=>(const Optional& a, const Optional& b) {
        if (a.m_has && b.m_has) return a.m_value <=> b.m_value;
        return a.m_has <=> b.m_has;
    }

  private:
    union {
        T m_value;
    };
    bool m_has = false;
};

}  // namespace vudo_google_proto

// Named as std::optional is ("core::option::Option<...>"), so error texts stay the same.
template <class T>
struct vizuzaror_base::TypeNameOf<vudo_google_proto::Optional<T>>
    : vizuzaror_base::TypeNameOf<std::optional<T>> {};
