#pragma once
// The interface's model of face items: named effect bundles with a numeric address, an enabled
// flag and named binding points that hold decoded images, and the list of enabled addresses.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vudo_image_buffer/buffered_image.hpp"

namespace ipc_addon {

// A bound image: the decoded picture and its RGBA bytes, whose address the interface reads.
struct FaceManagerItemInfoBinding {
    std::shared_ptr<const vudo_image_buffer::BufferedImage> m_image;
    std::shared_ptr<const std::vector<std::uint8_t>> m_rgba;
};

struct FaceManagerItem {
    std::string m_item_name;
    std::unordered_map<std::string, FaceManagerItemInfoBinding> m_bindings;
    std::uint32_t m_item_address = 0;
    bool m_enabled = false;
};

struct FaceManagerItemInfo {
    std::unordered_map<std::string, FaceManagerItem> m_items;
    std::vector<std::uint32_t> m_enabled_addresses;
};

}  // namespace ipc_addon
