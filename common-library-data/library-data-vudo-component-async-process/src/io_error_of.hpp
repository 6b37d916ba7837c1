#pragma once
// An Asio error code as the platform layer's input/output error.

#include <boost/system/error_code.hpp>

#include "vizuzaror_base/errors/io_error.hpp"

namespace vudo_async_process::detail {

inline vizuzaror_base::IoError io_error_of(const boost::system::error_code& error) {
    if (error.category() == boost::system::system_category()) {
        return vizuzaror_base::IoError::from_raw_os_error(error.value());
    }
    return vizuzaror_base::IoError::simple("Other", error.message());
}

}  // namespace vudo_async_process::detail
