#pragma once
// What every export does around its body: no exception leaves it (one escaping is logged and the
// export gives its failure value), and the exports named by the set-up conventions end with their
// "io_dbg: " line.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "vizuzaror_base/logging/log_macros.hpp"

namespace ipc_addon {

template <class T, class Body>
T guarded(std::string_view name, T failure, Body&& body) {
    try {
        return body();
    } catch (const std::exception& caught) {
        VIZ_LOG_ERROR("{} error: {}", name, caught.what());
    } catch (...) {
        VIZ_LOG_ERROR("{} error: unknown exception", name);
    }
    return failure;
}

// A pointer or callback in the "io_dbg: " input text: "0x" and lower-case hexadecimal.
std::string pointer_text(const void* pointer);

// "io_dbg: " + name + ": input: " + input + ", output: " + output, at debug level.
void log_io_debug(std::string_view name, const std::string& input, const std::string& output);

}  // namespace ipc_addon
