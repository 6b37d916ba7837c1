/*
 * Moves audio frames from the relay's threads to a JavaScript function by passing ownership along.
 * A record belongs to the receiving callback until it is queued, then to deliver, which frees it.
 * A wrapper belongs to replace_current until its thread-safe function takes it over, and finalize
 * deletes it. The slot only points at a wrapper and does not own it, so the slot must be emptied
 * or refilled before the wrapper's thread-safe function is released.
 */
#include "verez_addon/node_async_closure_wrapper.hpp"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <utility>

#include "node_object_field/pending_error.hpp"
#include "verez_addon/audio_frame_record.hpp"
#include "verez_addon/node_verez_logger.hpp"

namespace verez_addon {

// Held for reading the slot and also for queueing on the wrapper found there. Without that,
// another thread could release the wrapper between the two steps.
std::mutex NodeAsyncClosureWrapper::global_mutex;
NodeAsyncClosureWrapper* NodeAsyncClosureWrapper::global_pointer = nullptr;

bool NodeAsyncClosureWrapper::replace_current(napi_env env, napi_value function) {
    // The wrapper's address is handed to Node as finaliser data, context and hook argument, so it
    // has to be a heap object that never moves.
    auto made = std::make_unique<NodeAsyncClosureWrapper>();
    napi_value name = nullptr;
    // One initial thread: the single release when the wrapper leaves the slot lets the
    // thread-safe function end once its queue is delivered.
    const bool built = napi_create_reference(env, function, 1, &made->m_closure_ref) == napi_ok &&
                       napi_create_string_utf8(env, "", 0, &name) == napi_ok &&
                       napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1,
                                                       made.get(), finalize, made.get(), deliver,
                                                       &made->m_thread_safe_closure) == napi_ok &&
                       napi_add_env_cleanup_hook(env, environment_ended, made.get()) == napi_ok;
    if (!built) {
        // Comes before the clean-up, because a further Node-API call can overwrite the last error
        // it reports.
        node_object_field::throw_last_error(env);
        if (made->m_thread_safe_closure) {
            // The finaliser, run once the function has ended, drops the reference and the wrapper;
            // it has no clean-up hook to remove.
            napi_release_threadsafe_function(made->m_thread_safe_closure, napi_tsfn_abort);
            // Makes finalize skip the removal of a hook that was never added. The finaliser runs
            // later on this same JavaScript thread, so setting the flag after the release is still
            // in time.
            made->m_environment_ended = true;
            (void)made.release();
        } else if (made->m_closure_ref) {
            // Only the reference exists in this case, so no finaliser will come: it is deleted
            // here, and the unique pointer frees the wrapper on return.
            napi_delete_reference(env, made->m_closure_ref);
        }
        std::lock_guard lock(global_mutex);
        if (NodeAsyncClosureWrapper* old = std::exchange(global_pointer, nullptr))
            old->release_left_slot();
        return false;
    }
    // From the exchange on, the new wrapper is left to its finaliser. The old one is released
    // under the same lock, so no relay thread can be queueing on it at that moment.
    std::lock_guard lock(global_mutex);
    if (NodeAsyncClosureWrapper* old = std::exchange(global_pointer, made.release()))
        old->release_left_slot();
    return true;
}

// Must run once per wrapper, as the thread-safe function was made with a thread count of one. The
// release mode, unlike abort, lets queued records still be delivered.
void NodeAsyncClosureWrapper::release_left_slot() {
    const napi_status status =
        napi_release_threadsafe_function(m_thread_safe_closure, napi_tsfn_release);
    if (status != napi_ok)
        NodeVerezLogger::print_verez_node_log_string_error(
            fmt::format("thread safe closure release err: {}", static_cast<int>(status)));
}

std::int32_t NodeAsyncClosureWrapper::m_receive_audio_data_closure(
    const std::uint8_t* user_ident, std::size_t user_ident_len, const std::uint8_t* audio,
    std::size_t audio_len, std::uint32_t sample_rate, std::size_t samples_per_channel,
    std::size_t bytes_per_sample, std::size_t channel_count, std::int64_t render_time_ms,
    std::int64_t presentation_time_ms, std::size_t track_count, std::uint32_t rtp_time_stamp) {
    // Keeps exceptions from running into the relay's code that called this function.
    try {
        std::unique_lock lock(global_mutex);
        if (!global_pointer) {
            // Unlocks first so that logging does not hold up other relay threads or a replacement.
            lock.unlock();
            NodeVerezLogger::print_verez_node_log_string_error(
                "NodeAsyncClosureWrapper::global_pointer null");
            return -76;
        }
        auto record = std::make_unique<AudioFrameRecord>();
        record->copy_bytes(user_ident, user_ident_len, audio, audio_len);
        record->m_sample_rate = sample_rate;
        record->m_sample_count_one_channel_this_frame = samples_per_channel;
        record->m_byte_count_one_sample_only_2 = bytes_per_sample;
        record->m_channel_count = channel_count;
        record->m_render_time_stamp_milli_sec = render_time_ms;
        record->m_presentation_milli_sec = presentation_time_ms;
        record->m_audio_track_count = track_count;
        record->m_rtp_time_stamp = rtp_time_stamp;
        // The queue is unbounded: a blocking call returns once the record is queued.
        const napi_status status = napi_call_threadsafe_function(
            global_pointer->m_thread_safe_closure, record.get(), napi_tsfn_blocking);
        lock.unlock();
        // Once queued, the record may already have been freed by deliver on the JavaScript thread;
        // release() only forgets the pointer and does not touch the record. When queueing failed,
        // the unique pointer still owns the record and frees it.
        if (status == napi_ok)
            (void)record.release();
        else
            NodeVerezLogger::print_verez_node_log_string_error(
                fmt::format("blocking_call err: {}", static_cast<int>(status)));
    } catch (const std::exception&) {
        // Only memory can run out here; the frame is then dropped.
    }
    // A frame dropped for lack of memory ends here too, so -76 tells the relay of an empty slot
    // and of nothing else.
    return 0;
}

void NodeAsyncClosureWrapper::deliver(napi_env env, napi_value, void* context, void* data) {
    // Takes the record over before any test, so every return below frees it.
    const std::unique_ptr<AudioFrameRecord> record(static_cast<AudioFrameRecord*>(data));
    if (!env) return;
    const auto* self = static_cast<const NodeAsyncClosureWrapper*>(context);
    napi_value function = nullptr;
    napi_value receiver = nullptr;
    if (napi_get_reference_value(env, self->m_closure_ref, &function) != napi_ok ||
        napi_get_undefined(env, &receiver) != napi_ok) {
        node_object_field::throw_last_error(env);
        return;
    }
    napi_value frame = record->to_object(env);
    if (!frame) return;
    // An exception of the receiver stays pending for Node: uncaught under the enforcing policy,
    // a warning under Node-API 8's default.
    napi_call_function(env, receiver, function, 1, &frame, nullptr);
}

void NodeAsyncClosureWrapper::finalize(napi_env env, void* data, void*) {
    const std::unique_ptr<NodeAsyncClosureWrapper> self(
        static_cast<NodeAsyncClosureWrapper*>(data));
    // A hook left in place would later be called with the address of a deleted wrapper. Once the
    // environment's end has run the hook, there is nothing to remove.
    if (!self->m_environment_ended) napi_remove_env_cleanup_hook(env, environment_ended, data);
    napi_delete_reference(env, self->m_closure_ref);
}

void NodeAsyncClosureWrapper::environment_ended(void* data) {
    auto* self = static_cast<NodeAsyncClosureWrapper*>(data);
    // Set before the slot test, because a wrapper that was replaced but not yet finalised gets
    // here as well, and its finaliser needs the flag too.
    self->m_environment_ended = true;
    std::lock_guard lock(global_mutex);
    // A wrapper no longer in the slot was released when it was replaced; a second release would
    // exceed its thread count of one.
    if (global_pointer != self) return;
    global_pointer = nullptr;
    self->release_left_slot();
}

}  // namespace verez_addon
