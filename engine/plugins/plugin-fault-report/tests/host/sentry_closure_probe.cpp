// Runs the three report steps of the process's SentryClosure and prints each outcome as
// "<step> ok" or "<step> error <the error's compact text>". Run without the report library
// beside it, every step's loader call fails.
#include <cstdio>
#include <string>

#include "report_steps/sentry_closure.hpp"

namespace {

void print(const char* step, const vizuzaror_base::CrateResult<void>& outcome) {
    if (outcome) {
        std::printf("%s ok\n", step);
    } else {
        std::printf("%s error %s\n", step, outcome.error().compact().c_str());
    }
}

}  // namespace

int main() {
    using fault_report::SentryClosure;
    print("start", SentryClosure::start_closure_call("/no/such/archive.tar.gz"));
    print("event", SentryClosure::event_closure_call({"title", "message", 2}));
    print("close", SentryClosure::close_closure_call(false));
    std::fflush(nullptr);
    _exit(0);
}
