/*
 * Renders the current call stack as text; the macro must precede the Boost include to select the
 * libbacktrace backend.
 */
#define BOOST_STACKTRACE_USE_BACKTRACE
#include <boost/stacktrace.hpp>

#include "vizuzaror_base/logging/base_log_builder.hpp"

namespace vizuzaror_base {

std::string BaseLogBuilder::back_trace_string() {
    return replaced_info(boost::stacktrace::to_string(boost::stacktrace::stacktrace()));
}

}  // namespace vizuzaror_base
