/*
 * Lets work on another thread settle a JavaScript promise. PromiseTask::create makes the promise
 * and a threadsafe function on the JavaScript thread; resolve and reject pack the outcome into a
 * heap Settlement and queue it; settle_on_js_thread then makes the JavaScript value and uses the
 * deferred. A non-null pending_ means that the promise is still to be settled: the first
 * settlement clears it, later ones do nothing, and a task destroyed or overwritten before that
 * rejects its promise.
 */
#include "node_object_field/promise_task.hpp"

#include <string_view>
#include <variant>

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

namespace {

struct Rejection {
    std::string text;
};

// One settlement on its way to the JavaScript thread.
struct Settlement {
    napi_deferred deferred = nullptr;
    std::variant<JsValueMaker, Rejection> outcome;
};

// An Error of code "GenericFailure" with the text; nothing when it cannot be made.
napi_value failure_error(napi_env env, std::string_view text) {
    napi_value code = nullptr;
    napi_value message = nullptr;
    napi_value error = nullptr;
    if (napi_create_string_utf8(env, PromiseTask::kFailureCode, NAPI_AUTO_LENGTH, &code) !=
            napi_ok ||
        napi_create_string_utf8(env, text.data(), text.size(), &message) != napi_ok ||
        napi_create_error(env, code, message, &error) != napi_ok)
        return nullptr;
    return error;
}

void reject_with_text(napi_env env, napi_deferred deferred, std::string_view text) {
    if (napi_value error = failure_error(env, text)) napi_reject_deferred(env, deferred, error);
}

// The reason of a maker that failed: the exception it left pending, else an Error with the text
// of the failed Node-API call.
napi_value failed_maker_reason(napi_env env) {
    // The text is copied before the pending check, since that call replaces the last error.
    const napi_extended_error_info* info = nullptr;
    std::string text = "Node-API call failed";
    if (napi_get_last_error_info(env, &info) == napi_ok && info && info->error_message)
        text = info->error_message;
    bool pending = false;
    napi_value exception = nullptr;
    // The exception is taken off the environment, not just read: napi_reject_deferred is refused
    // while one is pending.
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending &&
        napi_get_and_clear_last_exception(env, &exception) == napi_ok && exception)
        return exception;
    return failure_error(env, text);
}

// On the JavaScript thread (env null: the environment is ending, nothing is settled).
void settle_on_js_thread(napi_env env, napi_value, void*, void* data) {
    // Takes ownership before anything else, so the settlement is freed on the early return for a
    // null env too.
    std::unique_ptr<Settlement> settlement(static_cast<Settlement*>(data));
    if (!env) return;
    if (auto* rejection = std::get_if<Rejection>(&settlement->outcome)) {
        reject_with_text(env, settlement->deferred, rejection->text);
        return;
    }
    napi_value value = nullptr;
    // The maker runs here and not in resolve, because JavaScript values can be made only on this
    // thread. A null value counts as failure even with napi_ok.
    if (std::get<JsValueMaker>(settlement->outcome)(env, &value) != napi_ok || !value) {
        if (napi_value reason = failed_maker_reason(env))
            napi_reject_deferred(env, settlement->deferred, reason);
        return;
    }
    const napi_status status = napi_resolve_deferred(env, settlement->deferred, value);
    // Refused before it was used (an exception pending), the deferred is still there to reject;
    // any other failure has used it up.
    if (status == napi_pending_exception) {
        // The exception has to be cleared first, or the rejection would be refused for the same
        // reason as the resolution.
        napi_value ignored = nullptr;
        napi_get_and_clear_last_exception(env, &ignored);
        reject_with_text(env, settlement->deferred, PromiseTask::kResolveFailedText);
    }
}

}  // namespace

// What a task holds until it settles. The deferred is copied into the Settlement, so this can be
// freed while the settlement still waits in the queue.
struct PromiseTask::Pending {
    napi_deferred deferred = nullptr;
    napi_threadsafe_function tsfn = nullptr;

    void settle(std::variant<JsValueMaker, Rejection> outcome) {
        auto settlement = std::make_unique<Settlement>(Settlement{deferred, std::move(outcome)});
        // Once queued, the settlement belongs to settle_on_js_thread, so the unique_ptr lets go of
        // it; if queuing fails, the unique_ptr frees it here.
        if (napi_call_threadsafe_function(tsfn, settlement.get(), napi_tsfn_nonblocking) == napi_ok)
            (void)settlement.release();
        // Gives back the single thread count taken in create. What is already queued is still
        // delivered, but tsfn must not be used again, so settle may run only once.
        napi_release_threadsafe_function(tsfn, napi_tsfn_release);
    }
};

std::optional<PromiseTask> PromiseTask::create(napi_env env, napi_value* promise) {
    auto pending = std::make_unique<Pending>();
    napi_value name = nullptr;
    if (napi_create_promise(env, &pending->deferred, promise) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    // The 0 leaves the queue without a limit, so the nonblocking call in settle never finds it
    // full; the 1 is the thread count that settle releases.
    if (napi_create_string_utf8(env, "promise_task", NAPI_AUTO_LENGTH, &name) != napi_ok ||
        napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, nullptr, nullptr,
                                        nullptr, &settle_on_js_thread, &pending->tsfn) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    return PromiseTask(std::move(pending));
}

PromiseTask::PromiseTask(std::unique_ptr<Pending> pending) : pending_(std::move(pending)) {}
PromiseTask::PromiseTask(PromiseTask&&) noexcept = default;
PromiseTask& PromiseTask::operator=(PromiseTask&& other) noexcept {
    if (this != &other) {
        // The task being overwritten is rejected first, or its promise would stay unsettled. The
        // self-assignment test keeps a task from aborting itself.
        if (pending_) abort(std::nullopt);
        pending_ = std::move(other.pending_);
    }
    return *this;
}

// A moved-from or settled task has a null pending_ and passes through quietly.
PromiseTask::~PromiseTask() {
    if (pending_) abort(std::nullopt);
}

void PromiseTask::resolve(JsValueMaker make) {
    if (!pending_) return;
    pending_->settle(std::move(make));
    pending_.reset();
}

void PromiseTask::reject(std::string text) {
    if (!pending_) return;
    pending_->settle(Rejection{std::move(text)});
    pending_.reset();
}

void PromiseTask::abort(std::optional<std::string> text) {
    reject(text ? std::move(*text) : std::string(kPanicText));
}

// Rethrows to learn the type of what was thrown. An exception gives its what(), a string gives
// itself, and anything else, such as a thrown int, gives nothing, for which abort uses kPanicText.
std::optional<std::string> PromiseTask::abort_text(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return std::string(exception.what());
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text ? std::optional<std::string>(text) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace node_object_field
