#pragma once
// What the channel tests share: a clock they drive, segment presence in /dev/shm, a source
// identifier, and texts.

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

// A source of the Tencent adapter with its instance index.
inline vudo_shared_memory::ProtoSharedMemoryIdent tencent_ident(std::uint32_t instance) {
    namespace ident_ns = ::vudo_google_proto::generic_shared::defined_ident::
        proto_shared_memory_ident::proto_shared_memory_ident;
    vudo_shared_memory::ProtoSharedMemoryIdent ident;
    ident_ns::TencentMemoryInfo info;
    info.instance_index = instance;
    ident.shared_memory_type_either_data =
        ident_ns::shared_memory_type_either_data::TencentDataMemoryInfo{info};
    return ident;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace shm_test
