#pragma once
// The system state as the state file holds it (JSON): the defaults by device uid and, per
// device uid, its rate, buffer frame size and volumes.

#include <nlohmann/json.hpp>
#include <vector>

#include "hal_system.hpp"

namespace core_audio {

// Under the system's lock.
nlohmann::ordered_json state_of(const HalSystem& system);
// Takes the file's values for the devices it knows (others and malformed values are left as
// they are); the properties that changed.
std::vector<PropertyChange> apply_state(HalSystem& system, const nlohmann::ordered_json& state);

}  // namespace core_audio
