#pragma once
// The current call stack as text.

#include <string>

namespace radeviva_base {

// One frame per line (no line break after the last): its number, the function and, where known, the
// shortened source position. Captured afresh on every call.
std::string back_trace_text();

}  // namespace radeviva_base
