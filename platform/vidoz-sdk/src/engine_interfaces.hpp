#pragma once
// The interfaces of queryInterface: the media engine, the two device managers and the parameter
// interface. Each holds its engine and answers not-initialised once the engine is released.

#include <memory>

#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

// A new interface object for the id, or null for an id the engine does not have.
IInterface* make_interface(std::shared_ptr<RtcEngineImpl> engine, INTERFACE_ID_TYPE iid);

// The device id text when it is terminated within the id buffer and names a known device of
// that kind, else null.
const char* known_device(const char* kind, const char* id);

}  // namespace vidoz::standin
