#pragma once
// The revision of the framework that a library speaks. Every deliverable links its own copy of
// the framework libraries and speaks the current revision; a deliverable that carries the earlier
// revision (the interface's IPC add-on) selects it once, from an initialiser that runs when the
// library is loaded, before anything of it is called. The choice lives in that library's copy
// only: it fixes the worker count of the library's runtime and the texts that the earlier
// revision writes (error chains, decode failures, empty values, handle casts), and nothing of
// any other library of the process changes.

#include <cstdint>

namespace vizuzaror_base {

enum class FrameworkProfile : std::uint8_t {
    Current,
    // The earlier revision: fourteen runtime workers and its own texts.
    Earlier10,
};

struct FrameworkProfileChoice {
    static FrameworkProfile current();
    static bool earlier() { return current() == FrameworkProfile::Earlier10; }
    // Meant for a load-time initialiser of the deliverable; a later call does not move what the
    // library already built (its runtime keeps its worker count).
    static void select(FrameworkProfile profile);
};

}  // namespace vizuzaror_base
