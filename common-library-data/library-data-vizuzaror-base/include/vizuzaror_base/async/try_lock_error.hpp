#pragma once
// The answer of an attempt to take an async lock that is busy.

#include <string>

namespace vizuzaror_base {

struct TryLockError {
    // The compact or the pretty (multi-line) debug form.
    std::string debug_text(bool pretty) const {
        return pretty ? "TryLockError(\n    (),\n)" : "TryLockError(())";
    }
};

}  // namespace vizuzaror_base
