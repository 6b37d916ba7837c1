#pragma once
// The one line that makes a shared library a plug-in of the framework:
//   VUDO_DECLARE_PLUGIN(frame_store)
// defines its registry hand-over entry plugin_c_frame_store_09_0_set_env_ref and the body
// plugin_g_frame_store_09_0_set_env_ref behind it. The entry adopts the caller's registry unless
// the address is no registry that the process handed out, it carries no registry mark, comes from
// another build, or a registry was adopted before, and answers 0 when the library uses the handed
// registry, -1 when it refused it.
//   VUDO_DECLARE_PLUGIN_HAND_OVER_BODY(frame_store)
// defines the body alone, for a library that carries another plug-in's code without being it.
//   VUDO_DECLARE_PLUGIN_KEEPING_OWN_REGISTRY(frame_reader)
// defines an entry that answers 0 and keeps the library's own registry.

#include <cstdint>

#include "crab_base/compiled_info.hpp"
#include "vudo_base/plugin_entry_points.hpp"

#define VUDO_DECLARE_PLUGIN_HAND_OVER_BODY(short_name)                                   \
    extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_##short_name##_09_0_set_env_ref( \
        void* registry) {                                                                \
        return ::crab_base::CompiledInfo::pass_global_env_wrapped(registry);             \
    }

#define VUDO_DECLARE_PLUGIN(short_name)                                                  \
    VUDO_DECLARE_PLUGIN_HAND_OVER_BODY(short_name)                                       \
    extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_##short_name##_09_0_set_env_ref( \
        void* registry) {                                                                \
        return plugin_g_##short_name##_09_0_set_env_ref(registry);                       \
    }

#define VUDO_DECLARE_PLUGIN_KEEPING_OWN_REGISTRY(short_name)                                     \
    extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_##short_name##_09_0_set_env_ref(void*) { \
        return 0;                                                                                \
    }
