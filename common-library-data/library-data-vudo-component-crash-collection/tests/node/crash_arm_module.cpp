// A test add-on that arms crash capture inside node, as the add-ons of the interface process do,
// and crashes on request.
#include <node_api.h>

#include "vudo_crash_collection/crash_catcher_center.hpp"

namespace {

// arm(): arms crash capture with this process's settings; true when it is armed.
napi_value arm(napi_env env, napi_callback_info) {
    const bool armed =
        vudo_crash_collection::CrashCatcherCenterBoth::once_cell_arc_default_both_self_sync_once(
            vudo_crash_collection::CrashArmSettings::of_this_process())
            .has_value();
    napi_value result = nullptr;
    napi_get_boolean(env, armed, &result);
    return result;
}

// crash(): a write through a null pointer.
napi_value crash(napi_env, napi_callback_info) {
    asm volatile("movl $1, (%0)" ::"r"(static_cast<long>(0)) : "memory");
    return nullptr;
}

}  // namespace

NAPI_MODULE_INIT() {
    napi_value function = nullptr;
    if (napi_create_function(env, "arm", NAPI_AUTO_LENGTH, arm, nullptr, &function) != napi_ok ||
        napi_set_named_property(env, exports, "arm", function) != napi_ok ||
        napi_create_function(env, "crash", NAPI_AUTO_LENGTH, crash, nullptr, &function) !=
            napi_ok ||
        napi_set_named_property(env, exports, "crash", function) != napi_ok)
        return nullptr;
    return exports;
}
