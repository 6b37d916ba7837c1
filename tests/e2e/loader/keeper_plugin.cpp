// A test plug-in shaped like an add-on that keeps its own registry and carries another plug-in's
// hand-over body.
#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN_KEEPING_OWN_REGISTRY(loader_keeper)
VUDO_DECLARE_PLUGIN_HAND_OVER_BODY(frame_store)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_loader_keeper_02_0_registry(void** registry) {
    *registry = vizuzaror_base::GlobalRefUnion::load_pointer();
    return 0;
}
