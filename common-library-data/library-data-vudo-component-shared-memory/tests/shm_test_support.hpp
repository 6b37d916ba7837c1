#pragma once
// What the channel tests share: a clock they drive, segment presence in /dev/shm, and texts.

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "vudo_shared_memory/shared_memory_layout.hpp"

namespace shm_test {

inline std::atomic<std::int64_t> g_fake_seconds{1000};
inline std::int64_t fake_clock() { return g_fake_seconds.load(); }

inline std::string link_name_text(const vudo_shared_memory::SharedMemoryNecessaryInfo& info) {
    return std::string(info.m_mapping_link_name.begin(), info.m_mapping_link_name.end());
}

inline bool segment_exists(const std::string& link_name) {
    struct stat status {};
    return stat(("/dev/shm" + link_name).c_str(), &status) == 0;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace shm_test
