#pragma once
// Record types for the storage tests. `empty()` makes a new identity each time, as the device
// identity does, so a test sees whether two callers ended up with one record or two.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/trait_basic_storage.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace storage_probe {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

// The fields and JSON mapping of every probe record type.
template <class Self>
struct ProbeFields : vizuzaror_base::TraitBasicStorage<Self> {
    std::string m_device_id;
    std::string m_blob;

    static Self make(std::string id, std::string blob = {}) {
        Self made;
        made.m_device_id = std::move(id);
        made.m_blob = std::move(blob);
        return made;
    }
    static Self empty() {
        return make(std::to_string(vizuzaror_base::CrossedProcess::process_id()) + "-" +
                    vizuzaror_base::CrossedTimeString::random_string());
    }
    nlohmann::ordered_json to_json() const {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        json["m_device_id"] = m_device_id;
        json["m_blob"] = m_blob;
        return json;
    }
    static CrateResult<Self> from_json(const nlohmann::ordered_json& json) {
        if (!json.is_object() || json.size() != 2 || !json.contains("m_device_id") ||
            !json.contains("m_blob") || !json["m_device_id"].is_string() ||
            !json["m_blob"].is_string())
            return std::unexpected(CrateError::from_str("not a probe record: " + json.dump()));
        return make(json["m_device_id"], json["m_blob"]);
    }
};

struct ProbeRecord : ProbeFields<ProbeRecord> {
    static constexpr std::string_view kFullTypeName = "storage_probe::record::ProbeRecord";
    static std::string prefix_extra() { return "probe-record"; }
    static std::string suffix_extra() { return "1.0"; }
};

// The same last name in another module and version: another file, another save window.
struct ProbeRecordNext : ProbeFields<ProbeRecordNext> {
    static constexpr std::string_view kFullTypeName = "storage_probe::next::ProbeRecord";
    static std::string prefix_extra() { return "probe-record"; }
    static std::string suffix_extra() { return "2.0"; }
};

struct OtherRecord : ProbeFields<OtherRecord> {
    static constexpr std::string_view kFullTypeName = "storage_probe::other::OtherRecord";
    static std::string prefix_extra() { return "other-record"; }
    static std::string suffix_extra() { return "7.28"; }
};

}  // namespace storage_probe
