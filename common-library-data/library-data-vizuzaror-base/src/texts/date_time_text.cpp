#include <array>

#include "integer_text.hpp"
#include "time_description.hpp"
#include "vizuzaror_base/texts/date_time.hpp"

namespace vizuzaror_base {

namespace {

constexpr std::string_view kMicroOffset =
    "[year]-[month]-[day]T[hour]:[minute]:[second].[subsecond digits:6][offset_hour "
    "sign:mandatory][offset_minute]";
constexpr std::string_view kSecOffset =
    "[year]-[month]-[day]T[hour]:[minute]:[second][offset_hour sign:mandatory][offset_minute]";
constexpr std::string_view kFileNameSecOffset =
    "[year]-[month]-[day].[hour]-[minute]-[second][offset_hour sign:mandatory][offset_minute]";
constexpr std::string_view kYearMonthDay = "[year]-[month]-[day]";
constexpr std::string_view kYearMonth = "[year]-[month]";

// The descriptions that from_time_string tries, in this order.
constexpr std::array<std::string_view, 10> kReadDescriptions = {
    kMicroOffset,
    kSecOffset,
    "[year][month][day]T[hour][minute][second].[subsecond digits:6][offset_hour "
    "sign:mandatory][offset_minute]",
    "[unix_timestamp precision:second]",
    "[unix_timestamp precision:second].[subsecond digits:1]",
    "[unix_timestamp precision:second].[subsecond digits:2]",
    "[unix_timestamp precision:second].[subsecond digits:3]",
    "[unix_timestamp precision:second].[subsecond digits:4]",
    "[unix_timestamp precision:second].[subsecond digits:5]",
    "[unix_timestamp precision:second].[subsecond digits:6]",
};

using ParsedDescription = std::expected<detail::TimeDescription, std::string>;

// The value in one of the fixed descriptions above, each parsed once: every log record's time
// is written through one of them. The parsed form is never destroyed, as threads still log while
// the process exits.
template <const std::string_view& description>
CrateResult<std::string> time_text(const DateTimeValue& value) {
    static const ParsedDescription* const parsed =
        new ParsedDescription(detail::parse_time_description(description));
    const ParsedDescription& items = *parsed;
    if (!items) {
        return std::unexpected(
            VIZ_ERR("parse error: " + items.error() + ", " + std::string(description)));
    }
    auto text = detail::format_time(*items, value);
    if (!text) {
        return std::unexpected(VIZ_ERR("TraitTimeIntoString error: " + text.error() + ": " +
                                       detail::value_debug_text(value)));
    }
    return std::move(*text);
}

}  // namespace

CrateResult<std::string> DateTimeValue::to_time_string_ltc_micro_offset() const {
    return time_text<kMicroOffset>(*this);
}

CrateResult<std::string> DateTimeValue::to_time_string_ltc_sec_offset() const {
    return time_text<kSecOffset>(*this);
}

CrateResult<std::string> DateTimeValue::to_time_string_lpl_sec_offset() const {
    return time_text<kFileNameSecOffset>(*this);
}

CrateResult<std::string> DateTimeValue::to_time_string_year_month_day() const {
    return time_text<kYearMonthDay>(*this);
}

CrateResult<std::string> DateTimeValue::to_time_string_year_month() const {
    return time_text<kYearMonth>(*this);
}

CrateResult<DateTimeValue> parse_time_str_inner(std::string_view description,
                                                std::string_view text) {
    auto items = detail::parse_time_description(description);
    if (!items) {
        return std::unexpected(
            VIZ_ERR(items.error())
                .str_back(VIZ_POS_MSG("parse description error: " + std::string(description))));
    }
    auto value = detail::read_time(*items, text);
    if (!value) {
        return std::unexpected(
            VIZ_ERR(value.error())
                .str_back(VIZ_POS_MSG("parse time error: " + std::string(text) +
                                      ", with description: " + std::string(description))));
    }
    return *value;
}

CrateResult<DateTimeValue> DateTimeValue::from_time_string(std::string_view text) {
    // Each failed attempt takes the failures before it along as one nested error.
    std::optional<CrateError> running;
    for (std::string_view description : kReadDescriptions) {
        auto value = parse_time_str_inner(description, text);
        if (value) return value;
        running = running ? std::move(value.error()).err_back(std::move(*running))
                          : std::move(value.error());
    }
    const auto seconds = detail::read_integer(text, 10, INT64_MIN, INT64_MAX);
    if (!seconds) {
        return std::unexpected(
            VIZ_ERR(detail::int_error_text(seconds.error(), false))
                .str_back(VIZ_POS_MSG("i64 from str error: " + std::string(text)))
                .err_back(std::move(*running)));
    }
    auto value = detail::date_time_from_instant(*seconds, 0, 0);
    if (!value) {
        return std::unexpected(
            VIZ_ERR(value.error().text(false))
                .str_back(VIZ_POS_MSG("from_unix_timestamp error: " + std::to_string(*seconds)))
                .err_back(std::move(*running)));
    }
    return *value;
}

}  // namespace vizuzaror_base
