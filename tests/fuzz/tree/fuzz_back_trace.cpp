// The fuzz build carries no back-trace library: clang does not see the one g++ uses.
#include "vizuzaror_base/logging/base_log_builder.hpp"

namespace vizuzaror_base {

std::string BaseLogBuilder::back_trace_string() { return "(no back trace in the fuzz build)"; }

}  // namespace vizuzaror_base
