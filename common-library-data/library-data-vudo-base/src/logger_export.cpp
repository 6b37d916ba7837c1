#include "vudo_base/logger_export.hpp"

#include <array>
#include <string>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"

namespace vudo_base {

using Forward = LoggerExportStruct::message_print_with_content_closure;

namespace {

std::string_view text_of(const std::uint8_t* text, std::size_t length) {
    return length ? std::string_view(reinterpret_cast<const char*>(text), length)
                  : std::string_view();
}

// Forwarding functions by level number 1 to 5.
constexpr std::array<PrintTextFunction, 5> kForwardByLevel = {
    &Forward::log_error, &Forward::log_warn, &Forward::log_info, &Forward::log_debug,
    &Forward::log_trace};

void forward_checked(const std::uint8_t* text, std::size_t length, std::uint64_t level,
                     std::string_view body) {
    auto checked = vizuzaror_base::PointerStr::str_from_buffer_ptr(text, length);
    if (!checked) {
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Error, LoggerExportStruct::kTarget, "{}",
                   std::string(body) + " error: " + checked.error().detailed());
        return;
    }
    const PrintTextFunction forward =
        level - 1 < kForwardByLevel.size() ? kForwardByLevel[level - 1] : &Forward::log_debug;
    forward(text, length);
}

}  // namespace

void Forward::log_error(const std::uint8_t* text, std::size_t length) {
    VIZ_LOG_AT(vizuzaror_base::LogLevel::Error, LoggerExportStruct::kTarget, "{}",
               text_of(text, length));
}
void Forward::log_warn(const std::uint8_t* text, std::size_t length) {
    VIZ_LOG_AT(vizuzaror_base::LogLevel::Warn, LoggerExportStruct::kTarget, "{}",
               text_of(text, length));
}
void Forward::log_info(const std::uint8_t* text, std::size_t length) {
    VIZ_LOG_AT(vizuzaror_base::LogLevel::Info, LoggerExportStruct::kTarget, "{}",
               text_of(text, length));
}
void Forward::log_debug(const std::uint8_t* text, std::size_t length) {
    VIZ_LOG_AT(vizuzaror_base::LogLevel::Debug, LoggerExportStruct::kTarget, "{}",
               text_of(text, length));
}
void Forward::log_trace(const std::uint8_t* text, std::size_t length) {
    VIZ_LOG_AT(vizuzaror_base::LogLevel::Trace, LoggerExportStruct::kTarget, "{}",
               text_of(text, length));
}

void logger_export_10_0_print_log_with_level_integer(const std::uint8_t* text, std::size_t length,
                                                     std::uint64_t level) {
    forward_checked(text, length, level, "logger_export_10_0_print_log_with_level_integer");
}

void logger_export_10_1_print_log_with_level_string(const std::uint8_t* text, std::size_t length,
                                                    const std::uint8_t* level,
                                                    std::size_t level_length) {
    constexpr std::array<std::string_view, 5> kNames = {"error", "warn", "info", "debug", "trace"};
    const std::string name = vizuzaror_base::ascii_lower(text_of(level, level_length));
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < kNames.size() && number == 0; ++i)
        if (name == kNames[i]) number = i + 1;
    forward_checked(text, length, number, "logger_export_10_1_print_log_with_level_string");
}

void logger_export_12_0_print_log_limited_with_closure(const std::uint8_t* text, std::size_t length,
                                                       PrintTextFunction print) {
    auto checked = vizuzaror_base::PointerStr::str_from_buffer_ptr(text, length);
    vizuzaror_base::CrateResult<void> logged =
        checked ? ErrorPrinterLimit::log_with_closure_address_limited(
                      std::string(*checked), ErrorPrinterLimit::closure_address_key(print),
                      ErrorPrinterLimit::print_closure_of(print))
                : vizuzaror_base::CrateResult<void>(std::unexpected(std::move(checked).error()));
    if (!logged)
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Error, LoggerExportStruct::kTarget, "{}",
                   "logger_export_12_0 print_limited_log_error_with_closure error: " +
                       logged.error().detailed());
}

}  // namespace vudo_base
