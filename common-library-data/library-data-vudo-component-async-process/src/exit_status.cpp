/*
 * An exit code is printed when there is one, otherwise `signal_` must be set; a signal without an
 * abbreviation shows its bare number.
 */
#include "vudo_async_process/exit_status.hpp"

#include <signal.h>
#include <string.h>

#include <string>

namespace vudo_async_process {

std::string ExitStatus::debug_text(bool) const {
    if (code_) return "exit status: " + std::to_string(*code_);
    const char* abbreviation = sigabbrev_np(*signal_);
    return "signal: " + std::to_string(*signal_) +
           (abbreviation ? std::string(" (SIG") + abbreviation + ")" : std::string());
}

}  // namespace vudo_async_process
