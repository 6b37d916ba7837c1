#pragma once
// The bridge from the verez relay's threads to the one registered JavaScript receiver of audio
// frames. A wrapper per registered receiver holds a reference to the function and a thread-safe
// function with an unbounded queue, made in the receiver's environment; the class-wide slot
// `global_pointer`, under its mutex, holds the current one. The relay's thread only copies a
// frame into a record and queues it; the receiver's JavaScript thread builds the audio-frame
// object and calls the function, in queue order.
//
// A wrapper leaves the slot once, when it is replaced or when its environment ends (a Worker
// that exits, a process that ends), and its thread-safe function is released exactly then: the
// frames already queued still reach its function, later ones go to the new receiver or, with the
// slot empty, are refused (-76). The thread-safe function's finaliser, on the receiver's own
// JavaScript thread, drops the function's reference and the wrapper.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace verez_addon {

class NodeAsyncClosureWrapper {
  public:
    // Makes a receiver on `function` current, on the JavaScript thread of `env`. The new one
    // replaces the old in one locked step, so no frame finds the slot empty meanwhile. false with
    // the Node-API error pending when the new one cannot be made; the old one is then released
    // and the slot left empty.
    static bool replace_current(napi_env env, napi_value function);

    // The audio-frame callback the relay calls on any of its threads, byte ranges valid during
    // the call. 0 once the frame is queued (a refused queueing is logged and also answers 0), -76
    // (logged) without a current receiver. A receiver enters the slot only with its function's
    // reference, so none is ever current without it.
    static std::int32_t m_receive_audio_data_closure(
        const std::uint8_t* user_ident, std::size_t user_ident_len, const std::uint8_t* audio,
        std::size_t audio_len, std::uint32_t sample_rate, std::size_t samples_per_channel,
        std::size_t bytes_per_sample, std::size_t channel_count, std::int64_t render_time_ms,
        std::int64_t presentation_time_ms, std::size_t track_count, std::uint32_t rtp_time_stamp);

  private:
    // The JavaScript side of one queued record; with no environment (torn down) it only frees
    // the record.
    static void deliver(napi_env env, napi_value, void* context, void* data);
    // The thread-safe function's finaliser: drops the reference, the clean-up hook and the
    // wrapper.
    static void finalize(napi_env env, void* data, void* hint);
    // The environment's clean-up hook: the wrapper leaves the slot if it is current.
    static void environment_ended(void* data);
    // Releases the thread-safe function of a wrapper that has just left the slot (slot mutex
    // held).
    void release_left_slot();

    napi_ref m_closure_ref = nullptr;
    napi_threadsafe_function m_thread_safe_closure = nullptr;
    // Set by the clean-up hook; read by the finaliser on the same JavaScript thread.
    bool m_environment_ended = false;

    static std::mutex global_mutex;
    static NodeAsyncClosureWrapper* global_pointer;
};

}  // namespace verez_addon
