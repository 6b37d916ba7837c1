#pragma once
// The representation behind every reference: a counted object of one kind, entered in the
// process's table of live values at its creation and taken out at its last release, so that a
// reference handed to a call is looked up there and never dereferenced on trust.

#include <atomic>

#include "core_foundation_lite/cf_base.h"

namespace cf_lite {

enum TypeId : CFTypeID {
    kStringType = 1,
    kNumberType,
    kBooleanType,
    kUrlType,
    kUuidType,
    kDataType,
    kArrayType,
    kDictionaryType,
    kBundleType,
    kErrorType,
};

class Object {
  public:
    Object(CFTypeID type, bool constant) : type_(type), constant_(constant) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    CFTypeID type() const { return type_; }
    // Constants are never counted nor freed.
    bool constant() const { return constant_; }
    // `other` is of the same kind.
    virtual bool equals(const Object& other) const = 0;
    virtual CFHashCode hash() const = 0;

    void retain() const;
    // Adds a reference unless the count already reached 0 (the object is being freed).
    bool retain_if_alive() const;
    void release() const;
    CFIndex count() const;

  protected:
    // Runs at the last release, before the object leaves the live table.
    virtual void last_release() const {}

  private:
    const CFTypeID type_;
    const bool constant_;
    mutable std::atomic<CFIndex> count_{1};
};

// Enters a new object (count 1) in the live table; answers it, or nullptr for nullptr.
const Object* publish(const Object* object);

// The live object of the reference, or nullptr.
const Object* lookup(CFTypeRef ref);

template <class T>
const T* lookup_as(CFTypeRef ref) {
    const Object* object = lookup(ref);
    return object && object->type() == T::kType ? static_cast<const T*>(object) : nullptr;
}

}  // namespace cf_lite
