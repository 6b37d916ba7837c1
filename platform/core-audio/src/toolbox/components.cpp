/*
 * Holds a fixed table of components, searches it by description and makes the matching unit. A
 * search returns an opaque handle that encodes a table position; passing it back continues the
 * search, and newUnit() turns it into an object. Units for input and output begin on the default
 * output device of that moment.
 */
#include "components.hpp"

#include <cstdlib>
#include <iterator>

#include "io_unit.hpp"
#include "varispeed_unit.hpp"

namespace core_audio::toolbox {

namespace {

enum class Kind { Hal, DefaultOutput, Varispeed };

struct Component {
    AudioComponentDescription description;
    Kind kind;
};

// The order is the search order and also fixes the handles, so a wildcard search for output units
// meets the HAL unit first.
constexpr Component kComponents[] = {
    {{kAudioUnitType_Output, kAudioUnitSubType_HALOutput, kAudioUnitManufacturer_Apple, 0, 0},
     Kind::Hal},
    {{kAudioUnitType_Output, kAudioUnitSubType_DefaultOutput, kAudioUnitManufacturer_Apple, 0, 0},
     Kind::DefaultOutput},
    {{kAudioUnitType_FormatConverter, kAudioUnitSubType_Varispeed, kAudioUnitManufacturer_Apple, 0,
      0},
     Kind::Varispeed},
};
constexpr std::size_t kCount = std::size(kComponents);

// Component i is the handle i + 1.
std::size_t indexOf(AudioComponent component) {
    // A null handle wraps round to the largest value, so callers test for null as well.
    return reinterpret_cast<std::uintptr_t>(component) - 1;
}

// Zero in the wanted description is a wildcard.
bool matches(OSType wanted, OSType has) { return wanted == 0 || wanted == has; }

// A machine without the HAL output unit, for tests of the engine's exit.
bool halHidden() {
    // Read at each search; an empty value counts as unset.
    const char* setting = std::getenv("VIRAV_CORE_AUDIO_HIDE_HAL");
    return setting && *setting;
}

// Gives 0 when the query fails, which IoUnit reports as no connection.
AudioObjectID defaultOutputDevice() {
    const AudioObjectPropertyAddress address{kAudioHardwarePropertyDefaultOutputDevice,
                                             kAudioObjectPropertyScopeGlobal, 0};
    AudioObjectID device = 0;
    UInt32 size = sizeof device;
    if (AudioObjectGetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, &size,
                                   &device) != 0)
        return 0;
    return device;
}

}  // namespace

HandleTable<Unit, AudioUnit>& units() {
    static auto* table = new HandleTable<Unit, AudioUnit>;  // outlives every IO thread
    return *table;
}

AudioComponent findComponent(AudioComponent after, const AudioComponentDescription& d) {
    // Resumes behind the previous match: handle 2 is index 1, so the search goes on at index 2.
    for (std::size_t i = after ? indexOf(after) + 1 : 0; i < kCount; ++i) {
        const Component& c = kComponents[i];
        // Hides the component from searches alone; newUnit() still accepts its handle.
        if (c.kind == Kind::Hal && halHidden()) continue;
        if (matches(d.componentType, c.description.componentType) &&
            matches(d.componentSubType, c.description.componentSubType) &&
            matches(d.componentManufacturer, c.description.componentManufacturer))
            return reinterpret_cast<AudioComponent>(i + 1);
    }
    return nullptr;
}

std::shared_ptr<Unit> newUnit(AudioComponent component) {
    const std::size_t i = indexOf(component);
    if (!component || i >= kCount) return nullptr;
    const Component& c = kComponents[i];
    switch (c.kind) {
        case Kind::Hal:
            return std::make_shared<IoUnit>(c.description, true, defaultOutputDevice());
        case Kind::DefaultOutput:
            return std::make_shared<IoUnit>(c.description, false, defaultOutputDevice());
        case Kind::Varispeed:
            return std::make_shared<VarispeedUnit>(c.description);
    }
    return nullptr;
}

}  // namespace core_audio::toolbox
