// The one lock of the process environment. It lives in a shared library of its own, which the
// dynamic loader maps once per process, so that every library of the process, a plug-in before
// its registry hand-over included, serialises its environment reads and writes with the others'.
#include "vizuzaror_base/files/process_env_lock.hpp"

extern "C" __attribute__((visibility("default"))) std::shared_mutex* virav_process_env_lock() {
    // Never destroyed: libraries may still read the environment while the process ends.
    static auto* const lock = new std::shared_mutex;
    return lock;
}
