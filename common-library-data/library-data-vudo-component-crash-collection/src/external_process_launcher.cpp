#include "vudo_crash_collection/external_process_launcher.hpp"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <system_error>
#include <variant>

#include "crash_text.hpp"
#include "reporter_spawn.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_crash_collection/crash_log.hpp"

namespace vudo_crash_collection {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kWhite = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

std::string debug_optional(const std::optional<std::string>& text) {
    if (!text) return "None";
    detail::MmapBuffer out(text->size() + 16);
    out.append("Some(");
    detail::append_debug_quoted(out, *text);
    out.push(')');
    return std::string(out.view());
}

// The reporter: a regular file (or a link to one) named exactly "engine-host" that may be
// executed. A file removed since its directory was read is no reporter.
bool is_reporter(const vizuzaror_base::FileTypeWithPath& entry) {
    const auto& kind = entry.m_file_enum_type;
    if (!kind.is_file() &&
        !std::holds_alternative<vizuzaror_base::FileEnumTypeCrossed::LinkFile>(kind.m_value))
        return false;
    if (BaseString0Method::s_p_2_last_name(entry.m_file_disk_path) !=
        ExternalProcessLauncher::kReporterFileName)
        return false;
    struct stat info {};
    return ::stat(entry.m_file_disk_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// The walk keeps names as bytes and treats entries that vanish while it runs as gone.
CrateResult<std::set<std::string>> find_reporters(const std::string& root) {
    return vizuzaror_base::FileOperatorNative::sorted_file_sync_set(
        root, vizuzaror_base::FileFilterClosure([](const vizuzaror_base::FileTypeWithPath& entry) {
            return CrateResult<bool>(is_reporter(entry));
        }));
}

std::string self_exec_path() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// The shared library that holds this code, or none when it is part of the executable.
std::optional<std::string> self_library_path() {
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&self_library_path), &info, reinterpret_cast<void**>(&map),
                 RTLD_DL_LINKMAP) ||
        !map || !map->l_name || map->l_name[0] == '\0')
        return std::nullopt;
    return std::string(map->l_name);
}

}  // namespace

CrateResult<ExternalProcessLauncher> ExternalProcessLauncher::from_exec_path() {
    return from_paths(self_exec_path(), self_library_path());
}

CrateResult<ExternalProcessLauncher> ExternalProcessLauncher::from_paths(
    std::string_view exec_path, const std::optional<std::string>& library_path) {
    crash_log(CrashLogLevel::kInfo,
              "ExternalProcessLauncher process_path: " + std::string(exec_path) +
                  ", library_path: " + debug_optional(library_path));
    const std::string exec_directory = BaseString0Method::s_p_2_drop_name(exec_path);
    if (!library_path ||
        trimmed(exec_directory) == trimmed(BaseString0Method::s_p_2_drop_name(*library_path)))
        return ExternalProcessLauncher{exec_directory,
                                       BaseString0Method::s_p_2_last_name(exec_path)};
    const std::string root =
        BaseString0Method::s_p_2_drop_name(BaseString0Method::s_p_2_drop_name(*library_path));
    auto found = find_reporters(root);
    if (!found) return std::unexpected(found.error());
    if (found->empty())
        return std::unexpected(VIZ_ERR("exec file path not found: ExternalProcessLauncher")
                                   .str_back(VIZ_POS())
                                   .str_back(vizuzaror_base::option_empty_text("Option<String>")));
    const std::string& first = *found->begin();
    return ExternalProcessLauncher{BaseString0Method::s_p_2_drop_name(first),
                                   BaseString0Method::s_p_2_last_name(first)};
}

std::string ExternalProcessLauncher::debug_text() const {
    detail::MmapBuffer out(m_launcher_directory.size() + m_launcher_file_name.size() + 128);
    out.append("ExternalProcessLauncher {\n    m_launcher_directory: ");
    detail::append_debug_quoted(out, m_launcher_directory);
    out.append(",\n    m_launcher_file_name: ");
    detail::append_debug_quoted(out, m_launcher_file_name);
    out.append(",\n}");
    return std::string(out.view());
}

CrateResult<void> ExternalProcessLauncher::launch_external_process(
    ContextSharedElementCrashPasserStruct handoff, const ReporterLaunchSettings& settings) const {
    std::vector<std::string> texts;
    texts.push_back("./" + m_launcher_file_name);
    texts.insert(texts.end(), settings.inherited_arguments.begin(),
                 settings.inherited_arguments.end());
    texts.push_back("--" + std::string(ContextSharedElementCrashPasserStruct::kConsoleKey) + "=" +
                    handoff.to_console_argument_value());
    texts.insert(texts.end(), settings.process_arguments.begin(), settings.process_arguments.end());
    std::vector<char*> argv;
    for (auto& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);

    const std::string launcher_debug = debug_text();
    detail::CrashErrorChain error;
    detail::SpawnSetup setup;
    if (!setup.init(m_launcher_directory.c_str())) {
        detail::MmapBuffer& e = error.add();
        e.append(VIZ_POS_MSG("extern process error: spawn attributes, detail: "))
            .append(launcher_debug);
        return std::unexpected(error.to_crate_error());
    }
    detail::SpawnPlan plan;
    plan.program = texts.front().c_str();
    plan.argv = argv.data();
    plan.setup = &setup;
    plan.deadline_ms = static_cast<long>(settings.wait_deadline.count());
    plan.launcher_debug = launcher_debug;
    if (!detail::spawn_and_wait(plan, error)) return std::unexpected(error.to_crate_error());
    return {};
}

}  // namespace vudo_crash_collection
