// Resolves the settings named on its command line ("probe:<key>[=<offered value>]") and prints
// each resolved value's console argument, so tests can compare reports and values.
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vizuzaror_base/base_log_builder.hpp"
#include "vizuzaror_base/context_future_waker.hpp"
#include "vizuzaror_base/context_log_settings.hpp"

using namespace vizuzaror_base;

template <class T>
void resolve(const std::optional<std::string>& offered) {
    const auto element = offered ? T::once_cell_element_arc_with_value(*offered) : T::once_cell_element_arc_default();
    BaseLogBuilder::log_message_to_console("resolved: " + T::to_console_argument_key_value(*element));
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("probe:")) continue;
        arg.remove_prefix(6);
        std::optional<std::string> offered;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            offered = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        }
        if (arg == "log-level") resolve<ContextSharedElementLogLevelFilter>(offered);
        if (arg == "console-log") resolve<ContextSharedElementConsoleLogEnabled>(offered);
        if (arg == "feature-future-waker") resolve<ContextSharedFeatureFutureWaker>(offered);
        if (arg == "race") {
            // Eight threads ask for one element at once: it must be resolved, and reported, once.
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([] { ContextSharedElementLogLevelFilter::once_cell_element_arc_default(); });
            for (auto& t : threads) t.join();
        }
    }
}
