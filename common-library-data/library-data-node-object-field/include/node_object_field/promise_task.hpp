#pragma once
// The promise of a JavaScript call whose work runs on the add-on's runtime. The call makes the
// promise, its deferred and a thread-safe function on the JavaScript thread and returns the
// promise at once; the work, on any thread, settles it once: the settlement is queued through the
// thread-safe function (call, then release) and the JavaScript value is made and the promise
// settled on the JavaScript thread, so no JavaScript value is touched elsewhere. Once released,
// the thread-safe function no longer keeps node's event loop alive.
//
// Settlements: a value (made by a maker on the JavaScript thread; a maker that fails rejects with
// its Node-API error or the exception it left, a failed resolve with "Resolve deferred value
// failed"); a failure, rejecting with an Error of code "GenericFailure" and its text; an abnormal
// end of the work, rejecting the same way with its plain text or else "Panic in async function".
// A task dropped unsettled ends abnormally.

#include <node_api.h>

#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "node_object_field/addon_runtime.hpp"

namespace node_object_field {

// Makes the promise's value on the JavaScript thread: the value, or nullptr with the error of the
// step that failed pending (the convention of js_values.hpp and the builders).
using JsValueMaker = std::move_only_function<napi_value(napi_env)>;

class PromiseTask {
  public:
    static constexpr const char* kFailureCode = "GenericFailure";
    static constexpr const char* kPanicText = "Panic in async function";
    static constexpr const char* kResolveFailedText = "Resolve deferred value failed";

    // On the JavaScript thread: a new promise in `promise` and the task that settles it; nothing,
    // with the Node-API error pending, when the promise or its thread-safe function cannot be
    // made.
    static std::optional<PromiseTask> create(napi_env env, napi_value* promise);

    PromiseTask(PromiseTask&&) noexcept;
    PromiseTask& operator=(PromiseTask&&) noexcept;
    ~PromiseTask();

    // From any thread; the first settlement counts, later ones do nothing.
    void resolve(JsValueMaker make);
    void reject(std::string text);
    // The work ended abnormally: with its text, or without one ("Panic in async function").
    void abort(std::optional<std::string> text);
    // The text of an exception that ended work: a standard exception's message, a thrown string;
    // nothing for anything else.
    static std::optional<std::string> abort_text(std::exception_ptr error);

  private:
    struct Pending;
    explicit PromiseTask(std::unique_ptr<Pending> pending);
    std::unique_ptr<Pending> pending_;
};

// Settles the task with the result: a value made into JavaScript by `to_js(env, T&&)` (a value,
// or nullptr with its error pending) on the JavaScript thread, or the error text.
template <class T, class ToJs>
void settle_with(PromiseTask& task, std::expected<T, std::string> result, ToJs to_js) {
    if (!result) {
        task.reject(std::move(result.error()));
        return;
    }
    task.resolve([value = std::move(*result), to_js = std::move(to_js)](napi_env env) mutable {
        return to_js(env, std::move(value));
    });
}

// Runs `work()`, which gives a std::expected<T, std::string>, on a worker of the add-on's runtime
// (or, `blocking`, on its pool for blocking work) and returns the promise it settles through
// `settle_with`; an exception that the work lets out is its abnormal end. Nothing (nullptr), with
// the Node-API error pending, when the promise cannot be made.
template <class Work, class ToJs>
napi_value spawn_promise(napi_env env, bool blocking, Work work, ToJs to_js) {
    napi_value promise = nullptr;
    std::optional<PromiseTask> task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    AddonRuntime::Work job = [task = std::move(*task), work = std::move(work),
                              to_js = std::move(to_js)]() mutable {
        try {
            settle_with(task, work(), std::move(to_js));
        } catch (...) {
            task.abort(PromiseTask::abort_text(std::current_exception()));
        }
    };
    // A job that no thread takes is dropped, and its task with it: the promise ends abnormally.
    AddonRuntime& runtime = AddonRuntime::of_addon();
    if (blocking)
        runtime.spawn_blocking(std::move(job));
    else
        runtime.spawn(std::move(job));
    return promise;
}

}  // namespace node_object_field
