#include "vizuzaror_base/settings/context_private_element.hpp"

#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base {

std::string ContextPrivateElement::debug_text(bool pretty) const {
    const std::string exec =
        m_current_exec_path ? DebugTuple("Ok", pretty).field(*m_current_exec_path).finish()
                            : DebugTuple("Err", pretty).field(m_current_exec_path.error()).finish();
    return DebugStruct("ContextPrivateElement", pretty)
        .field_raw("m_current_exec_path", exec)
        .field("m_current_library_path", m_current_library_path)
        .finish();
}

}  // namespace vizuzaror_base
