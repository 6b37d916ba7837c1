#include "pidfd_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>

#include "vudo_system_info/system_snapshot.hpp"

// glibc 2.36 declares the process file descriptor calls without C linkage for C++ callers.
extern "C" {
#include <sys/pidfd.h>
}

namespace vudo_system_info {

namespace {

std::string proc_path(std::uint32_t pid, std::string_view name) {
    return "/proc/" + std::to_string(pid) + "/" + std::string(name);
}

std::int64_t micros_of(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

std::optional<PidfdProcess> PidfdProcess::open(std::uint32_t pid) {
    if (pid == 0) return std::nullopt;
    const int descriptor = ::pidfd_open(static_cast<pid_t>(pid), 0);
    if (descriptor < 0) return std::nullopt;
    return PidfdProcess(pid, descriptor);
}

PidfdProcess::PidfdProcess(PidfdProcess&& other) noexcept
    : pid_(other.pid_), descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
}

PidfdProcess::~PidfdProcess() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<std::string> PidfdProcess::exec_path() const {
    std::string link(4096, '\0');
    const ssize_t size = ::readlink(proc_path(pid_, "exe").c_str(), link.data(), link.size());
    if (size <= 0 || static_cast<std::size_t>(size) == link.size()) return std::nullopt;
    link.resize(static_cast<std::size_t>(size));
    return system_text::exe_path_of_link(link);
}

std::optional<std::int64_t> PidfdProcess::start_unix_micros() const {
    std::ifstream file(proc_path(pid_, "stat"), std::ios::binary);
    if (!file) return std::nullopt;
    const std::string stat((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto ticks = system_text::start_ticks_of_stat(stat);
    const long per_second = ::sysconf(_SC_CLK_TCK);
    timespec now_real{};
    timespec now_boot{};
    if (!ticks || per_second <= 0 || ::clock_gettime(CLOCK_REALTIME, &now_real) != 0 ||
        ::clock_gettime(CLOCK_BOOTTIME, &now_boot) != 0)
        return std::nullopt;
    // The start field counts ticks of the boot clock; the boot instant on the real clock is
    // the real time less the boot clock's reading.
    const std::int64_t boot_instant = micros_of(now_real) - micros_of(now_boot);
    const auto whole = static_cast<std::int64_t>(*ticks / static_cast<std::uint64_t>(per_second));
    const auto part = static_cast<std::int64_t>(*ticks % static_cast<std::uint64_t>(per_second));
    return boot_instant + whole * 1000000 + part * 1000000 / per_second;
}

bool PidfdProcess::still_held() const {
    return ::pidfd_send_signal(descriptor_, 0, nullptr, 0) == 0;
}

std::optional<bool> PidfdProcess::send_signal(int signal) const {
    if (::pidfd_send_signal(descriptor_, signal, nullptr, 0) == 0) return true;
    if (errno == ENOSYS) return std::nullopt;
    return false;
}

namespace system_text {

std::optional<std::uint64_t> start_ticks_of_stat(std::string_view stat) {
    // The command name in parentheses may hold blanks and parentheses: the fields that follow
    // come after the last ')'. The start is the 22nd field, the 20th after the name.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat.substr(name_end + 1);
    for (int field = 0; field < 20; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        const std::size_t end = rest.find(' ');
        if (field == 19) {
            const std::string_view text = rest.substr(0, end);
            std::uint64_t ticks = 0;
            const auto [stop, error] =
                std::from_chars(text.data(), text.data() + text.size(), ticks);
            if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
            return ticks;
        }
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

}  // namespace system_text

}  // namespace vudo_system_info
