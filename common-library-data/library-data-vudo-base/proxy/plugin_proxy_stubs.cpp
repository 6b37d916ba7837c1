// The proxy stubs, one per row of the stub table. A stub finds and opens its target library,
// hands it the registry on first use, looks its entry up and calls it with the stub's own
// arguments: 0 when the entry was called (whatever it returned), -1 when it could not be.

#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_proxy.hpp"

extern "C" {
#define VUDO_PLUGIN_STUB(library, entry, form)                                     \
    std::int32_t plugin_r_##entry VUDO_PLUGIN_PARAMS(form) {                       \
        auto call = ::vudo_base::PluginProxy::resolve<VUDO_PLUGIN_FUNCTION(form)>( \
            library, "plugin_c_" #entry, __FILE__, __LINE__);                      \
        if (!call) return -1;                                                      \
        (void)call->function VUDO_PLUGIN_ARGS(form);                               \
        return 0;                                                                  \
    }
#include "vudo_base/plugin_stub_table.def"
#undef VUDO_PLUGIN_STUB
}
