// A bench add-on: a producer thread in the role of the relay's thread hands 10-ms stereo frames
// to JavaScript three ways, and times each hand-over on that thread:
//   "copy"   a bare copy of the frame's bytes into a new buffer (no delivery);
//   "tsfn"   that copy queued with napi_call_threadsafe_function on a thread-safe function of
//            its own, whose JavaScript side calls the receiver with a Buffer of the bytes;
//   "bridge" the add-on's audio-frame callback, to the receiver registered through the add-on's
//            own replacement (NodeAsyncClosureWrapper), which gets the audio-frame object.
// The first 8 bytes of every frame carry the steady clock's nanoseconds at the hand-over, so
// that the receiver can time the delivery.
#include <node_api.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "node_object_field/argument_count.hpp"
#include "node_object_field/array_builder.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/string_address_wrapper.hpp"
#include "node_object_field/value_of.hpp"
#include "verez_addon/node_async_closure_wrapper.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Producer {
    std::thread thread;
    std::vector<std::int64_t> costs;
};

Producer producer;
napi_threadsafe_function baseline = nullptr;

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

void baseline_deliver(napi_env env, napi_value function, void*, void* data) {
    const std::unique_ptr<std::vector<std::uint8_t>> bytes(
        static_cast<std::vector<std::uint8_t>*>(data));
    if (!env) return;
    napi_value buffer = nullptr;
    napi_value receiver = nullptr;
    napi_create_buffer_copy(env, bytes->size(), bytes->data(), nullptr, &buffer);
    napi_get_undefined(env, &receiver);
    napi_call_function(env, receiver, function, 1, &buffer, nullptr);
}

// register(receiver): the receiver of "bridge" frames, made current by the add-on's replacement.
napi_value register_bridge(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    verez_addon::NodeAsyncClosureWrapper::replace_current(env, (*arguments)[0]);
    return nullptr;
}

// baseline(receiver): the receiver of "tsfn" frames.
napi_value register_baseline(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    napi_value name = nullptr;
    if (napi_create_string_utf8(env, "baseline", NAPI_AUTO_LENGTH, &name) != napi_ok ||
        napi_create_threadsafe_function(env, (*arguments)[0], nullptr, name, 0, 1, nullptr, nullptr,
                                        nullptr, baseline_deliver, &baseline) != napi_ok)
        node_object_field::throw_last_error(env);
    return nullptr;
}

void produce_frames(std::string kind, std::int64_t frames, std::size_t bytes,
                    std::int64_t interval_ns) {
    static const std::string user = "bench-user";
    enum {
        kCopy,
        kThreadSafe,
        kBridge
    } const way = kind == "copy"   ? kCopy
                  : kind == "tsfn" ? kThreadSafe
                                   : kBridge;
    std::vector<std::uint8_t> frame(std::max<std::size_t>(bytes, 8), 0x5A);
    producer.costs.assign(static_cast<std::size_t>(frames), 0);
    const auto start = Clock::now();
    for (std::int64_t n = 0; n < frames; ++n) {
        if (interval_ns)
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(interval_ns * n));
        const std::int64_t begin = now_ns();
        std::memcpy(frame.data(), &begin, sizeof begin);
        if (way == kCopy) {
            auto* copy = new std::vector<std::uint8_t>(frame);
            asm volatile("" : : "g"(copy->data()) : "memory");
            delete copy;
        } else if (way == kThreadSafe) {
            auto* copy = new std::vector<std::uint8_t>(frame);
            if (napi_call_threadsafe_function(baseline, copy, napi_tsfn_blocking) != napi_ok)
                delete copy;
        } else {
            verez_addon::NodeAsyncClosureWrapper::m_receive_audio_data_closure(
                reinterpret_cast<const std::uint8_t*>(user.data()), user.size(), frame.data(),
                frame.size(), 48000, 480, 2, 2, n, n * 10, 1, static_cast<std::uint32_t>(n));
        }
        producer.costs[static_cast<std::size_t>(n)] = now_ns() - begin;
    }
}

// produce(kind, frames, bytes, intervalNs): starts the producer thread.
napi_value produce(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 4);
    if (!arguments) return nullptr;
    const auto kind = node_object_field::StringAddressWrapper::from_string(env, (*arguments)[0]);
    if (!kind) return nullptr;
    std::int64_t numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto number = node_object_field::int64_of(env, (*arguments)[i + 1]);
        if (!number) return nullptr;
        numbers[i] = *number;
    }
    producer.thread = std::thread(produce_frames, kind->text(), numbers[0],
                                  static_cast<std::size_t>(numbers[1]), numbers[2]);
    return nullptr;
}

// finish(): joins the producer and answers its hand-over times in nanoseconds, sorted.
napi_value finish(napi_env env, napi_callback_info) {
    if (producer.thread.joinable()) producer.thread.join();
    std::sort(producer.costs.begin(), producer.costs.end());
    return node_object_field::js_array(env, producer.costs, [env](auto cost) {
        return node_object_field::js_number(env, static_cast<double>(cost));
    });
}

}  // namespace

NAPI_MODULE_INIT() {
    const napi_property_descriptor functions[] = {
        {"register", nullptr, register_bridge, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"baseline", nullptr, register_baseline, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"produce", nullptr, produce, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"finish", nullptr, finish, nullptr, nullptr, nullptr, napi_default, nullptr},
    };
    if (napi_define_properties(env, exports, std::size(functions), functions) != napi_ok)
        return nullptr;
    return exports;
}
