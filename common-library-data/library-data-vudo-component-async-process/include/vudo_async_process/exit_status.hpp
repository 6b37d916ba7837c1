#pragma once
// How a child process ended: with an exit code, or killed by a signal.

#include <cstdint>
#include <optional>
#include <string>

namespace vudo_async_process {

class ExitStatus {
  public:
    static ExitStatus exited(std::int32_t code) { return ExitStatus(code, std::nullopt); }
    static ExitStatus signaled(int signal) { return ExitStatus(std::nullopt, signal); }

    // The exit code; none when a signal ended the child.
    std::optional<std::int32_t> code() const { return code_; }
    // The signal that ended the child; none when it exited.
    std::optional<int> signal() const { return signal_; }
    bool success() const { return code_ == 0; }

    // "exit status: 3", or "signal: 9 (SIGKILL)".
    std::string debug_text(bool pretty) const;

    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;

  private:
    ExitStatus(std::optional<std::int32_t> code, std::optional<int> signal)
        : code_(code), signal_(signal) {}
    std::optional<std::int32_t> code_;
    std::optional<int> signal_;
};

}  // namespace vudo_async_process
