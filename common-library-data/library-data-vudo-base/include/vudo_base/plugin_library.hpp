#pragma once
// One opened plug-in library, and the look-up-or-load through which every proxy stub gets it: the
// library is searched beside the calling library, opened once per process and kept open for the
// life of the process. Copies share the opened handle and the hand-over state.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_library_name_with_arch.hpp"

namespace vudo_base {

// An opened dynamic library; closed when the last holder lets go of it.
class PluginLibraryHandle {
  public:
    explicit PluginLibraryHandle(void* handle) : handle_(handle) {}
    PluginLibraryHandle(const PluginLibraryHandle&) = delete;
    PluginLibraryHandle& operator=(const PluginLibraryHandle&) = delete;
    ~PluginLibraryHandle();
    void* native() const { return handle_; }

  private:
    void* handle_;
};

// The earlier loader, as a policy of the same library type: the file is looked for in the running
// executable's directory only and opened lazily and locally; loads are not counted, nothing is
// handed over, and nothing is kept but the libraries that opened, in a table of the calling
// library's own (one per loaded copy, not in the registry) keyed by full path, whose lock is held
// for every request, hits included, and across the opening.
struct ExecutableDirectoryLoadPolicy {
    // Takes the "once_cell_library loading path: " text of every attempt to open a file: a path
    // that keeps failing is tried again on every request, so its caller decides how often the
    // text is written.
    void (*m_loading_path_report)(std::string text);
};

struct PluginLibrary {
    static constexpr std::string_view kTarget =
        "crate_vudo_base::common::crossed_shared_vudo_base::dynamic_library_loading::"
        "plugin_native_system::plugin_library";
    // Load attempts of one key go ahead while at most this many were counted before.
    static constexpr std::uint64_t kMaxLoadCount = 256;

    PluginLibraryNameWithArch m_library_name_with_arch;
    // Set once the registry has been handed over to the library.
    std::shared_ptr<std::atomic<bool>> m_env_passed;
    // Serialises the hand-over.
    std::shared_ptr<std::mutex> m_env_pass_lock;
    std::shared_ptr<PluginLibraryHandle> m_library;

    // The process's opened library of the name and architecture, loaded first when it is not in
    // the process's table yet.
    static vizuzaror_base::CrateResult<PluginLibrary> once_cell_library_with_arch(
        std::string_view name, std::string_view arch);
    // The same under the earlier loader: the file "lib" + name + "-" + arch + this build's
    // suffix in the executable's directory; a failed open is "<position>: <loader's message>,
    // <path>" and is not remembered.
    static vizuzaror_base::CrateResult<PluginLibrary> once_cell_library_with_arch(
        std::string_view name, std::string_view arch, const ExecutableDirectoryLoadPolicy& policy);

    // Hands this library's registry to the library through its set_env_ref entry unless that
    // has been done; gives the library back once the library uses the handed registry. A
    // failed hand-over is tried again by the next call.
    static vizuzaror_base::CrateResult<PluginLibrary> pass_context_env(PluginLibrary library);

    // The name of the library's hand-over entry: plugin_c_<short name>_09_0_set_env_ref.
    static std::string set_env_ref_symbol_name(std::string_view library_name);
};

}  // namespace vudo_base
