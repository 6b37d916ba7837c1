#include "vizuzaror_base/async/global_ref_async.hpp"

#include <cstdlib>

#include "../logging/log_file_target.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

GlobalRefAsync GlobalRefAsync::make_default() {
    return GlobalRefAsync{std::make_shared<GlobalRefAsyncMap>()};
}

GlobalRefAsync GlobalRefAsync::name_map_data_async() {
    return GlobalRefUnion::load_pointer()->async;
}

namespace detail {

void async_report_mismatch(const CrateError& error, const std::string& key) {
    // Into the log file, then on the console: the file writer's own unit, not the logger set-up.
    std::string text = error.detailed() + ", type key: " + key;
    detail::log_owned_message_to_file(text);
    ConsoleWriter::log_message_to_console(text);
}

void async_give_up(const std::string& key) {
    ConsoleWriter::log_message_to_console(VIZ_ERR("get_ref_async gave up after " +
                                                  std::to_string(kAsyncLookupAttempts) +
                                                  " lookups, type key: " + key)
                                              .detailed() +
                                          "\n");
    std::abort();
}

}  // namespace detail

}  // namespace vizuzaror_base
