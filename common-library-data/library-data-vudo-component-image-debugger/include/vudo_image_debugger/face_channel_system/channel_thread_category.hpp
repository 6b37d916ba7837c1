#pragma once
// The context categories of the main-thread channel. A request of a category runs only after
// the contexts of the category's dependencies and of the category itself are current on the
// executing thread; Basic depends on nothing, every face category on Basic alone.

#include <cstdint>
#include <string_view>
#include <vector>

namespace vudo_image_debugger {

enum class ChannelThreadCategory : std::uint8_t { Basic = 0, UFace = 1, BFace = 2, TFace = 3 };

// "Basic", "UFace", "BFace" or "TFace".
std::string_view channel_thread_category_name(ChannelThreadCategory category);

// The categories that must be ready before `category` can run, in switch order.
std::vector<ChannelThreadCategory> dependency(ChannelThreadCategory category);

// A non-zero number that names the calling thread for the life of the process, the same in
// every library of the process (the kernel's thread identifier).
std::uint64_t current_thread_identifier();

}  // namespace vudo_image_debugger
