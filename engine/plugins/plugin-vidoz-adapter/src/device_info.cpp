#include "device_info.hpp"

#include <array>

#include "vidoz_sdk/vidoz_device_manager.hpp"

namespace vidoz_adapter {

int char_value_to_device_info(DeviceInfo& info, const std::function<int(char*, char*)>& fill) {
    std::array<char, vidoz::rtc::MAX_DEVICE_ID_LENGTH> name{};
    std::array<char, vidoz::rtc::MAX_DEVICE_ID_LENGTH> id{};
    if (const int code = fill(name.data(), id.data())) return code;
    // The SDK terminates both texts; the last byte bounds a text that it did not.
    name.back() = '\0';
    id.back() = '\0';
    info.device_name = name.data();
    info.device_id = id.data();
    return 0;
}

}  // namespace vidoz_adapter
