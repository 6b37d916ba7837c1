#include "vudo_system_info/display_shell_info.hpp"

#include <chrono>
#include <optional>
#include <sstream>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/display_read_job.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_async_process/process_command.hpp"
#include "vudo_async_process/trait_piped_process_stream.hpp"

namespace vudo_system_info {

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_async_process::ChildOutputPipe;
using vudo_async_process::ProcessChild;
using vudo_async_process::ProcessCommand;
using vudo_async_process::StdioSetting;
using Lines = std::vector<std::string>;
using Adapters = std::vector<ProtoInfoSystemGpu>;

using crab_base::ConstValueEnumArchOsEnv;
using vizuzaror_future_running::CrossedAsyncSleep;
using vizuzaror_future_running::CrossedDuration;

constexpr std::uint64_t kQueryTimeLimitSec = 2;

std::string joined(const Lines& lines, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += separator;
        text += lines[i];
    }
    return text;
}

// The child's pipe through a line reader into a collecting task.
CrateResult<vizuzaror_base::BoxFuture<CrateResult<Lines>>> start_collecting(
    std::optional<ChildOutputPipe> pipe, const DisplayOutputCollector& collector) {
    auto present = vizuzaror_base::value_unwrap_position(std::move(pipe));
    if (!present) return std::unexpected(std::move(present).error());
    auto lines = vudo_async_process::TraitPipedProcessStream::read_piped(std::move(*present));
    if (!lines) return std::unexpected(std::move(lines).error());
    return DisplayShellInfo::read_future(std::move(*lines), collector);
}

void log_standard_error(const Lines& lines) {
    if (lines.empty()) return;
    VIZ_LOG_ERROR("command error:\n{}", joined(lines, "\n"));
}

ProcessCommand piped_command(std::string program) {
    ProcessCommand command(std::move(program));
    command.std_in(StdioSetting::Piped)
        .std_out(StdioSetting::Piped)
        .std_err(StdioSetting::Piped)
        .kill_on_drop(true);
    return command;
}

CrateError spawn_error(const vizuzaror_base::IoError& error, const ProcessCommand& command) {
    return VIZ_ERR("command spawned error: " + error.debug_text(true) +
                   ", command: " + command.debug_text(true));
}

// The lines of a started child's standard output, once both of its output streams have ended;
// what it wrote to standard error is logged.
Task<CrateResult<Lines>> collect_output(ProcessChild& child, DisplayOutputCollector collector) {
    auto out = start_collecting(child.take_std_out(), collector);
    if (!out) co_return std::unexpected(std::move(out).error());
    auto err = start_collecting(child.take_std_err(), collector);
    if (!err) co_return std::unexpected(std::move(err).error());
    auto err_lines = co_await *err;
    if (err_lines) log_standard_error(*err_lines);
    co_return co_await *out;
}

Task<CrateResult<Adapters>> mac_tool_query(DisplayOutputCollector collector) {
    ProcessCommand command = piped_command("system_profiler");
    command.arg("SPDisplaysDataType").arg("-json");
    auto child = command.spawn();
    if (!child) co_return std::unexpected(spawn_error(child.error(), command));
    auto out_lines = co_await collect_output(*child, std::move(collector));
    if (!out_lines) co_return std::unexpected(std::move(out_lines).error());
    // The child is dropped without waiting for its exit status; a tool still running is killed.
    co_return DisplayShellInfo::from_mac_tool_lines(*out_lines);
}

Task<CrateResult<Adapters>> windows_query(DisplayOutputCollector collector) {
    ProcessCommand command = piped_command("powershell");
    command.arg("-Command")
        .arg("Get-WmiObject Win32_VideoController | Select-Object DriverVersion,DriverDate,Name");
    auto child = command.spawn();
    if (!child) co_return std::unexpected(spawn_error(child.error(), command));
    auto out_lines = co_await collect_output(*child, std::move(collector));
    if (!out_lines) co_return std::unexpected(std::move(out_lines).error());
    auto adapters = DisplayShellInfo::from_windows_table_lines(*out_lines);
    if (!adapters) co_return std::unexpected(std::move(adapters).error());
    { auto closed = child->take_std_in(); }
    auto status = co_await child->wait();
    if (!status) {
        co_return std::unexpected(VIZ_ERR("child wait error: " + status.error().debug_text(true) +
                                          ", command: " + command.debug_text(true)));
    }
    co_return std::move(*adapters);
}

// The query within its time limit; a failure is logged with the tool's output and gives no
// adapters.
Task<Adapters> entry_with(Task<CrateResult<Adapters>> query, DisplayOutputCollector collector) {
    auto adapters = co_await CrossedAsyncSleep::time_out(
        std::move(query), CrossedDuration::from_secs(kQueryTimeLimitSec));
    if (adapters) co_return std::move(*adapters);
    auto output = co_await collector->read();
    VIZ_LOG_ERROR("{}, process output:\n{}", adapters.error().detailed(), joined(*output, "\n"));
    co_return Adapters();
}

}  // namespace

vizuzaror_base::BoxFuture<CrateResult<Lines>> DisplayShellInfo::read_future(
    vizuzaror_base::UnboundedReceiver<std::string> lines, DisplayOutputCollector collector) {
    return vizuzaror_future_running::TaskOptimization::spawn_and_wait(
        vizuzaror_future_running::display_read_job(std::move(lines), std::move(collector)));
}

Task<CrateResult<Adapters>> DisplayShellInfo::display_info(DisplayOutputCollector collector) {
    auto target = ConstValueEnumArchOsEnv::get_compiled_target_enum();
    if (!target) co_return std::unexpected(std::move(target).error());
    co_return co_await display_info_on_route(route_of_target(*target), std::move(collector));
}

Task<CrateResult<Adapters>> DisplayShellInfo::display_info_on_route(
    DisplayRouteChoice route, DisplayOutputCollector collector) {
    switch (route.route) {
        case DisplayRoute::MacTool:
            co_return co_await mac_tool_query(std::move(collector));
        case DisplayRoute::WindowsQuery:
            co_return co_await windows_query(std::move(collector));
        case DisplayRoute::Unsupported:
            break;
    }
    co_return std::unexpected(VIZ_ERR(std::string(route.os_name) + " not support, using empty"));
}

Task<Adapters> DisplayShellInfo::display_info_entry() {
    auto collector = std::make_shared<vizuzaror_base::AsyncRwLock<Lines>>();
    co_return co_await entry_with(display_info(collector), collector);
}

Task<Adapters> DisplayShellInfo::display_info_entry_on_route(DisplayRouteChoice route) {
    auto collector = std::make_shared<vizuzaror_base::AsyncRwLock<Lines>>();
    co_return co_await entry_with(display_info_on_route(route, collector), collector);
}

DisplayRouteChoice DisplayShellInfo::route_of_target(ConstValueEnumArchOsEnv target) {
    switch (target.index()) {
        case ConstValueEnumArchOsEnv::Aarch64AppleDarwin:
        case ConstValueEnumArchOsEnv::X86_64AppleDarwin:
            return {DisplayRoute::MacTool, {}};
        case ConstValueEnumArchOsEnv::X86_64PcWindowsMsvc:
        case ConstValueEnumArchOsEnv::X86_64PcWindowsGnu:
        case ConstValueEnumArchOsEnv::I686PcWindowsMsvc:
        case ConstValueEnumArchOsEnv::I686PcWindowsGnu:
            return {DisplayRoute::WindowsQuery, {}};
        case ConstValueEnumArchOsEnv::X86_64UnknownLinuxGnu:
        case ConstValueEnumArchOsEnv::Aarch64UnknownLinuxGnu:
        case ConstValueEnumArchOsEnv::I686UnknownLinuxGnu:
            return {DisplayRoute::Unsupported, "OsLinux"};
        case ConstValueEnumArchOsEnv::Wasm32UnknownUnknown:
            break;
    }
    return {DisplayRoute::Unsupported, "OsUnknown"};
}

CrateResult<Adapters> DisplayShellInfo::from_mac_tool_lines(const Lines& lines) {
    auto profile = vizuzaror_base::serde_from_json_string<MacDisplayProfile>(joined(lines, " "));
    if (!profile) return std::unexpected(std::move(profile).error());
    Adapters adapters;
    for (MacDisplayElement& element : profile->m_sp_displays_data_type) {
        ProtoInfoSystemGpu adapter;
        adapter.p_gpu_name =
            element.m_sppci_model ? std::move(*element.m_sppci_model) : std::move(element.m_name);
        adapter.p_core_size = std::move(element.m_sppci_cores);
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

CrateResult<Adapters> DisplayShellInfo::from_windows_table_lines(const Lines& lines) {
    bool header_seen = false;
    bool rule_seen = false;
    Adapters adapters;
    for (const std::string& line : lines) {
        if (line.find("DriverVersion") != std::string::npos &&
            line.find("DriverDate") != std::string::npos &&
            line.find("Name") != std::string::npos) {
            header_seen = true;
        } else if (line.find("----") != std::string::npos) {
            rule_seen = true;
        } else if (header_seen && rule_seen) {
            std::istringstream words(line);
            Lines parts;
            for (std::string word; words >> word;) parts.push_back(word);
            auto date = vizuzaror_base::value_unwrap_position(
                parts.size() >= 2 ? std::optional<std::string>(parts[1]) : std::nullopt);
            if (!date) return std::unexpected(std::move(date).error());
            ProtoInfoSystemGpu adapter;
            adapter.p_driver_version = parts[0];
            adapter.p_driver_date = std::move(*date);
            adapter.p_gpu_name = joined(Lines(parts.begin() + 2, parts.end()), " ");
            adapters.push_back(std::move(adapter));
        }
    }
    return adapters;
}

}  // namespace vudo_system_info
