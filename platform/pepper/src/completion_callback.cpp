#include "pepper/cpp/completion_callback.hpp"

#include "browser_tables.hpp"

namespace pp {

std::int32_t CompletionCallback::MayForce(std::int32_t result) const {
    const PPB_Core* core = browser_tables().core;
    if (IsOptional() || !core) return result;
    core->CallOnMainThread(0, callback_, result);
    return PP_OK_COMPLETIONPENDING;
}

}  // namespace pp
