#pragma once
// Where every proxy stub reports why it could not call its entry: the throttled printer, under the
// one key of this library's error records.

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_base {

struct PluginErrorPrint {
    // Prints the error's multi-line form through the throttled printer; when that fails, its
    // error goes to standard output. Consumes the error.
    static void print_error_once(vizuzaror_base::CrateError error);
};

}  // namespace vudo_base
