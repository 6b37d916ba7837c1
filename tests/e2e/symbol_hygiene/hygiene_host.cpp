// A program that exports one host entry and nothing else.
#include "vizuzaror_base/errors/crate_error.hpp"

extern "C" __attribute__((visibility("default"))) int binary_g_engine_host_99_0_probe() {
    return vizuzaror_base::CrateError().to_signed_integer();
}

int main() { return binary_g_engine_host_99_0_probe() < 0 ? 0 : 1; }
