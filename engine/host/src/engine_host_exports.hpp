#pragma once
// The C interface of engine-host: the only symbols the program exports to the plug-ins it loads.

#include <cstddef>
#include <cstdint>

#define ENGINE_HOST_EXPORT __attribute__((visibility("default")))

extern "C" {

// Parses the bytes of an encoded launch parameter into the target; 0 or a negative code.
typedef std::int32_t (*EngineHostParseCallback)(void* target, const std::uint8_t* data,
                                                std::size_t count);

// Finds the launch parameter, seeds the process settings from it, builds the logger, logs what
// the process received and hands the encoded effective parameter to the callback, exactly once;
// the callback's result.
ENGINE_HOST_EXPORT std::int32_t binary_g_engine_host_10_5_initialize_with_argument(
    void* target, EngineHostParseCallback callback);

// One record of the program's log: level 1 error, 2 warn, 3 info, 4 debug, 5 trace, any other
// number debug. Text that is null or not UTF-8 gives an error record instead.
ENGINE_HOST_EXPORT void binary_g_engine_host_10_0_print_log_with_level_integer(
    const std::uint8_t* text, std::size_t count, std::size_t level);

// Whether this process holds the hand-off of another process's crash.
ENGINE_HOST_EXPORT bool binary_g_engine_host_20_0_crash_reporter();

// Arms crash capture once per process: 0 armed, -1 when arming failed (now or before).
ENGINE_HOST_EXPORT std::int32_t binary_g_engine_host_10_6_initialize_crash_handler();

// Crashes the process through the command hub plug-in; -1 when that plug-in is not available.
ENGINE_HOST_EXPORT std::int32_t binary_g_engine_host_10_7_must_crash();

// Blocks until every task that any library of the process registered has finished: 0, or -1
// when the wait itself failed.
ENGINE_HOST_EXPORT std::int32_t binary_g_engine_host_90_pending_wait_on();
}
