#pragma once
// 10_1: hands a ProcessEnabledInfo (which engine instance gets its frames processed) to the live
// plug-in of its engine, chosen by the message's engine alternative: Vidoz, Tencent, Zgo or
// Volcano. The live plug-in's own verdict is not seen: its proxy answers whether it was reached.

#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_g_command_hub_10_1_effect_allow_live_process_video_buffer
        VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES);
