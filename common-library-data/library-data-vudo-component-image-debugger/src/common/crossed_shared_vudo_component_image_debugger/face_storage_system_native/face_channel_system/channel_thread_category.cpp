// Category names, dependencies and the thread identifier of the main-thread channel.

#include "vudo_image_debugger/face_channel_system/channel_thread_category.hpp"

#include <unistd.h>

namespace vudo_image_debugger {

std::string_view channel_thread_category_name(ChannelThreadCategory category) {
    switch (category) {
        case ChannelThreadCategory::Basic:
            return "Basic";
        case ChannelThreadCategory::UFace:
            return "UFace";
        case ChannelThreadCategory::BFace:
            return "BFace";
        case ChannelThreadCategory::TFace:
            return "TFace";
    }
    return "Basic";
}

std::vector<ChannelThreadCategory> dependency(ChannelThreadCategory category) {
    if (category == ChannelThreadCategory::Basic) return {};
    return {ChannelThreadCategory::Basic};
}

std::uint64_t current_thread_identifier() {
    // The kernel's identifier is one number per thread for the whole process, whichever of the
    // process's libraries asks.
    thread_local const std::uint64_t identifier = static_cast<std::uint64_t>(::gettid());
    return identifier;
}

}  // namespace vudo_image_debugger
