// A test plug-in whose registry hand-over fails the first time it is called.
#include <atomic>
#include <cstdint>

#include "crab_base/compiled_info.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vudo_base/plugin_entry_points.hpp"

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_loader_flaky_09_0_set_env_ref(void* registry) {
    static std::atomic<int> calls{0};
    if (calls++ == 0) return 7;
    return crab_base::CompiledInfo::pass_global_env_wrapped(registry);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_loader_flaky_02_0_registry(void** registry) {
    *registry = vizuzaror_base::GlobalRefUnion::load_pointer();
    return 0;
}
