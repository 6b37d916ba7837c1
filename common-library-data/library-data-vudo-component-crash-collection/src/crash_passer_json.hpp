#pragma once
// The JSON form of the crash hand-off setting, written and read with nlohmann::ordered_json.

#include <nlohmann/json.hpp>
#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace vudo_crash_collection::detail {

using Json = nlohmann::ordered_json;

// The JSON object of the setting; an error names the empty slot.
vizuzaror_base::CrateResult<Json> setting_to_json(
    const ContextSharedElementCrashPasserStruct& setting);

// Four-space indented text; the error text of a value that cannot be written.
vizuzaror_base::CrateResult<std::string> pretty_text(const Json& value);

// Reads the setting from its text; an error describes the first member that does not fit.
vizuzaror_base::CrateResult<ContextSharedElementCrashPasserStruct> setting_from_text(
    std::string_view text);
// The same from parsed JSON, whose members were checked for repeats by its reader.
vizuzaror_base::CrateResult<ContextSharedElementCrashPasserStruct> setting_from_json(
    const Json& json);

}  // namespace vudo_crash_collection::detail
