#pragma once
// The record macros. Each makes sure that this library's logger is installed, tests the level
// against the maximum before anything is built, and only then formats its message with {fmt}:
//   VIZ_LOG_INFO("loaded {} plug-in(s) from {}", count, path);

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_facade.hpp"

// A record of the level and target at the calling line.
#define VIZ_LOG_AT(level, target, ...)                                                      \
    do {                                                                                    \
        ::vizuzaror_base::BaseLogBuilder::check_log_init();                                 \
        if (::vizuzaror_base::log_level_passes((level),                                     \
                                               ::vizuzaror_base::LogFacade::max_level())) { \
            ::vizuzaror_base::log_emit((level), (target), __FILE__, __LINE__, __VA_ARGS__); \
        }                                                                                   \
    } while (false)

// The target of the macros below is the calling source file.
#define VIZ_LOG_ERROR(...) VIZ_LOG_AT(::vizuzaror_base::LogLevel::Error, __FILE__, __VA_ARGS__)
#define VIZ_LOG_WARN(...) VIZ_LOG_AT(::vizuzaror_base::LogLevel::Warn, __FILE__, __VA_ARGS__)
#define VIZ_LOG_INFO(...) VIZ_LOG_AT(::vizuzaror_base::LogLevel::Info, __FILE__, __VA_ARGS__)
#define VIZ_LOG_DEBUG(...) VIZ_LOG_AT(::vizuzaror_base::LogLevel::Debug, __FILE__, __VA_ARGS__)
#define VIZ_LOG_TRACE(...) VIZ_LOG_AT(::vizuzaror_base::LogLevel::Trace, __FILE__, __VA_ARGS__)
