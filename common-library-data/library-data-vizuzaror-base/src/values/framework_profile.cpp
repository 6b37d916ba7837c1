#include "vizuzaror_base/values/framework_profile.hpp"

#include <atomic>

namespace vizuzaror_base {

namespace {

// Constant-initialised, so a load-time initialiser of any unit may select before or after this
// unit's own initialisers ran.
constinit std::atomic<FrameworkProfile> selected{FrameworkProfile::Current};

}  // namespace

FrameworkProfile FrameworkProfileChoice::current() {
    return selected.load(std::memory_order_acquire);
}

void FrameworkProfileChoice::select(FrameworkProfile profile) {
    selected.store(profile, std::memory_order_release);
}

}  // namespace vizuzaror_base
