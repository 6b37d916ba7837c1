// Every test process gets a work root of its own below a new scratch directory, set before the
// first test asks for a directory (ctest runs the tests in parallel processes).
#include <cstdlib>

#include "test_support.hpp"

namespace {

struct ScratchWorkRoot {
    test_support::ScratchDirectory scratch;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): static initialisation runs before any thread.
    ScratchWorkRoot() { ::setenv("VIRAV_DATA_ROOT", scratch.path().c_str(), 1); }
};

const ScratchWorkRoot kWorkRoot;

}  // namespace
