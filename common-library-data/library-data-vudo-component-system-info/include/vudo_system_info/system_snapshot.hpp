#pragma once
// The system-information snapshot of a process: the running processes with their executables,
// the memory figures, the mounted disks and the logical processors, each refreshed on request
// from /proc and sysfs, and the kernel and operating-system versions. A snapshot keeps what its
// last refresh put into it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vudo_system_info {

struct ProcessEntry {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_system_info::common::orrin_shared_vudo_component_system_info::"
        "system_info_native::system_snapshot::ProcessEntry";

    std::uint32_t pid = 0;
    // The path of the executable; none when it cannot be read (another user's process, a zombie,
    // a kernel thread). A path that the system marks " (deleted)", because the file was replaced
    // or removed after the process started, is given without the mark.
    std::optional<std::string> exe_path;
};

struct MemoryFigures {
    std::uint64_t total = 0;      // bytes of physical memory
    std::uint64_t available = 0;  // bytes available for new work without swapping
    std::uint64_t used = 0;       // total - available, stopping at zero
};

// How a disk stores its data: the rotational flag of its block device.
struct DiskKind {
    enum class Kind { Ssd, Hdd, Unknown };
    Kind kind = Kind::Unknown;
    std::int64_t raw = -1;  // the raw flag of an unknown kind
    // "SSD", "HDD" or "Unknown(-1)".
    std::string debug_text(bool pretty) const;
    friend bool operator==(const DiskKind&, const DiskKind&) = default;
};

struct DiskEntry {
    std::string name;  // the mounted source ("/dev/vda1", "overlay"), as /proc/mounts gives it
    std::string mount_point;
    std::string file_system;
    std::uint64_t total = 0;      // bytes of capacity
    std::uint64_t available = 0;  // bytes that an unprivileged user may still write
    DiskKind kind;
    bool removable = false;
};

struct CpuEntry {
    std::string brand;      // "model name"
    std::string vendor_id;  // "vendor_id"
};

class SystemSnapshot {
  public:
    // Every process of /proc with its executable path.
    void refresh_processes();
    // MemTotal and MemAvailable of /proc/meminfo.
    void refresh_memory();
    // The list of mounted disks, without their sizes.
    void refresh_disks_list();
    // The sizes, kind and removability of every listed disk.
    void refresh_disks();
    // Brand and vendor of every logical processor.
    void refresh_cpu();

    const std::map<std::uint32_t, ProcessEntry>& processes() const { return processes_; }
    const MemoryFigures& memory() const { return memory_; }
    const std::vector<DiskEntry>& disks() const { return disks_; }
    const std::vector<CpuEntry>& cpus() const { return cpus_; }

    // The kernel release (`uname -r`).
    static std::optional<std::string> kernel_version();
    // "Linux ", VERSION_ID, " " and NAME of os-release; none without os-release.
    static std::optional<std::string> long_os_version();
    // VERSION_ID of os-release.
    static std::optional<std::string> os_version();

  private:
    std::map<std::uint32_t, ProcessEntry> processes_;
    MemoryFigures memory_;
    std::vector<DiskEntry> disks_;
    std::vector<CpuEntry> cpus_;
};

// The readers of the system's texts, apart from the files for tests.
namespace system_text {

// MemTotal and MemAvailable (MemFree + Buffers + Cached on kernels without it), in bytes.
MemoryFigures parse_meminfo(std::string_view text);
// One entry per "processor" block.
std::vector<CpuEntry> parse_cpuinfo(std::string_view text);
// The disks among the mounts: real file systems, not the kernel's own below /proc, /sys, /dev
// and /run (except /run/media). Names and mount points with their octal escapes decoded.
std::vector<DiskEntry> parse_mounts(std::string_view text);
// The value of a key of os-release, unquoted; none when the key is absent.
std::optional<std::string> os_release_value(std::string_view text, std::string_view key);
// The executable path that readlink gave for /proc/<pid>/exe, without a " (deleted)" mark.
std::string exe_path_of_link(std::string_view link);

}  // namespace system_text

}  // namespace vudo_system_info
