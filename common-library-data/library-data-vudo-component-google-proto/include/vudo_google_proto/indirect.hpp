#pragma once
// A heap-held value with value semantics, for fields through which a message contains itself.

#include <memory>
#include <utility>

namespace vudo_google_proto {

template <class T>
class Indirect {
  public:
    Indirect() : p_(std::make_unique<T>()) {}
    Indirect(const T& v) : p_(std::make_unique<T>(v)) {}  // NOLINT(google-explicit-constructor)
    Indirect(T&& v) : p_(std::make_unique<T>(std::move(v))) {}  // NOLINT
    Indirect(const Indirect& o) : p_(std::make_unique<T>(*o.p_)) {}
    // A moved-from value holds a default value again, so it never dangles.
    Indirect(Indirect&& o) : p_(std::exchange(o.p_, std::make_unique<T>())) {}
    Indirect& operator=(const Indirect& o) {
        if (this != &o) *p_ = *o.p_;
        return *this;
    }
    Indirect& operator=(Indirect&& o) {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Indirect() = default;

    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }

    friend bool operator==(const Indirect& a, const Indirect& b) { return *a.p_ == *b.p_; }

  private:
    std::unique_ptr<T> p_;
};

template <class T>
struct IsIndirect : std::false_type {};
template <class T>
struct IsIndirect<Indirect<T>> : std::true_type {};

// The message behind a field value, whether held in place or indirectly.
template <class T>
T& deref(T& v) {
    return v;
}
template <class T>
const T& deref(const T& v) {
    return v;
}
template <class T>
T& deref(Indirect<T>& v) {
    return *v;
}
template <class T>
const T& deref(const Indirect<T>& v) {
    return *v;
}

}  // namespace vudo_google_proto
