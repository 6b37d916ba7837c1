#pragma once
// The SDK's common ground: the export mark, the result codes (calls answer 0 or a negative code),
// the interface ids of queryInterface, an optional value that knows whether it was set, and the
// holder that releases a queried interface.

#include <cstdint>
#include <utility>

#define VIDOZ_SDK_API __attribute__((visibility("default")))

namespace vidoz {

using uid_t = std::uint32_t;
using video_track_id_t = std::uint32_t;

// Calls answer the negated value.
enum ERROR_CODE_TYPE : std::int32_t {
    ERR_OK = 0,
    ERR_FAILED = 1,
    ERR_INVALID_ARGUMENT = 2,
    ERR_NOT_READY = 3,
    ERR_NOT_SUPPORTED = 4,
    ERR_REFUSED = 5,
    ERR_NOT_INITIALIZED = 7,
    ERR_JOIN_CHANNEL_REJECTED = 17,
    ERR_LEAVE_CHANNEL_REJECTED = 18,
    ERR_INVALID_APP_ID = 101,
    ERR_INVALID_CHANNEL_NAME = 102,
};

enum INTERFACE_ID_TYPE : std::int32_t {
    VIDOZ_IID_AUDIO_DEVICE_MANAGER = 1,
    VIDOZ_IID_VIDEO_DEVICE_MANAGER = 2,
    VIDOZ_IID_PARAMETER_ENGINE = 3,
    VIDOZ_IID_MEDIA_ENGINE = 4,
};

// Every interface handed out by queryInterface ends with release().
class IInterface {
  public:
    virtual void release() = 0;

  protected:
    virtual ~IInterface() = default;
};

// A member that is either unset or holds a value: unset members are left to the engine.
template <class T>
class Optional {
  public:
    Optional() = default;
    Optional(const T& value) : value_(value), set_(true) {}  // NOLINT: assigned like a value
    Optional& operator=(const T& value) {
        value_ = value;
        set_ = true;
        return *this;
    }
    bool has_value() const { return set_; }
    const T& value() const { return value_; }
    void reset() { set_ = false; }

  private:
    T value_{};
    bool set_ = false;
};

namespace rtc {
class IRtcEngine;
}

namespace util {

// Holds one queried interface and releases it when replaced or dropped.
template <class T>
class AutoPtr {
  public:
    AutoPtr() = default;
    explicit AutoPtr(T* pointer) : pointer_(pointer) {}
    ~AutoPtr() { reset(); }
    AutoPtr(const AutoPtr&) = delete;
    AutoPtr& operator=(const AutoPtr&) = delete;

    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void reset(T* pointer = nullptr) {
        if (pointer_ && pointer_ != pointer) pointer_->release();
        pointer_ = pointer;
    }

    // Asks the engine for the interface; the holder keeps what it had when the query fails.
    template <class Engine>
    bool queryInterface(Engine* engine, INTERFACE_ID_TYPE iid) {
        void* found = nullptr;
        if (!engine || engine->queryInterface(iid, &found) != 0 || !found) return false;
        reset(static_cast<T*>(found));
        return true;
    }

  private:
    T* pointer_ = nullptr;
};

}  // namespace util
}  // namespace vidoz
