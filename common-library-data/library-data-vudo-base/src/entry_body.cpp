#include "vudo_base/entry_body.hpp"

#include <string>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_base/error_printer_limit.hpp"

namespace vudo_base {

using vizuzaror_base::CrateError;

std::int32_t EntryBody::failed(const CrateError& error, std::string_view suffix) const {
    VIZ_LOG_ERROR("{}{}{}", prefix_, error.detailed(), suffix);
    return -1;
}

std::int32_t EntryBody::failed_null(std::string_view what) const {
    return failed(CrateError::from_str(VIZ_POS_MSG(std::string(what) + " is null")));
}

std::int32_t EntryBody::failed_limited(const CrateError& error, std::int32_t code) const {
    auto printed = ErrorPrinterLimit::log_error_limited(
        CrateError::from_str(VIZ_POS_MSG(std::string(prefix_) + error.detailed())).detailed());
    if (printed) return code;
    VIZ_LOG_ERROR("{}", printed.error().detailed());
    return -1;
}

std::int32_t EntryBody::failed_exception(const char* what) const {
    return failed(CrateError::from_str(
        VIZ_POS_MSG(what ? std::string("exception: ") + what : std::string("unknown exception"))));
}

}  // namespace vudo_base
