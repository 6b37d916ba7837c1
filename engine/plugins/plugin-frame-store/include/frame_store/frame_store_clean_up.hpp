#pragma once
// The frame store's clean-up when its manager is made: read-back images of earlier days are
// kept in dated directories below "memory-shared"; what earlier days left there goes.

#include <set>
#include <string>

namespace frame_store {

struct FrameStoreCleanUp {
    // Removes what earlier days left below the "memory-shared" directory that holds `today`:
    // every directory other than `today` that directly holds a plain file, with its contents,
    // and plain files lying directly in "memory-shared". That directory itself and `today` are
    // never removed; containment is decided by path components, and symbolic links are removed
    // themselves, never followed out of the directory. The paths removed, in order.
    static std::set<std::string> remove_stale_directories(const std::string& today);
};

}  // namespace frame_store
