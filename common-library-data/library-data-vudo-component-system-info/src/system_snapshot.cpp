#include "vudo_system_info/system_snapshot.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_system_info {

namespace {

using vizuzaror_base::trim_white_space;

std::optional<std::string> read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<std::uint64_t> number_of(std::string_view text) {
    text = trim_white_space(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// A field of /proc/mounts: blanks, tabs, line feeds and backslashes are written as "\ooo".
std::string unescape_mount_field(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                                (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// File systems of the kernel's own state and of memory, which hold no disk.
bool is_virtual_file_system(std::string_view type) {
    static constexpr std::array<std::string_view, 24> kVirtual = {
        "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
        "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
        "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",   "rpc_pipefs",
        "securityfs", "selinuxfs",   "squashfs", "sysfs",    "tmpfs",   "tracefs"};
    return std::find(kVirtual.begin(), kVirtual.end(), type) != kVirtual.end();
}

bool is_system_mount_point(std::string_view mount_point) {
    auto below = [&](std::string_view root) {
        return mount_point == root ||
               (mount_point.size() > root.size() && mount_point.substr(0, root.size()) == root &&
                mount_point[root.size()] == '/');
    };
    if (below("/run/media")) return false;
    return below("/proc") || below("/sys") || below("/dev") || below("/run");
}

// The sysfs directory of the whole disk that holds the block device at `source`.
std::optional<std::string> sysfs_disk_directory(const std::string& source) {
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return std::nullopt;
    std::string directory = "/sys/dev/block/" + std::to_string(major(info.st_rdev)) + ":" +
                            std::to_string(minor(info.st_rdev));
    if (::access((directory + "/partition").c_str(), F_OK) == 0) directory += "/..";
    return directory;
}

void fill_disk_details(DiskEntry& disk) {
    struct statvfs sizes {};
    if (::statvfs(disk.mount_point.c_str(), &sizes) == 0) {
        disk.total = static_cast<std::uint64_t>(sizes.f_blocks) * sizes.f_frsize;
        disk.available = static_cast<std::uint64_t>(sizes.f_bavail) * sizes.f_frsize;
    } else {
        disk.total = 0;
        disk.available = 0;
    }
    disk.kind = DiskKind{};
    disk.removable = false;
    const auto directory = sysfs_disk_directory(disk.name);
    if (!directory) return;
    if (const auto rotational = read_text(*directory + "/queue/rotational")) {
        const auto flag = number_of(*rotational);
        if (flag == 0u) disk.kind = {DiskKind::Kind::Ssd, 0};
        if (flag == 1u) disk.kind = {DiskKind::Kind::Hdd, 1};
    }
    if (const auto removable = read_text(*directory + "/removable")) {
        disk.removable = number_of(*removable) == 1u;
    }
}

std::optional<std::string> os_release_text() {
    if (auto text = read_text("/etc/os-release")) return text;
    return read_text("/usr/lib/os-release");
}

}  // namespace

std::string DiskKind::debug_text(bool) const {
    switch (kind) {
        case Kind::Ssd:
            return "SSD";
        case Kind::Hdd:
            return "HDD";
        case Kind::Unknown:
            break;
    }
    return "Unknown(" + std::to_string(raw) + ")";
}

namespace system_text {

MemoryFigures parse_meminfo(std::string_view text) {
    std::map<std::string_view, std::uint64_t> kib;
    for (std::string_view line : lines_of(text)) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = trim_white_space(line.substr(colon + 1));
        if (value.size() > 2 && value.substr(value.size() - 2) == "kB") {
            value.remove_suffix(2);
        }
        if (const auto number = number_of(value)) kib[line.substr(0, colon)] = *number;
    }
    auto bytes = [&](std::string_view key) { return kib.contains(key) ? kib[key] * 1024 : 0; };
    MemoryFigures figures;
    figures.total = bytes("MemTotal");
    figures.available = kib.contains("MemAvailable")
                            ? bytes("MemAvailable")
                            : bytes("MemFree") + bytes("Buffers") + bytes("Cached");
    figures.used = figures.total > figures.available ? figures.total - figures.available : 0;
    return figures;
}

std::vector<CpuEntry> parse_cpuinfo(std::string_view text) {
    std::vector<CpuEntry> cpus;
    for (std::string_view line : lines_of(text)) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = trim_white_space(line.substr(0, colon));
        const std::string value(trim_white_space(line.substr(colon + 1)));
        if (key == "processor") {
            cpus.emplace_back();
        } else if (!cpus.empty() && key == "model name") {
            cpus.back().brand = value;
        } else if (!cpus.empty() && key == "vendor_id") {
            cpus.back().vendor_id = value;
        }
    }
    return cpus;
}

std::vector<DiskEntry> parse_mounts(std::string_view text) {
    std::vector<DiskEntry> disks;
    for (std::string_view line : lines_of(text)) {
        std::istringstream fields{std::string(line)};
        std::string source;
        std::string mount_point;
        std::string type;
        if (!(fields >> source >> mount_point >> type)) continue;
        DiskEntry disk;
        disk.name = unescape_mount_field(source);
        disk.mount_point = unescape_mount_field(mount_point);
        disk.file_system = unescape_mount_field(type);
        if (is_virtual_file_system(disk.file_system) || is_system_mount_point(disk.mount_point)) {
            continue;
        }
        disks.push_back(std::move(disk));
    }
    return disks;
}

std::optional<std::string> os_release_value(std::string_view text, std::string_view key) {
    for (std::string_view line : lines_of(text)) {
        line = trim_white_space(line);
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != '=') {
            continue;
        }
        std::string_view value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            const bool escapes = value.front() == '"';
            value = value.substr(1, value.size() - 2);
            if (!escapes) return std::string(value);
            std::string out;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) ++i;
                out.push_back(value[i]);
            }
            return out;
        }
        return std::string(value);
    }
    return std::nullopt;
}

std::string exe_path_of_link(std::string_view link) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (link.size() > kDeleted.size() && link.substr(link.size() - kDeleted.size()) == kDeleted) {
        link.remove_suffix(kDeleted.size());
    }
    return std::string(link);
}

}  // namespace system_text

void SystemSnapshot::refresh_processes() {
    processes_.clear();
    DIR* proc = ::opendir("/proc");
    if (!proc) return;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string_view name = entry->d_name;
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const auto pid = number_of(name);
        if (!pid || *pid > UINT32_MAX) continue;
        ProcessEntry process;
        process.pid = static_cast<std::uint32_t>(*pid);
        std::array<char, 4096> link{};
        const std::string exe = "/proc/" + std::string(name) + "/exe";
        const ssize_t length = ::readlink(exe.c_str(), link.data(), link.size());
        if (length > 0 && static_cast<std::size_t>(length) < link.size()) {
            process.exe_path = system_text::exe_path_of_link(
                std::string_view(link.data(), static_cast<std::size_t>(length)));
        }
        processes_[process.pid] = std::move(process);
    }
    ::closedir(proc);
}

void SystemSnapshot::refresh_memory() {
    memory_ = system_text::parse_meminfo(read_text("/proc/meminfo").value_or(""));
}

void SystemSnapshot::refresh_disks_list() {
    disks_ = system_text::parse_mounts(read_text("/proc/mounts").value_or(""));
}

void SystemSnapshot::refresh_disks() {
    for (DiskEntry& disk : disks_) fill_disk_details(disk);
}

void SystemSnapshot::refresh_cpu() {
    cpus_ = system_text::parse_cpuinfo(read_text("/proc/cpuinfo").value_or(""));
}

std::optional<std::string> SystemSnapshot::kernel_version() {
    struct utsname names {};
    if (::uname(&names) != 0) return std::nullopt;
    return std::string(names.release);
}

std::optional<std::string> SystemSnapshot::long_os_version() {
    const auto text = os_release_text();
    if (!text) return std::nullopt;
    return "Linux " + system_text::os_release_value(*text, "VERSION_ID").value_or("") + " " +
           system_text::os_release_value(*text, "NAME").value_or("");
}

std::optional<std::string> SystemSnapshot::os_version() {
    const auto text = os_release_text();
    if (!text) return std::nullopt;
    return system_text::os_release_value(*text, "VERSION_ID");
}

}  // namespace vudo_system_info
