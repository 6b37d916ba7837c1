#pragma once
// The components this system has and the units they make.

#include <memory>

#include "audio_unit.hpp"
#include "handle_table.hpp"

namespace core_audio::toolbox {

// Units live until the process ends (the engine stops them and disposes of nothing).
HandleTable<Unit, AudioUnit>& units();

// The next component after `after` (nullptr: the first) matching the description.
AudioComponent findComponent(AudioComponent after, const AudioComponentDescription& description);
// A new unit of the component; nullptr for an unknown one.
std::shared_ptr<Unit> newUnit(AudioComponent component);

}  // namespace core_audio::toolbox
