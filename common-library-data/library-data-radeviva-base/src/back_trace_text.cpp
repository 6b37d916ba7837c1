#include "back_trace_text.hpp"

#include <fmt/format.h>

#include <boost/stacktrace.hpp>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace radeviva_base {

std::string back_trace_text() {
    std::string out;
    const boost::stacktrace::stacktrace trace;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const auto& frame = trace[i];
        // Functions of hidden visibility have no name to look up: their address stands in.
        std::string name = frame.name();
        if (name.empty()) name = fmt::format("{}", fmt::ptr(frame.address()));
        if (i) out += "\n";
        out += std::to_string(i) + ": " + name;
        const std::string file = frame.source_file();
        if (!file.empty()) {
            out += " at " +
                   vizuzaror_base::position_text(file, static_cast<unsigned>(frame.source_line()));
        }
    }
    return out;
}

}  // namespace radeviva_base
