// The 50 old-interface proxies, one per row of the proxy table: each forwards to its library's
// entry of the same name with plugin_c_ in place of plugin_r_, typed as the proxy itself.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "export_guard.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/proxies/old_interface_forward.hpp"
#include "vudo_base/plugin_function_forms.hpp"

#define IPC_OLD_PROXY(library, entry, result, failure, form)                                 \
    IPC_ADDON_EXPORT result plugin_r_##entry VUDO_PLUGIN_PARAMS(form) {                      \
        using Entry = std::remove_pointer_t<decltype(&plugin_r_##entry)>;                    \
        return ipc_addon::guarded<result>("plugin_r_" #entry, failure, [&]() -> result {     \
            auto call = ipc_addon::resolve_old_interface<Entry>(library, "plugin_c_" #entry, \
                                                                "plugin_r_" #entry);         \
            if (!call) return failure;                                                       \
            return call->function VUDO_PLUGIN_ARGS(form);                                    \
        });                                                                                  \
    }
#include "ipc_addon/proxies/old_interface_proxy_table.def"
#undef IPC_OLD_PROXY
