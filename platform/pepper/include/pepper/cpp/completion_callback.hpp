#pragma once
// Completion callbacks and the factory that binds them to an object's methods. A factory's
// callbacks do nothing once the factory is gone (or cancelled), so an object that owns its
// factory can never be called back after its destruction; the callback's memory is freed when
// it runs, whatever it does.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "pepper/pepper_abi.h"

namespace pp {

class CompletionCallback {
  public:
    // A blocking callback (no function).
    CompletionCallback() : callback_{nullptr, nullptr, PP_COMPLETIONCALLBACK_FLAG_NONE} {}
    CompletionCallback(PP_CompletionCallback_Func func, void* user_data,
                       std::int32_t flags = PP_COMPLETIONCALLBACK_FLAG_NONE)
        : callback_{func, user_data, flags} {}

    bool IsOptional() const {
        return callback_.func == nullptr ||
               (callback_.flags & PP_COMPLETIONCALLBACK_FLAG_OPTIONAL) != 0;
    }
    const PP_CompletionCallback& pp_completion_callback() const { return callback_; }

    // The answer of a call that could not reach the browser: a required callback still runs
    // later with `result` (through the core's CallOnMainThread) and the call answers
    // PP_OK_COMPLETIONPENDING; any other callback answers `result` at once.
    std::int32_t MayForce(std::int32_t result) const;

  private:
    PP_CompletionCallback callback_;
};

// Callbacks that may be made and cancelled on any thread: the factory's back pointer is
// guarded by a lock and counted atomically.
struct ThreadSafeThreadTraits {
    class RefCount {
      public:
        std::int32_t AddRef() { return count_.fetch_add(1) + 1; }
        std::int32_t Release() { return count_.fetch_sub(1) - 1; }

      private:
        std::atomic<std::int32_t> count_{0};
    };
    using Lock = std::mutex;
    using AutoLock = std::lock_guard<std::mutex>;
};

template <typename T, typename ThreadTraits = ThreadSafeThreadTraits>
class CompletionCallbackFactory {
  public:
    explicit CompletionCallbackFactory(T* object = nullptr) : back_(new BackPointer(this)) {
        object_ = object;
    }
    ~CompletionCallbackFactory() { back_->DropFactory(); }
    CompletionCallbackFactory(const CompletionCallbackFactory&) = delete;
    CompletionCallbackFactory& operator=(const CompletionCallbackFactory&) = delete;

    // Every callback made so far does nothing when it runs.
    void CancelAll() {
        back_->DropFactory();
        back_ = new BackPointer(this);
    }
    void Initialize(T* object) { object_ = object; }
    T* GetObject() const { return object_; }

    // A required callback that calls (object->*method)(result).
    template <typename Method>
    CompletionCallback NewCallback(Method method) {
        return New(method, PP_COMPLETIONCALLBACK_FLAG_NONE);
    }
    template <typename Method>
    CompletionCallback NewOptionalCallback(Method method) {
        return New(method, PP_COMPLETIONCALLBACK_FLAG_OPTIONAL);
    }

  private:
    // Shared by the factory and its pending callbacks; the last of them frees it.
    class BackPointer {
      public:
        explicit BackPointer(CompletionCallbackFactory* factory) : factory_(factory) {
            count_.AddRef();
        }
        void AddRef() { count_.AddRef(); }
        void Release() {
            if (count_.Release() == 0) delete this;
        }
        void DropFactory() {
            {
                typename ThreadTraits::AutoLock hold(lock_);
                factory_ = nullptr;
            }
            Release();
        }
        T* GetObject() {
            typename ThreadTraits::AutoLock hold(lock_);
            return factory_ ? factory_->object_ : nullptr;
        }

      private:
        typename ThreadTraits::Lock lock_;
        typename ThreadTraits::RefCount count_;
        CompletionCallbackFactory* factory_;
    };

    template <typename Method>
    struct CallbackData {
        BackPointer* back;
        Method method;

        static void Thunk(void* user_data, std::int32_t result) {
            auto* data = static_cast<CallbackData*>(user_data);
            if (T* object = data->back->GetObject()) (object->*(data->method))(result);
            data->back->Release();
            delete data;
        }
    };

    template <typename Method>
    CompletionCallback New(Method method, std::int32_t flags) {
        back_->AddRef();
        auto* data = new CallbackData<Method>{back_, method};
        return CompletionCallback(&CallbackData<Method>::Thunk, data, flags);
    }

    BackPointer* back_;
    T* object_ = nullptr;
};

}  // namespace pp
