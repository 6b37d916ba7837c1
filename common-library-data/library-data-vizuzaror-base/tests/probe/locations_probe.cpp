// Prints the locations and directories named on its command line ("probe:<what>[=<argument>]"),
// one "<what>: <result>" line each, so tests can check them from outside the process.
#include <cstdlib>
#include <string>
#include <string_view>

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_env_path.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"

using namespace vizuzaror_base;

namespace {

// Every result goes through here, which keeps the "<what>: <result>" shape in one place.
void say(std::string_view what, const std::string& result) {
    BaseLogBuilder::log_message_to_console(std::string(what) + ": " + result);
}

}  // namespace

// Arguments are handled strictly from left to right in one process, so a request that changes
// state, such as `env-append`, has to come before the ones meant to observe it.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Arguments without the prefix are skipped silently.
        if (!arg.starts_with("probe:")) continue;
        arg.remove_prefix(6);
        std::string value;
        // Only the first '=' separates, so "probe:env-append=/a=b" gives the name "env-append" and
        // the value "/a=b". Without an '=' the value stays empty.
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            value = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        }
        // The tests below are independent, but `arg` no longer changes, so at most one of them
        // matches. An unknown name prints nothing.
        if (arg == "work-root") say(arg, ConstValueDirectory::get_work_root_directory_path());
        if (arg == "root")
            say(arg, ContextSharedElementRootDirectoryPath::once_cell_element_arc_default()
                         ->m_rooting_directory_path);
        if (arg == "log") say(arg, ConstValueDirectory::get_log_directory_path());
        // Prints no line of its own; it only changes the suffix on the element.
        if (arg == "set-suffix")
            ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
                ->set_log_directory_suffix(value);
        if (arg == "temporary")
            say(arg, ConstValueDirectory::get_work_root_temporary_directory_path(value));
        if (arg == "random") say(arg, ConstValueDirectory::get_temporary_random_directory_path());
        if (arg == "random-suffix")
            say(arg, ConstValueDirectory::get_temporary_random_suffix_directory_path(value));
        // The target name is fixed, and only the second argument comes from the command line.
        if (arg == "symbol")
            say(arg, ConstValueDirectory::get_task_symbol_target_file_directory("app:main", value));
        if (arg == "memory-shared")
            say(arg, ConstValueDirectory::get_temporary_memory_shared_directory_path());
        if (arg == "cached")
            say(arg, ConstValueDirectory::get_work_root_cached_directory_path(value));
        if (arg == "image-class")
            say(arg, ConstValueDirectory::get_cached_image_class_directory_path());
        if (arg == "build-cache") say(arg, get_build_cache_directory_path());
        if (arg == "exec") say(arg, ConstValueDirectory::get_current_exec_path());
        if (arg == "library")
            say(arg, ConstValueDirectory::get_current_library_path().value_or("<none>"));
        if (arg == "env-console")
            say(arg, ContextSharedElementEnvPath::once_cell_element_arc_default()
                         ->to_console_argument_value());
        if (arg == "env-append") {
            const auto element = ContextSharedElementEnvPath::once_cell_element_arc_default();
            // A failure is printed in its compact form and does not stop the arguments that
            // follow.
            const auto appended = element->append_to_env_path(value);
            say(arg, appended ? "ok" : appended.error().compact());
        }
        if (arg == "getenv") {
            // `getenv` returns null for a variable that is not set, which must not reach `say` as
            // a string. The marker also tells an unset variable from one set to empty text.
            const char* v = std::getenv(value.c_str());
            say(arg, v ? v : "<unset>");
        }
        // The dollar signs are expanded by the child's shell, so the two lines show what the child
        // received. An unset variable appears there as empty text, unlike in `getenv` above.
        // `std::system` waits for the shell to end, and its status is then reported as this
        // request's result.
        if (arg == "child") {
            // A child started now inherits the environment as we have rewritten it.
            const int rc = std::system(
                "printf 'child PATH: %s\\nchild QT_PLUGIN_PATH: %s\\n' \"$PATH\" "
                "\"$QT_PLUGIN_PATH\"");
            say(arg, std::to_string(rc));
        }
    }
}
