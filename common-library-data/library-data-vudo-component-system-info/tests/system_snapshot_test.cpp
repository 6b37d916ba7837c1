#include "vudo_system_info/system_snapshot.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell_output.hpp"

namespace {

using namespace vudo_system_info;
using namespace vudo_system_info::system_text;
using system_test::shell_output;
using system_test::words_by_line;

TEST(SystemText, MeminfoGivesBytesAndFallsBackWithoutMemAvailable) {
    const auto figures = parse_meminfo(
        "MemTotal:       16000 kB\nMemFree:         1000 kB\nMemAvailable:    6000 kB\n");
    EXPECT_EQ(figures.total, 16000u * 1024);
    EXPECT_EQ(figures.available, 6000u * 1024);
    EXPECT_EQ(figures.used, 10000u * 1024);
    const auto old =
        parse_meminfo("MemTotal: 100 kB\nMemFree: 10 kB\nBuffers: 5 kB\nCached: 20 kB\n");
    EXPECT_EQ(old.available, 35u * 1024);
    const auto over = parse_meminfo("MemTotal: 10 kB\nMemAvailable: 20 kB\n");
    EXPECT_EQ(over.used, 0u) << "the difference stops at zero";
}

TEST(SystemText, CpuinfoHasOneEntryPerProcessorBlock) {
    const auto cpus = parse_cpuinfo(
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R)  Core(TM)\n\n"
        "processor\t: 1\nvendor_id\t: AuthenticAMD\n\nprocessor : 2\n");
    ASSERT_EQ(cpus.size(), 3u);
    EXPECT_EQ(cpus[0].brand, "Intel(R)  Core(TM)");
    EXPECT_EQ(cpus[0].vendor_id, "GenuineIntel");
    EXPECT_EQ(cpus[1].brand, "") << "a processor without a model name has an empty brand";
    EXPECT_EQ(cpus[1].vendor_id, "AuthenticAMD");
    EXPECT_EQ(cpus[2].vendor_id, "");
}

TEST(SystemText, MountsKeepRealFileSystemsOutsideTheKernelsTrees) {
    const auto disks = parse_mounts(
        "proc /proc proc rw 0 0\n"
        "/dev/vda1 / ext4 rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "overlay /var/lib/x overlay rw 0 0\n"
        "/dev/sdb1 /run/media/my\\040stick vfat rw 0 0\n"
        "/dev/sdc1 /run/lock ext4 rw 0 0\n"
        "/dev/sdd1 /sys/firmware ext4 rw 0 0\n"
        "/dev/sde1 /systems ext4 rw 0 0\n"
        "broken line\n");
    ASSERT_EQ(disks.size(), 4u);
    EXPECT_EQ(disks[0].name, "/dev/vda1");
    EXPECT_EQ(disks[0].file_system, "ext4");
    EXPECT_EQ(disks[1].name, "overlay");
    EXPECT_EQ(disks[2].mount_point, "/run/media/my stick") << "octal escapes are decoded";
    EXPECT_EQ(disks[3].mount_point, "/systems") << "only /sys itself and below it are the kernel's";
}

TEST(SystemText, OsReleaseValuesAreUnquoted) {
    const std::string text =
        "NAME=\"Debian GNU/Linux\"\nVERSION_ID='12'\nID=debian\nPRETTY=\"a \\\"b\\\" c\"\n"
        "VERSION_IDX=1\n";
    EXPECT_EQ(os_release_value(text, "NAME"), "Debian GNU/Linux");
    EXPECT_EQ(os_release_value(text, "VERSION_ID"), "12");
    EXPECT_EQ(os_release_value(text, "ID"), "debian");
    EXPECT_EQ(os_release_value(text, "PRETTY"), "a \"b\" c");
    EXPECT_EQ(os_release_value(text, "VERSION"), std::nullopt);
}

TEST(SystemText, AReplacedExecutableKeepsItsPath) {
    EXPECT_EQ(exe_path_of_link("/opt/app/engine-host (deleted)"), "/opt/app/engine-host");
    EXPECT_EQ(exe_path_of_link("/opt/app/engine-host"), "/opt/app/engine-host");
    EXPECT_EQ(exe_path_of_link(" (deleted)"), " (deleted)");
}

// A column of the "Mem:" row of `free -b`, by its header name.
std::uint64_t free_column(const std::string& name) {
    const auto free = shell_output("free -b");
    if (!free) return 0;
    const auto rows = words_by_line(*free);
    if (rows.size() < 2 || rows[1].empty() || rows[1][0] != "Mem:") return 0;
    for (std::size_t i = 0; i < rows[0].size() && i + 1 < rows[1].size(); ++i)
        if (rows[0][i] == name) return std::stoull(rows[1][i + 1]);
    return 0;
}

// The size and available bytes that `df -B1` gives for the mount point.
std::pair<double, double> df_figures(const std::string& mount_point) {
    const auto df = shell_output("df -B1 --output=size,avail '" + mount_point + "'");
    if (!df) return {-1, -1};
    const auto rows = words_by_line(*df);
    if (rows.size() < 2 || rows[1].size() < 2) return {-1, -1};
    return {std::stod(rows[1][0]), std::stod(rows[1][1])};
}

TEST(SystemSnapshot, MemoryAgreesWithFree) {
    SystemSnapshot snapshot;
    const auto before = static_cast<double>(free_column("available"));
    snapshot.refresh_memory();
    const auto after = static_cast<double>(free_column("available"));
    EXPECT_EQ(snapshot.memory().total, free_column("total"));
    // Other processes move the available memory between the readings.
    EXPECT_TRUE(system_test::between_readings(static_cast<double>(snapshot.memory().available),
                                              before, after,
                                              0.02 * static_cast<double>(snapshot.memory().total)))
        << snapshot.memory().available << " against " << before << " and " << after;
    EXPECT_EQ(snapshot.memory().used, snapshot.memory().total - snapshot.memory().available);
}

TEST(SystemSnapshot, EveryDiskAgreesWithDf) {
    SystemSnapshot snapshot;
    snapshot.refresh_disks_list();
    std::vector<std::pair<double, double>> before;
    for (const DiskEntry& disk : snapshot.disks()) before.push_back(df_figures(disk.mount_point));
    snapshot.refresh_disks();
    ASSERT_FALSE(snapshot.disks().empty()) << "the root file system at least is a disk";
    for (std::size_t i = 0; i < snapshot.disks().size(); ++i) {
        const DiskEntry& disk = snapshot.disks()[i];
        const auto after = df_figures(disk.mount_point);
        EXPECT_EQ(static_cast<double>(disk.total), after.first) << disk.mount_point;
        EXPECT_TRUE(system_test::between_readings(static_cast<double>(disk.available),
                                                  before[i].second, after.second, 64.0 * (1 << 20)))
            << disk.mount_point << ": " << disk.available << " against " << before[i].second
            << " and " << after.second;
    }
}

TEST(SystemSnapshot, VersionsAgreeWithUnameAndOsRelease) {
    const auto release = shell_output("uname -r");
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(SystemSnapshot::kernel_version(), release->substr(0, release->find('\n')));
    const auto os = shell_output(". /etc/os-release && printf '%s|%s' \"$VERSION_ID\" \"$NAME\"");
    ASSERT_TRUE(os.has_value());
    const std::string version_id = os->substr(0, os->find('|'));
    const std::string name = os->substr(os->find('|') + 1);
    EXPECT_EQ(SystemSnapshot::os_version(), version_id);
    EXPECT_EQ(SystemSnapshot::long_os_version(), "Linux " + version_id + " " + name);
}

TEST(SystemSnapshot, ProcessorsAgreeWithNproc) {
    SystemSnapshot snapshot;
    snapshot.refresh_cpu();
    const auto count = shell_output("grep -c ^processor /proc/cpuinfo");
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(snapshot.cpus().size(), std::stoul(*count));
}

TEST(SystemSnapshot, TheProcessTableHoldsThisProgramWithItsExecutable) {
    SystemSnapshot snapshot;
    snapshot.refresh_processes();
    const auto self = snapshot.processes().find(static_cast<std::uint32_t>(::getpid()));
    ASSERT_NE(self, snapshot.processes().end());
    EXPECT_EQ(self->second.exe_path, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_TRUE(snapshot.processes().contains(static_cast<std::uint32_t>(::getppid())));
}

}  // namespace
