// Shared-memory writes from JavaScript: a test frame into a frame store channel, and raw screen
// segments written and read back.
#include <fmt/format.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frame_store_in_process.hpp"
#include "logger_method.hpp"
#include "module_functions.hpp"
#include "node_object_field/argument_count.hpp"
#include "node_object_field/buffer_array_wrapper.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/string_address_wrapper.hpp"
#include "node_object_field/value_of.hpp"
#include "vudo_shared_memory/shm_utils.hpp"

namespace frame_reader_module {

namespace {

namespace shm_utils = vudo_shared_memory::shm_utils;
using node_object_field::BufferArrayWrapper;

constexpr std::uint32_t kTestFrameWidth = 640;
constexpr std::uint32_t kTestFrameHeight = 360;
constexpr std::uint8_t kTestFramePixel[4] = {0xFF, 0x00, 0x00, 0xFF};
constexpr auto kRawWriteLogPeriod = std::chrono::seconds(30);

// The identifier's bytes: a Buffer or typed array exactly as it holds them, or a String's UTF-8.
struct IdentifierBytes {
    std::optional<node_object_field::StringAddressWrapper> text;
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
};

std::optional<IdentifierBytes> identifier_of(napi_env env, napi_value value) {
    bool typed = false;
    if (napi_is_typedarray(env, value, &typed) != napi_ok) {
        node_object_field::throw_last_error(env);
        return std::nullopt;
    }
    IdentifierBytes bytes;
    if (typed) {
        const auto view = BufferArrayWrapper::from_value(env, value);
        if (!view) return std::nullopt;
        bytes.data = static_cast<const std::uint8_t*>(view->m_data);
        bytes.length = view->byte_capacity();
        return bytes;
    }
    bytes.text = node_object_field::StringAddressWrapper::from_string(env, value);
    if (!bytes.text) return std::nullopt;
    bytes.data = bytes.text->pointer();
    bytes.length = bytes.text->length();
    return bytes;
}

std::int32_t ignore_reply(void*, const std::uint8_t*, std::size_t) { return 0; }

// The numbers of a raw segment object, read in the order the object's fields are given.
struct SegmentPlace {
    std::uint64_t key = 0;
    std::uint32_t index = 0;
};

std::optional<SegmentPlace> place_of(napi_env env, napi_value object) {
    const auto pointer = node_object_field::property_of(env, object, "enginePointer");
    if (!pointer) return std::nullopt;
    const auto key = node_object_field::int64_of(env, *pointer);
    if (!key) return std::nullopt;
    const auto instance = node_object_field::property_of(env, object, "instanceIndex");
    if (!instance) return std::nullopt;
    const auto index = node_object_field::uint32_of(env, *instance);
    if (!index) return std::nullopt;
    return SegmentPlace{static_cast<std::uint64_t>(*key), *index};
}

std::optional<std::uint32_t> u32_field(napi_env env, napi_value object, const char* name) {
    const auto value = node_object_field::property_of(env, object, name);
    if (!value) return std::nullopt;
    return node_object_field::uint32_of(env, *value);
}

// True when a raw write is to be logged: never on the first call, then once per 30 seconds.
bool raw_write_log_due() {
    static std::mutex mutex;
    static std::optional<std::chrono::steady_clock::time_point> stamp;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex);
    if (!stamp) {
        stamp = now;
        return false;
    }
    if (now - *stamp < kRawWriteLogPeriod) return false;
    stamp = now;
    return true;
}

}  // namespace

// (identifier): inserts the identifier's channel and writes the 640 x 360 test frame into it.
napi_value m_closure_write_shm(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const auto ident = identifier_of(env, (*arguments)[0]);
    if (!ident) return nullptr;
    LoggerMethod::print_info(fmt::format(
        "[read_method_wrapper][fn:m_closure_write_shm]reader_info size:{}", ident->length));
    std::vector<std::uint8_t> frame(std::size_t{kTestFrameWidth} * kTestFrameHeight * 4);
    for (std::size_t at = 0; at < frame.size(); at += 4)
        std::copy(std::begin(kTestFramePixel), std::end(kTestFramePixel), frame.data() + at);
    // Both steps run; the first failure is the one thrown.
    std::optional<std::string> failure;
    const std::int32_t inserted = plugin_g_frame_store_12_0_shared_memory_writer_insert(
        ident->data, ident->length, nullptr, &ignore_reply);
    if (inserted != 0)
        failure =
            fmt::format("plugin_g_frame_store_12_0_shared_memory_writer_insert err: {}", inserted);
    const std::int32_t written = plugin_g_frame_store_12_2_shared_memory_writer_write_data(
        ident->data, ident->length, frame.data(), kTestFrameWidth, kTestFrameHeight, 4, 0, false);
    if (written != 0 && !failure)
        failure = fmt::format("plugin_g_frame_store_12_2_shared_memory_writer_write_data err: {}",
                              written);
    if (failure) node_object_field::throw_text(env, *failure);
    return nullptr;
}

// ({width, height, buffer, enginePointer, instanceIndex}): publishes the image as the raw
// screen segment of that key and index.
napi_value m_closure_write_shm_raw(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const napi_value request = (*arguments)[0];
    if (!node_object_field::expect_object(env, request)) return nullptr;
    const auto width = u32_field(env, request, "width");
    if (!width) return nullptr;
    const auto height = u32_field(env, request, "height");
    if (!height) return nullptr;
    const auto buffer_value = node_object_field::property_of(env, request, "buffer");
    if (!buffer_value) return nullptr;
    const auto buffer = BufferArrayWrapper::from_value(env, *buffer_value);
    if (!buffer) return nullptr;
    const auto place = place_of(env, request);
    if (!place) return nullptr;
    if (raw_write_log_due())
        LoggerMethod::print_info(fmt::format(
            "[read_method_wrapper][fn:m_closure_write_shm_raw]{}x{}, buffer:{}bytes, key:{:x}_{}",
            *width, *height, buffer->byte_capacity(), place->key, place->index));
    if (!shm_utils::write_frame_to_shm(place->key, place->index, *width, *height,
                                       static_cast<const std::uint8_t*>(buffer->m_data),
                                       buffer->byte_capacity()))
        node_object_field::throw_text(
            env, "write_frame_to_shm failed: " + shm_utils::last_error_message());
    return nullptr;
}

// ({enginePointer, instanceIndex}): sets width, height and a Buffer copy of the pixels on the
// same object.
napi_value m_closure_read_shm_raw(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const napi_value object = (*arguments)[0];
    if (!node_object_field::expect_object(env, object)) return nullptr;
    const auto place = place_of(env, object);
    if (!place) return nullptr;
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0, height = 0;
    if (!shm_utils::read_frame_from_shm(place->key, place->index, pixels, width, height)) {
        node_object_field::throw_text(env, "read_frame_from_shm failed");
        return nullptr;
    }
    node_object_field::ObjectBuilder(env, object)
        .number("width", width)
        .number("height", height)
        .set("buffer", node_object_field::js_buffer_copy(env, pixels));
    return nullptr;
}

}  // namespace frame_reader_module
