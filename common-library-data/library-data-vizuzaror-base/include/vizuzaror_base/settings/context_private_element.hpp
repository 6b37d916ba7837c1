#pragma once
// Each library's private context: where its own code lives. Kept per library, never in the
// process registry, because the library path differs from library to library.

#include <memory>
#include <optional>
#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct ContextPrivateElement {
    // The canonical path of the running executable, or why it is missing.
    CrateResult<std::string> m_current_exec_path;
    // The loaded image that holds this library's code ("/" separators): the shared library,
    // or the executable when the code is linked into the program.
    std::optional<std::string> m_current_library_path;

    // Built on the first call in this library; prints its start-up line and chains the
    // library's fault hook.
    static std::shared_ptr<const ContextPrivateElement> once_cell_default_private();

    std::string debug_text(bool pretty) const;
};

}  // namespace vizuzaror_base
