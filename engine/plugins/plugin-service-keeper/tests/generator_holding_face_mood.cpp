// A double of the face-mood plug-in for the service manager's start: its video task entry, which
// engine-host calls before the role starts, takes the process's system-information generator for
// writing and keeps it for the life of the process, so that the launch answer's machine report
// meets its 6-second limit. It does not take the process over.

#include <cstdint>
#include <optional>
#include <utility>

#include "vudo_base/plugin_declaration.hpp"
#include "vudo_system_info/system_generator_info.hpp"

VUDO_DECLARE_PLUGIN(face_mood)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_face_mood_11_0_video_python_face_task
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_OUT_FLAG) {
    const auto wrapper =
        vudo_system_info::SystemGeneratorWrapper::once_cell_system_generator_wrapper();
    auto held = wrapper->m_generator->try_write();
    if (!held) return -1;
    // Never released: the plug-in stays loaded until the process ends.
    static auto* kept = new decltype(held)(std::move(held));
    (void)kept;
    if (out_flag) *out_flag = false;
    return 0;
}
