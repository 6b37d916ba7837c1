/*
 * Hands out async registry handles and holds the two failure reports of the async lookup: a
 * mismatch is logged and control returns, while giving up ends the process.
 */
#include "vizuzaror_base/global_ref_async.hpp"

#include <cstdlib>

#include "vizuzaror_base/base_log_builder.hpp"

namespace vizuzaror_base {

// Each call makes a new map, so handles from separate calls share no entries.
GlobalRefAsync GlobalRefAsync::make_default() {
    return GlobalRefAsync{std::make_shared<GlobalRefAsyncMap>()};
}

GlobalRefAsync GlobalRefAsync::name_map_data_async() {
    return GlobalRefUnion::load_pointer()->async;
}

namespace detail {

void async_report_mismatch(const CrateError& error, const std::string& key) {
    BaseLogBuilder::log_message_both_file_console(error.detailed() + ", type key: " + key);
}

void async_give_up(const std::string& key) {
    BaseLogBuilder::log_message_to_console(VIZ_ERR("get_ref_async gave up after " +
                                                   std::to_string(kAsyncLookupAttempts) +
                                                   " lookups, type key: " + key)
                                               .detailed() +
                                           "\n");
    // Runs no destructors or exit handlers, so the reason has to be written before it.
    std::abort();
}

}  // namespace detail

}  // namespace vizuzaror_base
