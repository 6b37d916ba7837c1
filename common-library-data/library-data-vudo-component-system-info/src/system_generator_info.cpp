#include "vudo_system_info/system_generator_info.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "crab_base/compiled_info.hpp"
#include "vizuzaror_base/async/crossed_time_cost.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/number_display.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_system_info/display_shell_info.hpp"

namespace vudo_system_info {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

constexpr std::uint64_t kReportTimeLimitSec = 6;

std::string size_text(std::uint64_t bytes) {
    return vizuzaror_base::to_giga_meta_byte_trim_string(static_cast<double>(bytes));
}

std::optional<std::string> tidied(std::optional<std::string> text) {
    if (text) return BaseString0Method::s_p_0_drop_white(*text);
    return std::nullopt;
}

std::string percent_text(double ratio) { return fmt::format("{:>6.2f}", ratio * 100.0); }

// The scope timer logs its line when the report is done, and also when the time limit drops it.
Task<CrateResult<SystemProtoInfo>> generate_under_lock(
    std::shared_ptr<SystemGeneratorWrapper> wrapper) {
    const auto scope = vizuzaror_base::CrossedTimeMicroSecScoped::from_scope_name(
        "generate proto_system_info_entry, compiled info: " +
        crab_base::CompiledInfo::make_default().m_compiled_time_stamp);
    auto generator = co_await wrapper->m_generator->write();
    co_return co_await generator->generate_proto_system_info_detail();
}

}  // namespace

SystemGeneratorInfo SystemGeneratorInfo::make_default() {
    return SystemGeneratorInfo{SystemCoreWrapper::once_default_system_core(), 0.0};
}

double SystemGeneratorInfo::record_memory_usage(const MemoryFigures& figures) {
    const double ratio = static_cast<double>(figures.used) / static_cast<double>(figures.total);
    if (!std::isnan(ratio) && !std::isnan(m_max_memory_usage_rate)) {
        m_max_memory_usage_rate = std::max(m_max_memory_usage_rate, ratio);
    }
    return ratio;
}

Task<std::pair<std::uint64_t, std::uint64_t>>
SystemGeneratorInfo::total_available_memory_usage_rate() {
    MemoryFigures figures;
    {
        auto system = co_await m_system_core->m_system->write();
        system->refresh_memory();
        figures = system->memory();
    }
    record_memory_usage(figures);
    co_return std::pair(figures.total, figures.available);
}

std::vector<ProtoInfoSystemSizedCpu> SystemGeneratorInfo::cpu_info(
    const std::vector<CpuEntry>& cpus) {
    std::map<std::pair<std::string, std::string>, std::uint32_t> models;
    for (const CpuEntry& cpu : cpus) {
        ++models[{BaseString0Method::s_p_0_drop_white(cpu.brand),
                  BaseString0Method::s_p_0_drop_white(cpu.vendor_id)}];
    }
    std::vector<ProtoInfoSystemSizedCpu> info;
    for (const auto& [model, count] : models) {
        ProtoInfoSystemSizedCpu sized;
        sized.p_cpu_detail.p_brand = model.first;
        sized.p_cpu_detail.p_vendor_id = model.second;
        sized.p_cpu_size = count;
        info.push_back(std::move(sized));
    }
    return info;
}

std::vector<ProtoInfoSystemDisk> SystemGeneratorInfo::disk_info(
    const std::vector<DiskEntry>& disks) {
    std::vector<ProtoInfoSystemDisk> records;
    for (const DiskEntry& disk : disks) {
        ProtoInfoSystemDisk record;
        record.p_total_size = size_text(disk.total);
        record.p_free_size = size_text(disk.available);
        record.p_kind = BaseString0Method::s_p_0_drop_white(disk.kind.debug_text(false));
        record.p_removable = disk.removable;
        record.p_disk_name =
            std::string(vizuzaror_base::trim_white_space(vizuzaror_base::utf8_lossy(disk.name)));
        records.push_back(std::move(record));
    }
    // The generated record compares its fields in declaration order: sizes, kind, removable, name.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return records;
}

Task<SystemProtoInfo> SystemGeneratorInfo::generate_proto_system_info_detail() {
    SystemProtoInfo report;
    const auto [total, available] = co_await total_available_memory_usage_rate();
    report.p_total_memory = size_text(total);
    report.p_available_memory = size_text(available);
    {
        auto system = co_await m_system_core->m_system->write();
        system->refresh_disks_list();
        system->refresh_disks();
        report.p_disk = disk_info(system->disks());
    }
    // The handle stays locked from the processors to the end, the adapter query included.
    auto system = co_await m_system_core->m_system->write();
    system->refresh_cpu();
    report.p_cpu_info = cpu_info(system->cpus());
    report.p_gpu_info = co_await DisplayShellInfo::display_info_entry();
    report.p_kernel_version = tidied(SystemSnapshot::kernel_version());
    report.p_long_os_version = tidied(SystemSnapshot::long_os_version());
    report.p_os_version = tidied(SystemSnapshot::os_version());
    co_return report;
}

std::shared_ptr<SystemGeneratorWrapper>
SystemGeneratorWrapper::once_cell_system_generator_wrapper() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<SystemGeneratorWrapper>([] {
        return SystemGeneratorWrapper{
            std::make_shared<vizuzaror_base::AsyncRwLock<SystemGeneratorInfo>>(
                SystemGeneratorInfo::make_default())};
    });
}

Task<CrateResult<SystemProtoInfo>> SystemGeneratorWrapper::generate_proto_system_info_entry() {
    auto wrapper = once_cell_system_generator_wrapper();
    co_return co_await vizuzaror_future_running::CrossedAsyncSleep::time_out(
        generate_under_lock(std::move(wrapper)),
        vizuzaror_future_running::CrossedDuration::from_secs(kReportTimeLimitSec));
}

CrateResult<std::string> MemoryDebugUsedInfo::to_single_debug_line_content() const {
    if (m_memory_usage_rate > 0.99) {
        return std::unexpected(VIZ_ERR("memory usage reached " + percent_text(m_memory_usage_rate) +
                                       "%, throw error"));
    }
    const std::string max_text(
        vizuzaror_base::trim_white_space(percent_text(m_max_memory_usage_rate) + "%"));
    return BaseString0Method::s_p_0_drop_white(
        "memory_usage_rate: " + percent_text(m_memory_usage_rate) +
        "%, total: " + size_text(m_total_memory) + ", max_usage_rate: " + max_text);
}

}  // namespace vudo_system_info
