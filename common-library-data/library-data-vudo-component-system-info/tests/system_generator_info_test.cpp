#include "vudo_system_info/system_generator_info.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shell_output.hpp"
#include "system_info_test_support.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace {

using namespace vudo_system_info;
using system_test::run;
using system_test::shell_output;
using system_test::words_by_line;

constexpr std::uint64_t kGiB = 1ULL << 30;

DiskEntry disk(std::string name, std::uint64_t total, std::uint64_t available,
               DiskKind kind = {DiskKind::Kind::Ssd, 0}, bool removable = false) {
    DiskEntry entry;
    entry.name = std::move(name);
    entry.total = total;
    entry.available = available;
    entry.kind = kind;
    entry.removable = removable;
    return entry;
}

TEST(SystemReportParts, ProcessorsAreCountedPerTidiedModel) {
    std::vector<CpuEntry> cpus(8, CpuEntry{"Intel(R) Core(TM) i7", "GenuineIntel"});
    cpus[3].brand = "  Intel(R)   Core(TM)\ti7 ";
    cpus.push_back(CpuEntry{"Apple M1", "Apple"});
    const auto info = SystemGeneratorInfo::cpu_info(cpus);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].p_cpu_detail.p_brand, "Apple M1");
    EXPECT_EQ(info[0].p_cpu_size, 1u);
    EXPECT_EQ(info[1].p_cpu_detail.p_brand, "Intel(R) Core(TM) i7");
    EXPECT_EQ(info[1].p_cpu_detail.p_vendor_id, "GenuineIntel");
    EXPECT_EQ(info[1].p_cpu_size, 8u);
}

TEST(SystemReportParts, DisksAreSortedByTheirTextsAndListedOnce) {
    const auto records = SystemGeneratorInfo::disk_info({
        disk("/dev/sda1", 500 * kGiB, 100 * kGiB),
        disk("/dev/sdb1", 1536 * kGiB, 100 * kGiB, {DiskKind::Kind::Hdd, 1}),
        disk(" /dev/sda1 ", 500 * kGiB, 100 * kGiB),
        disk("overlay", kGiB, kGiB - 1, {}, true),
    });
    ASSERT_EQ(records.size(), 3u) << "two volumes with the same texts are one disk";
    EXPECT_EQ(records[0].p_total_size, "1.00 GB(s)");
    EXPECT_EQ(records[0].p_free_size, "1024.000 MB(s)");
    EXPECT_EQ(records[0].p_kind, "Unknown(-1)");
    EXPECT_TRUE(records[0].p_removable);
    EXPECT_EQ(records[1].p_total_size, "1536.00 GB(s)") << "1.5 TiB sorts before 500 GiB as text";
    EXPECT_EQ(records[1].p_kind, "HDD");
    EXPECT_EQ(records[2].p_total_size, "500.00 GB(s)");
    EXPECT_EQ(records[2].p_kind, "SSD");
    EXPECT_EQ(records[2].p_disk_name, "/dev/sda1");
}

TEST(SystemReportParts, TheHighestMemoryUsageOnlyRises) {
    SystemGeneratorInfo generator;
    EXPECT_DOUBLE_EQ(generator.record_memory_usage({100, 50, 50}), 0.5);
    generator.record_memory_usage({100, 20, 80});
    generator.record_memory_usage({100, 40, 60});
    EXPECT_DOUBLE_EQ(generator.m_max_memory_usage_rate, 0.8);
    EXPECT_TRUE(std::isnan(generator.record_memory_usage({0, 0, 0})));
    EXPECT_DOUBLE_EQ(generator.m_max_memory_usage_rate, 0.8) << "a NaN ratio changes nothing";
}

TEST(MemoryDebugUsedInfo, OneTidiedLineUpToTheAlarmThreshold) {
    const MemoryDebugUsedInfo half{1ULL << 34, 1ULL << 33, 0.5, 0.8};
    EXPECT_EQ(half.to_single_debug_line_content(),
              "memory_usage_rate: 50.00%, total: 16.00 GB(s), max_usage_rate: 80.00%");
    const MemoryDebugUsedInfo at_threshold{kGiB, 0, 0.99, 0.99};
    EXPECT_TRUE(at_threshold.to_single_debug_line_content().has_value());
    const MemoryDebugUsedInfo not_a_number{kGiB, 0, std::numeric_limits<double>::quiet_NaN(), 0.0};
    EXPECT_TRUE(not_a_number.to_single_debug_line_content().has_value());
    const MemoryDebugUsedInfo full{kGiB, 0, 0.995, 0.995};
    const auto alarm = full.to_single_debug_line_content();
    ASSERT_FALSE(alarm.has_value());
    EXPECT_NE(alarm.error().detailed().find("memory usage reached  99.50%, throw error"),
              std::string::npos)
        << alarm.error().detailed();
}

// The column of the first line whose first word is `row`, by the header's column name.
std::string column_of(const std::string& table, const std::string& row, const std::string& name,
                      std::size_t header_shift) {
    const auto rows = words_by_line(table);
    for (std::size_t i = 0; i < rows[0].size(); ++i) {
        if (rows[0][i] != name) continue;
        for (const auto& line : rows) {
            if (!line.empty() && line[0] == row) return line.at(i + header_shift);
        }
    }
    return "";
}

// Bytes of a size text, read back ("16.00 GB(s)", "512.000 MB(s)").
double bytes_of(const std::string& text) {
    const double value = std::stod(text);
    return text.find("GB(s)") != std::string::npos ? value * kGiB : value * (1 << 20);
}

TEST(SystemGeneratorWrapper, TheReportAgreesWithTheSystemsOwnTools) {
    // Free memory and disk space move while the report is made: it lies between the readings
    // before and after it.
    const auto free_before = shell_output("free -b");
    const auto df_before = shell_output("df -B1 --output=source,size,avail");
    const auto report = run(SystemGeneratorWrapper::generate_proto_system_info_entry());
    ASSERT_TRUE(report.has_value()) << report.error().detailed();
    const auto free_after = shell_output("free -b");
    const auto df_after = shell_output("df -B1 --output=source,size,avail");
    ASSERT_TRUE(free_before && free_after && df_before && df_after);

    const auto total = std::stoull(column_of(*free_after, "Mem:", "total", 1));
    EXPECT_EQ(report->p_total_memory,
              vizuzaror_base::to_giga_meta_byte_trim_string(static_cast<double>(total)));
    EXPECT_TRUE(
        system_test::between_readings(bytes_of(report->p_available_memory),
                                      std::stod(column_of(*free_before, "Mem:", "available", 1)),
                                      std::stod(column_of(*free_after, "Mem:", "available", 1)),
                                      0.02 * static_cast<double>(total)))
        << report->p_available_memory;

    ASSERT_FALSE(report->p_disk.empty());
    for (const auto& disk : report->p_disk) {
        const std::string size = column_of(*df_after, disk.p_disk_name, "1B-blocks", 0);
        ASSERT_FALSE(size.empty()) << disk.p_disk_name;
        EXPECT_EQ(disk.p_total_size,
                  vizuzaror_base::to_giga_meta_byte_trim_string(std::stod(size)));
        // The text rounds to hundredths of a gibibyte.
        EXPECT_TRUE(system_test::between_readings(
            bytes_of(disk.p_free_size),
            std::stod(column_of(*df_before, disk.p_disk_name, "Avail", 0)),
            std::stod(column_of(*df_after, disk.p_disk_name, "Avail", 0)), 64.0 * (1 << 20)))
            << disk.p_disk_name << ": " << disk.p_free_size;
    }

    EXPECT_EQ(report->p_kernel_version, shell_output("uname -r | tr -d '\\n'"));
    EXPECT_EQ(report->p_os_version, shell_output(". /etc/os-release && printf %s \"$VERSION_ID\""));
    EXPECT_EQ(report->p_long_os_version,
              shell_output(". /etc/os-release && printf 'Linux %s %s' \"$VERSION_ID\" \"$NAME\""));

    std::uint32_t processors = 0;
    for (const auto& cpu : report->p_cpu_info) processors += cpu.p_cpu_size;
    EXPECT_EQ(std::to_string(processors),
              shell_output("grep -c ^processor /proc/cpuinfo | tr -d '\\n'"));
    EXPECT_EQ(report->p_cpu_info.front().p_cpu_detail.p_vendor_id,
              shell_output("grep -m1 ^vendor_id /proc/cpuinfo | sed 's/.*: //' | tr -d '\\n'"));
    EXPECT_TRUE(report->p_gpu_info.empty()) << "this build asks no tool for adapters";
}

TEST(SystemGeneratorWrapper, TwoRequestsAtOnceBothGetTheirReport) {
    auto [first, second] =
        run(vizuzaror_base::join(SystemGeneratorWrapper::generate_proto_system_info_entry(),
                                 SystemGeneratorWrapper::generate_proto_system_info_entry()));
    ASSERT_TRUE(first.has_value()) << first.error().detailed();
    ASSERT_TRUE(second.has_value()) << second.error().detailed();
    EXPECT_EQ(first->p_total_memory, second->p_total_memory);
    EXPECT_EQ(SystemGeneratorWrapper::once_cell_system_generator_wrapper(),
              SystemGeneratorWrapper::once_cell_system_generator_wrapper());
}

}  // namespace

namespace {

// The report's limit covers its wait for the generator: a generator that stays busy gives the
// time-limit error after 6 seconds, and the dropped report still logs its scope line.
TEST(SystemGeneratorWrapper, ARequestThatCannotHaveTheGeneratorEndsWithTheTimeLimit) {
    const auto wrapper = SystemGeneratorWrapper::once_cell_system_generator_wrapper();
    auto busy = wrapper->m_generator->try_write();
    ASSERT_TRUE(busy.has_value());
    testing::internal::CaptureStdout();
    const auto started = std::chrono::steady_clock::now();
    const auto report = run(SystemGeneratorWrapper::generate_proto_system_info_entry());
    const auto waited = std::chrono::steady_clock::now() - started;
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(report.has_value());
    EXPECT_NE(report.error().detailed().find("CrossedAsyncSleep time out for 6"), std::string::npos)
        << report.error().detailed();
    EXPECT_GE(waited, std::chrono::seconds(6));
    EXPECT_NE(console.find("scope: generate proto_system_info_entry, compiled info: "),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(", cost: "), std::string::npos) << console;
}

}  // namespace
