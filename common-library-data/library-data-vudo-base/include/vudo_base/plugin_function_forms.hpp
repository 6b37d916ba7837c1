#pragma once
// The function types of the plug-in entry points. Every entry is a C function returning int32_t
// in one of these forms; VUDO_PLUGIN_FORM_PARAMS_<n> is form n's parameter list with names and
// VUDO_PLUGIN_FORM_ARGS_<n> the same names as an argument list, so that a stub can be declared
// with the form and pass its arguments on unchanged.

#include <cstddef>
#include <cstdint>

extern "C" {
// The reply callback: the caller's context unchanged, and a buffer that the callee owns and that
// is valid only while the callback runs.
typedef std::int32_t (*PluginReplyCallback)(void* context, const std::uint8_t* data,
                                            std::size_t length);
// The receiver of audio data that the verez relay calls.
typedef std::int32_t (*PluginAudioReceiverCallback)(const std::uint8_t*, std::size_t,
                                                    const std::uint8_t*, std::size_t, std::uint32_t,
                                                    std::size_t, std::size_t, std::size_t,
                                                    std::int64_t, std::int64_t, std::size_t,
                                                    std::uint32_t);
}

// clang-format off
#define VUDO_PLUGIN_FORM_PARAMS_1 ()
#define VUDO_PLUGIN_FORM_ARGS_1 ()
#define VUDO_PLUGIN_FORM_PARAMS_2 (const std::uint8_t* a0, std::size_t a1)
#define VUDO_PLUGIN_FORM_ARGS_2 (a0, a1)
#define VUDO_PLUGIN_FORM_PARAMS_3 (const std::uint8_t* a0, std::size_t a1, void* a2, PluginReplyCallback a3)
#define VUDO_PLUGIN_FORM_ARGS_3 (a0, a1, a2, a3)
#define VUDO_PLUGIN_FORM_PARAMS_4 (void* a0)
#define VUDO_PLUGIN_FORM_ARGS_4 (a0)
#define VUDO_PLUGIN_FORM_PARAMS_5 (void* a0, void* a1)
#define VUDO_PLUGIN_FORM_ARGS_5 (a0, a1)
#define VUDO_PLUGIN_FORM_PARAMS_6 (void* a0, std::int32_t a1, const void* a2)
#define VUDO_PLUGIN_FORM_ARGS_6 (a0, a1, a2)
#define VUDO_PLUGIN_FORM_PARAMS_7 (void* a0, std::int32_t a1, void* a2)
#define VUDO_PLUGIN_FORM_ARGS_7 (a0, a1, a2)
#define VUDO_PLUGIN_FORM_PARAMS_8 (void* a0, std::int32_t a1, std::int32_t a2, void* a3)
#define VUDO_PLUGIN_FORM_ARGS_8 (a0, a1, a2, a3)
#define VUDO_PLUGIN_FORM_PARAMS_9 (void* a0, std::size_t a1, void** a2)
#define VUDO_PLUGIN_FORM_ARGS_9 (a0, a1, a2)
#define VUDO_PLUGIN_FORM_PARAMS_10 (bool* a0)
#define VUDO_PLUGIN_FORM_ARGS_10 (a0)
#define VUDO_PLUGIN_FORM_PARAMS_11 (std::size_t a0, std::size_t a1, std::size_t* a2, std::size_t* a3, std::size_t a4, void* a5, PluginReplyCallback a6)
#define VUDO_PLUGIN_FORM_ARGS_11 (a0, a1, a2, a3, a4, a5, a6)
#define VUDO_PLUGIN_FORM_PARAMS_12 (const std::uint8_t* a0, std::size_t a1, const std::uint8_t* a2, std::uint8_t* a3, std::size_t a4, std::size_t a5)
#define VUDO_PLUGIN_FORM_ARGS_12 (a0, a1, a2, a3, a4, a5)
#define VUDO_PLUGIN_FORM_PARAMS_13 (const std::uint8_t* a0, std::size_t a1, void** a2)
#define VUDO_PLUGIN_FORM_ARGS_13 (a0, a1, a2)
#define VUDO_PLUGIN_FORM_PARAMS_14 (std::uint32_t* a0)
#define VUDO_PLUGIN_FORM_ARGS_14 (a0)
#define VUDO_PLUGIN_FORM_PARAMS_15 (const std::uint8_t* a0, std::size_t a1, std::size_t a2, std::uint32_t a3)
#define VUDO_PLUGIN_FORM_ARGS_15 (a0, a1, a2, a3)
#define VUDO_PLUGIN_FORM_PARAMS_16 (std::uint32_t a0, std::uint8_t* a1, std::size_t a2, std::size_t a3)
#define VUDO_PLUGIN_FORM_ARGS_16 (a0, a1, a2, a3)
#define VUDO_PLUGIN_FORM_PARAMS_17 (const std::uint8_t* a0, std::size_t a1, const std::uint8_t* a2, std::uint8_t* a3, std::size_t a4, std::size_t a5, std::size_t a6)
#define VUDO_PLUGIN_FORM_ARGS_17 (a0, a1, a2, a3, a4, a5, a6)
#define VUDO_PLUGIN_FORM_PARAMS_18 (std::int32_t a0)
#define VUDO_PLUGIN_FORM_ARGS_18 (a0)
#define VUDO_PLUGIN_FORM_PARAMS_19 (std::int32_t a0, bool* a1)
#define VUDO_PLUGIN_FORM_ARGS_19 (a0, a1)
#define VUDO_PLUGIN_FORM_PARAMS_20 (const std::uint8_t* a0, std::size_t a1, const std::uint8_t* a2, std::size_t a3, void** a4)
#define VUDO_PLUGIN_FORM_ARGS_20 (a0, a1, a2, a3, a4)
#define VUDO_PLUGIN_FORM_PARAMS_21 (void* a0, const std::uint8_t* a1, std::size_t a2, std::int32_t a3, void* a4, PluginReplyCallback a5)
#define VUDO_PLUGIN_FORM_ARGS_21 (a0, a1, a2, a3, a4, a5)
#define VUDO_PLUGIN_FORM_PARAMS_22 (void* a0, const std::uint8_t* a1, std::size_t a2, std::int32_t a3)
#define VUDO_PLUGIN_FORM_ARGS_22 (a0, a1, a2, a3)
#define VUDO_PLUGIN_FORM_PARAMS_23 (void* a0, const std::uint8_t* a1, std::size_t a2, const std::uint8_t* a3, std::size_t a4)
#define VUDO_PLUGIN_FORM_ARGS_23 (a0, a1, a2, a3, a4)
#define VUDO_PLUGIN_FORM_PARAMS_24 (void* a0, const std::uint8_t* a1, std::size_t a2, const std::uint8_t* a3, std::size_t a4, std::int32_t a5)
#define VUDO_PLUGIN_FORM_ARGS_24 (a0, a1, a2, a3, a4, a5)
#define VUDO_PLUGIN_FORM_PARAMS_25 (const std::uint8_t* a0, std::size_t a1, const std::uint8_t* a2, std::uint32_t a3, std::uint32_t a4, std::uint32_t a5, std::uint32_t a6, bool a7)
#define VUDO_PLUGIN_FORM_ARGS_25 (a0, a1, a2, a3, a4, a5, a6, a7)
#define VUDO_PLUGIN_FORM_PARAMS_26 (void* a0, PluginReplyCallback a1)
#define VUDO_PLUGIN_FORM_ARGS_26 (a0, a1)
#define VUDO_PLUGIN_FORM_PARAMS_27 (std::size_t a0, const std::uint8_t* a1, std::size_t a2, const std::uint8_t* a3, std::size_t a4)
#define VUDO_PLUGIN_FORM_ARGS_27 (a0, a1, a2, a3, a4)
#define VUDO_PLUGIN_FORM_PARAMS_28 (bool a0, std::uint64_t a1)
#define VUDO_PLUGIN_FORM_ARGS_28 (a0, a1)
#define VUDO_PLUGIN_FORM_PARAMS_29 (void** a0, const std::uint8_t* a1, std::size_t a2, const std::uint8_t* a3, std::size_t a4)
#define VUDO_PLUGIN_FORM_ARGS_29 (a0, a1, a2, a3, a4)
#define VUDO_PLUGIN_FORM_PARAMS_30 (void** a0, void* a1, const std::uint8_t* a2, std::size_t a3, const std::uint8_t* a4, std::size_t a5)
#define VUDO_PLUGIN_FORM_ARGS_30 (a0, a1, a2, a3, a4, a5)
#define VUDO_PLUGIN_FORM_PARAMS_31 (const std::uint8_t* a0, std::size_t a1, std::int32_t a2, std::int32_t a3, void* a4, PluginReplyCallback a5)
#define VUDO_PLUGIN_FORM_ARGS_31 (a0, a1, a2, a3, a4, a5)
#define VUDO_PLUGIN_FORM_PARAMS_32 (const std::uint8_t* a0, std::size_t a1, const std::uint8_t* a2, std::size_t a3, void* a4, PluginReplyCallback a5)
#define VUDO_PLUGIN_FORM_ARGS_32 (a0, a1, a2, a3, a4, a5)
#define VUDO_PLUGIN_FORM_PARAMS_33 (std::uint16_t* a0)
#define VUDO_PLUGIN_FORM_ARGS_33 (a0)
#define VUDO_PLUGIN_FORM_PARAMS_34 (void** a0)
#define VUDO_PLUGIN_FORM_ARGS_34 (a0)
#define VUDO_PLUGIN_FORM_PARAMS_35 (void* a0, const std::uint8_t* a1, std::size_t a2, const std::uint8_t* a3, std::size_t a4, const std::uint8_t* a5, std::size_t a6, const std::uint8_t* a7, std::size_t a8, void* a9, void** a10)
#define VUDO_PLUGIN_FORM_ARGS_35 (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)
#define VUDO_PLUGIN_FORM_PARAMS_36 (void* a0, bool a1)
#define VUDO_PLUGIN_FORM_ARGS_36 (a0, a1)
#define VUDO_PLUGIN_FORM_PARAMS_37 (const std::uint8_t* a0, std::size_t a1, const std::uint8_t* a2, std::size_t a3, std::uint32_t a4, std::int64_t a5, std::size_t a6, std::size_t a7, std::size_t a8, std::uint32_t a9)
#define VUDO_PLUGIN_FORM_ARGS_37 (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9)
#define VUDO_PLUGIN_FORM_PARAMS_38 (PluginAudioReceiverCallback a0)
#define VUDO_PLUGIN_FORM_ARGS_38 (a0)

#define VUDO_PLUGIN_FORM_NUMBERS(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) \
    X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) \
    X(33) X(34) X(35) X(36) X(37) X(38)
// clang-format on

namespace vudo_base {

// PluginFunctionForm<n>: the function type of form n.
#define VUDO_PLUGIN_FORM_ALIAS(n) \
    using PluginFunctionForm##n = std::int32_t VUDO_PLUGIN_FORM_PARAMS_##n;
VUDO_PLUGIN_FORM_NUMBERS(VUDO_PLUGIN_FORM_ALIAS)
#undef VUDO_PLUGIN_FORM_ALIAS

// The type of every plug-in's registry hand-over entry.
using PluginFunctionSetEnvRef = PluginFunctionForm4;

}  // namespace vudo_base
