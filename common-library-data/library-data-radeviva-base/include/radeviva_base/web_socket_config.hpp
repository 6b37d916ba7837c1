#pragma once
// The installation's identity: `WebSocketConfig`, stored as a JSON record below the work root's
// cached data, holds the build facts of the library that made it and the device identity whose
// identifier a process gives when it joins a hub. The identifier is made on the first run that
// finds no readable record and read back from the file on every later run; when two processes
// make it at once, the record that reaches the disk first is the one both use.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "crab_base/compiled_info.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/trait_basic_storage.hpp"

namespace radeviva_base {

struct OrrinDeviceInfo : vizuzaror_base::TraitBasicStorage<OrrinDeviceInfo> {
    static constexpr std::string_view kFullTypeName =
        "crate_radeviva_base::common::orrin_shared_radeviva_base::storage_system::"
        "orrin_device_info::OrrinDeviceInfo";

    std::string m_device_id;

    // A new identity: "device-", this library's build stamp, "-" and a new time stamp with its
    // random tag; two calls never give the same one.
    static OrrinDeviceInfo make_default();
    static OrrinDeviceInfo empty() { return make_default(); }
    // Declared for the record; the identity is stored only inside WebSocketConfig.
    static std::string prefix_extra() { return "DeviceInfo"; }
    static std::string suffix_extra() { return "7.28"; }

    nlohmann::ordered_json to_json() const;
    static vizuzaror_base::CrateResult<OrrinDeviceInfo> from_json(
        const nlohmann::ordered_json& json);
};

struct WebSocketConfig : vizuzaror_base::TraitBasicStorage<WebSocketConfig> {
    static constexpr std::string_view kFullTypeName =
        "crate_radeviva_base::common::orrin_shared_radeviva_base::storage_system::"
        "web_socket_config::WebSocketConfig";

    crab_base::CompiledInfo m_compiled_time_sec;
    OrrinDeviceInfo m_device_info;

    // This library's build facts and a new identity.
    static WebSocketConfig empty();
    static std::string prefix_extra() { return "web-socket-config"; }
    static std::string suffix_extra() { return "10.29"; }

    // The device identifier of this library's record, loaded on first use (a record that cannot
    // be loaded is replaced by a new one, saved when it can be); never fails.
    static const std::string& web_socket_device_id();

    // Both keys are required; a record made by another build is not read.
    nlohmann::ordered_json to_json() const;
    static vizuzaror_base::CrateResult<WebSocketConfig> from_json(
        const nlohmann::ordered_json& json);
};

}  // namespace radeviva_base
