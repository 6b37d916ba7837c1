#pragma once
// The parameter lists of the plug-in entry points. Every entry is a C function returning int32_t;
// its parameters are written once, as a form: a parenthesised list of (type, name) pairs.
//   VUDO_PLUGIN_PARAMS(form)  the parameter list:  (const std::uint8_t* data, std::size_t length)
//   VUDO_PLUGIN_ARGS(form)    the names as arguments:  (data, length)
// so that a stub is declared with its form and passes its arguments on unchanged. A form that
// several entries share is named here; a form of one entry is written in its row of the stub
// table (plugin_stub_table.def).

#include <cstddef>
#include <cstdint>

extern "C" {
// The reply callback: the caller's context unchanged, and a buffer that the callee owns and that
// is valid only while the callback runs.
typedef std::int32_t (*PluginReplyCallback)(void* ctx, const std::uint8_t* data, std::size_t len);
// The receiver of one audio frame that the verez relay calls.
typedef std::int32_t (*PluginAudioReceiverCallback)(
    const std::uint8_t* user_ident, std::size_t user_ident_len, const std::uint8_t* audio,
    std::size_t audio_len, std::uint32_t sample_rate, std::size_t samples_per_channel,
    std::size_t bytes_per_sample, std::size_t channel_count, std::int64_t render_time_ms,
    std::int64_t presentation_time_ms, std::size_t track_count, std::uint32_t rtp_time_stamp);
}

// clang-format off
// Forms that several entries share.
// No arguments.
#define VUDO_PLUGIN_FORM_NO_ARGUMENTS ()
// One buffer of encoded bytes.
#define VUDO_PLUGIN_FORM_BYTES ((const std::uint8_t*, data), (std::size_t, length))
// An encoded request, answered through the reply callback with the caller's context.
#define VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY \
    ((const std::uint8_t*, request), (std::size_t, request_len), (void*, ctx), (PluginReplyCallback, reply))
// One object handle (a registry, an engine, a transaction, a caller's slot).
#define VUDO_PLUGIN_FORM_HANDLE ((void*, handle))
// A caller's optional request, taken out and left empty, and the slot that receives its future.
#define VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FUTURE ((void*, request_slot), (void*, future_slot))
// A caller's optional request for a client type, and the slot that receives the answer.
#define VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE \
    ((void*, request_slot), (std::int32_t, target_client_type), (void*, response_slot))
// The same with the packet encoding code of the answer.
#define VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE_WITH_CODE \
    ((void*, request_slot), (std::int32_t, target_client_type), (std::int32_t, packet_code), (void*, response_slot))
// A child object of a parent, made for an index and written through the out pointer.
#define VUDO_PLUGIN_FORM_ALLOC_CHILD ((void*, parent), (std::size_t, index), (void**, out_child))
// A flag written through the pointer.
#define VUDO_PLUGIN_FORM_OUT_FLAG ((bool*, out_flag))
// A random test image within a maximum size, answered through the reply callback.
#define VUDO_PLUGIN_FORM_RANDOM_IMAGE \
    ((std::size_t, max_width), (std::size_t, max_height), (std::size_t*, out_width), (std::size_t*, out_height), \
     (std::size_t, generator_ident), (void*, ctx), (PluginReplyCallback, reply))
// One frame of a face effect: the channel's encoded identifier, the pixels to read and the
// pixels to write, of one size.
#define VUDO_PLUGIN_FORM_FACE_VIDEO_DATA \
    ((const std::uint8_t*, ident), (std::size_t, ident_len), (const std::uint8_t*, source_pixels), \
     (std::uint8_t*, target_pixels), (std::size_t, width), (std::size_t, height))

// The expansion: a for-each over the pairs of a form, up to twelve.
#define VUDO_PLUGIN_PP_UNPAREN(...) __VA_ARGS__
#define VUDO_PLUGIN_PP_PARAM(type, name) type name
#define VUDO_PLUGIN_PP_ARG(type, name) name
#define VUDO_PLUGIN_PP_TO_PARAM(pair) VUDO_PLUGIN_PP_PARAM pair
#define VUDO_PLUGIN_PP_TO_ARG(pair) VUDO_PLUGIN_PP_ARG pair
#define VUDO_PLUGIN_PP_COUNT(...) \
    VUDO_PLUGIN_PP_COUNT_(__VA_ARGS__ __VA_OPT__(,) 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define VUDO_PLUGIN_PP_COUNT_(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, n, ...) n
#define VUDO_PLUGIN_PP_CAT(a, b) VUDO_PLUGIN_PP_CAT_(a, b)
#define VUDO_PLUGIN_PP_CAT_(a, b) a##b
#define VUDO_PLUGIN_PP_EACH_0(m)
#define VUDO_PLUGIN_PP_EACH_1(m, x) m(x)
#define VUDO_PLUGIN_PP_EACH_2(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_1(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_3(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_2(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_4(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_3(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_5(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_4(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_6(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_5(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_7(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_6(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_8(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_7(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_9(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_8(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_10(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_9(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_11(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_10(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH_12(m, x, ...) m(x), VUDO_PLUGIN_PP_EACH_11(m, __VA_ARGS__)
#define VUDO_PLUGIN_PP_EACH(m, ...) \
    VUDO_PLUGIN_PP_CAT(VUDO_PLUGIN_PP_EACH_, VUDO_PLUGIN_PP_COUNT(__VA_ARGS__))(m __VA_OPT__(,) __VA_ARGS__)
#define VUDO_PLUGIN_PARAMS(form) (VUDO_PLUGIN_PP_EACH(VUDO_PLUGIN_PP_TO_PARAM, VUDO_PLUGIN_PP_UNPAREN form))
#define VUDO_PLUGIN_ARGS(form) (VUDO_PLUGIN_PP_EACH(VUDO_PLUGIN_PP_TO_ARG, VUDO_PLUGIN_PP_UNPAREN form))
// clang-format on

// The function type of a form: VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_BYTES).
#define VUDO_PLUGIN_FUNCTION(form) std::int32_t VUDO_PLUGIN_PARAMS(form)

namespace vudo_base {

// The type of every plug-in's registry hand-over entry.
using PluginFunctionSetEnvRef = std::int32_t(void* registry);

}  // namespace vudo_base
