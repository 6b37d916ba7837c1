#pragma once
// Log records of this library, with the calling source file as their target.

#include <string_view>

#include "vizuzaror_base/async/async_log.hpp"
#include "vizuzaror_base/crate_error.hpp"

#define VUDO_SYSTEM_INFO_LOG(level, message)                                                 \
    ::vizuzaror_base::async_log(::vizuzaror_base::AsyncLogLevel::level, __FILE__, VIZ_POS(), \
                                (message))
