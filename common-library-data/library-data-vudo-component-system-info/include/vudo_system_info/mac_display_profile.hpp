#pragma once
// The JSON document that the macOS tool `system_profiler SPDisplaysDataType -json` prints, as far
// as the graphics adapter query reads it. Both records are also read in their positional form:
// the profile as a one-element array holding the list, an element as [name, model, cores].

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_system_info {

struct MacDisplayElement {
    std::string m_name;                        // "_name", required
    std::optional<std::string> m_sppci_model;  // "sppci_model", a text or null
    std::optional<std::string> m_sppci_cores;  // "sppci_cores", a text or null

    nlohmann::ordered_json to_json() const;
    // Other members are skipped whatever their value; a member that is read must hold a text
    // (or null for the optional two).
    static vizuzaror_base::CrateResult<MacDisplayElement> from_json(
        const nlohmann::ordered_json& json);
};

struct MacDisplayProfile {
    std::vector<MacDisplayElement> m_sp_displays_data_type;  // "SPDisplaysDataType", required

    nlohmann::ordered_json to_json() const;
    static vizuzaror_base::CrateResult<MacDisplayProfile> from_json(
        const nlohmann::ordered_json& json);
};

}  // namespace vudo_system_info
