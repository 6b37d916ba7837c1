#pragma once
// The reporter process: finding the engine-host executable to start on a crash, starting it
// with the hand-off record and this process's settings and arguments, and waiting for it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace vudo_crash_collection {

// What the reporter's command line carries besides the hand-off, and how long to wait for it.
struct ReporterLaunchSettings {
    // "--key=value" texts of the settings that children inherit, in their order.
    std::vector<std::string> inherited_arguments;
    // Every argument of this process, its program path first.
    std::vector<std::string> process_arguments;
    // A reporter still running after this is killed and counts as failed.
    std::chrono::milliseconds wait_deadline{std::chrono::minutes(2)};
};

struct ExternalProcessLauncher {
    static constexpr std::string_view kReporterFileName = "engine-host";

    std::string m_launcher_directory;  // also the working directory of the child
    std::string m_launcher_file_name;

    friend bool operator==(const ExternalProcessLauncher&,
                           const ExternalProcessLauncher&) = default;

    // The running executable when this code is part of it, or of a library beside it; else
    // the first executable file named exactly "engine-host" under the parent of the
    // library's directory, in byte-wise path order.
    static vizuzaror_base::CrateResult<ExternalProcessLauncher> from_exec_path();
    // The same choice for given paths of the executable and of the library holding the code.
    static vizuzaror_base::CrateResult<ExternalProcessLauncher> from_paths(
        std::string_view exec_path, const std::optional<std::string>& library_path);

    // Starts "./<file name>" in the directory with the inherited settings, the hand-off
    // argument and this process's arguments; waits for it. Success only for exit status 0.
    vizuzaror_base::CrateResult<void> launch_external_process(
        ContextSharedElementCrashPasserStruct handoff,
        const ReporterLaunchSettings& settings) const;

    // The alternate debug form, as error texts show it.
    std::string debug_text() const;
};

}  // namespace vudo_crash_collection
