#pragma once
// The root data directory of the system ("rooting-directory") and the work root below it.

#include <optional>
#include <string>

#include "vizuzaror_base/settings/context_element.hpp"

namespace vizuzaror_base {

struct ContextSharedElementRootDirectoryPath
    : TraitContextElementShared<ContextSharedElementRootDirectoryPath> {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_const::"
        "context_shared_system::context_shared_element_root_directory_path::"
        "ContextSharedElementRootDirectoryPath";
    static constexpr std::string_view kConsoleKey = "rooting-directory";

    std::string m_rooting_directory_path;

    // The first of VIRAV_DATA_ROOT, HOME, this library's directory and the executable's
    // directory that gives a path, else a private directory below the system's temporary one.
    ContextSharedElementRootDirectoryPath();
    // Trims and normalises the path; prints the "current process id: " line.
    static ContextSharedElementRootDirectoryPath from_necessary_info(std::string_view path);

    static std::optional<ContextSharedElementRootDirectoryPath> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const { return m_rooting_directory_path; }
    std::string debug_text(bool pretty) const;

  private:
    struct Made {};
    ContextSharedElementRootDirectoryPath(Made, std::string path)
        : m_rooting_directory_path(std::move(path)) {}
};

struct ContextSharedMixture {
    // The root, "shared-file-system", "virav-data-root"; creates nothing.
    static std::string get_work_root_directory();
};

}  // namespace vizuzaror_base
