#pragma once
// A running process held by its process file descriptor. While the descriptor is open the
// process's identifier cannot pass to another process, so what is read of /proc/<pid> after the
// opening, and confirmed by the descriptor afterwards, describes this process, and a signal sent
// through the descriptor reaches this process or none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vudo_system_info {

class PidfdProcess {
  public:
    // None when no process has the identifier (or it cannot be opened).
    static std::optional<PidfdProcess> open(std::uint32_t pid);

    PidfdProcess(PidfdProcess&& other) noexcept;
    PidfdProcess& operator=(PidfdProcess&&) = delete;
    PidfdProcess(const PidfdProcess&) = delete;
    PidfdProcess& operator=(const PidfdProcess&) = delete;
    ~PidfdProcess();

    // The path of its executable (without a " (deleted)" mark); none when it cannot be read.
    std::optional<std::string> exec_path() const;
    // Its start instant in Unix microseconds, to the kernel's clock tick (rounded down).
    std::optional<std::int64_t> start_unix_micros() const;
    // Whether the opened process has not been reaped: what was read of /proc/<pid> since the
    // opening is its own.
    bool still_held() const;

    // Sends one signal: true when sent, false when refused, none when the system has no such
    // send.
    std::optional<bool> send_signal(int signal) const;

  private:
    PidfdProcess(std::uint32_t pid, int descriptor) : pid_(pid), descriptor_(descriptor) {}

    std::uint32_t pid_;
    int descriptor_;
};

namespace system_text {

// The start field (clock ticks since boot) of a /proc/<pid>/stat text.
std::optional<std::uint64_t> start_ticks_of_stat(std::string_view stat);

}  // namespace system_text

}  // namespace vudo_system_info
