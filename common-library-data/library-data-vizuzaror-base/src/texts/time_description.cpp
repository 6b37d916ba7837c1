#include "time_description.hpp"

#include <fmt/format.h>

#include <cstdlib>

#include "calendar.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base::detail {

namespace {

struct ComponentName {
    std::string_view name;
    TimeComponent component;
};

constexpr ComponentName kComponents[] = {
    {"year", TimeComponent::Year},
    {"month", TimeComponent::Month},
    {"day", TimeComponent::Day},
    {"hour", TimeComponent::Hour},
    {"minute", TimeComponent::Minute},
    {"second", TimeComponent::Second},
    {"subsecond", TimeComponent::Subsecond},
    {"offset_hour", TimeComponent::OffsetHour},
    {"offset_minute", TimeComponent::OffsetMinute},
    {"unix_timestamp", TimeComponent::UnixTimestamp},
};

constexpr std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

std::string index_error(std::string_view kind, std::string_view field, std::string_view value,
                        std::size_t index) {
    std::string out = fmt::format("{} {{\n", kind);
    if (!field.empty()) out += fmt::format("    {}: {},\n", field, debug_quoted(value));
    return out + fmt::format("    index: {},\n}}", index);
}

// Applies one "key:value" modifier to the item; false when the component has no such modifier.
bool apply_modifier(TimeItem& item, std::string_view modifier) {
    switch (*item.component) {
        case TimeComponent::Subsecond:
            if (modifier == "digits:1+") return true;
            if (modifier.size() == 8 && modifier.starts_with("digits:") && modifier[7] >= '1' &&
                modifier[7] <= '9') {
                item.digits = modifier[7] - '0';
                return true;
            }
            return false;
        case TimeComponent::OffsetHour:
        case TimeComponent::UnixTimestamp:
            if (modifier == "sign:mandatory" || modifier == "sign:automatic") {
                item.sign_mandatory = modifier == "sign:mandatory";
                return true;
            }
            return item.component == TimeComponent::UnixTimestamp && modifier == "precision:second";
        default:
            return false;
    }
}

// The component between the brackets at `open` and `close`.
std::expected<TimeItem, std::string> parse_component(std::string_view description, std::size_t open,
                                                     std::size_t close) {
    std::vector<std::pair<std::string_view, std::size_t>> words;
    for (std::size_t at = open + 1; at < close;) {
        if (description[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(description.find(' ', at), close);
        words.emplace_back(description.substr(at, end - at), at);
        at = end;
    }
    if (words.empty()) return std::unexpected(index_error("MissingComponentName", "", "", open));
    TimeItem item;
    for (const auto& [name, component] : kComponents)
        if (name == words[0].first) item.component = component;
    if (!item.component) {
        return std::unexpected(
            index_error("InvalidComponentName", "name", words[0].first, words[0].second));
    }
    for (std::size_t k = 1; k < words.size(); ++k) {
        if (!apply_modifier(item, words[k].first)) {
            return std::unexpected(
                index_error("InvalidModifier", "value", words[k].first, words[k].second));
        }
    }
    return item;
}

std::string digits_text(std::int64_t value, int width) {
    return fmt::format("{:0{}}", value, width);
}

std::string parse_failure(std::string_view inner) {
    return DebugTuple("ParseFromDescription", true).field_raw(inner).finish();
}

std::string invalid_component(std::string_view name) {
    return parse_failure(
        DebugTuple("InvalidComponent", true).field_raw(debug_quoted(name)).finish());
}

std::string from_parsed_failure(std::string_view inner) {
    return DebugTuple("TryFromParsed", true).field_raw(inner).finish();
}

std::string range_failure(const ComponentRange& range) {
    return from_parsed_failure(
        DebugTuple("ComponentRange", true).field_raw(range.text(true)).finish());
}

// The first field of the value that lies outside its range.
std::optional<std::string_view> invalid_field(const DateTimeValue& v) {
    if (v.year < -9999 || v.year > 9999) return "year";
    if (v.month < 1 || v.month > 12) return "month";
    if (v.day < 1 || v.day > days_in_month(v.year, v.month)) return "day";
    if (v.hour > 23) return "hour";
    if (v.minute > 59) return "minute";
    if (v.second > 59) return "second";
    if (v.nanosecond > 999'999'999) return "nanosecond";
    if (std::abs(v.offset_seconds) > kMaxOffsetSeconds) return "offset";
    return std::nullopt;
}

// Reads the components of a text one after another.
class TimeReader {
  public:
    explicit TimeReader(std::string_view text) : text_(text) {}

    bool at_end() const { return at_ == text_.size(); }

    bool literal(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }

    // An optional (or, when mandatory, required) sign: -1 or +1, 0 when missing but required.
    int sign(bool mandatory) {
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            return text_[at_++] == '-' ? -1 : 1;
        }
        return mandatory ? 0 : 1;
    }

    // At least `min` and at most `max` decimal digits, as many as there are.
    std::optional<std::int64_t> digits(std::size_t min, std::size_t max,
                                       std::size_t* count = nullptr) {
        std::int64_t value = 0;
        std::size_t n = 0;
        while (n < max && at_ + n < text_.size() && text_[at_ + n] >= '0' &&
               text_[at_ + n] <= '9') {
            value = value * 10 + (text_[at_ + n] - '0');
            ++n;
        }
        if (n < min) return std::nullopt;
        at_ += n;
        if (count) *count = n;
        return value;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The components that a reading found.
struct ParsedTime {
    std::optional<std::int64_t> year, month, day, hour, minute, second, offset_hour, offset_minute;
    std::optional<std::uint32_t> nanosecond;
    std::optional<std::int64_t> unix_timestamp;
    int offset_sign = 1;
};

std::optional<std::string> read_component(TimeReader& reader, const TimeItem& item,
                                          ParsedTime& parsed) {
    // A two-digit field within [min, max].
    auto field = [&](std::optional<std::int64_t>& slot, std::string_view name, std::int64_t min,
                     std::int64_t max) -> std::optional<std::string> {
        const auto value = reader.digits(2, 2);
        if (!value || *value < min || *value > max) return invalid_component(name);
        slot = value;
        return std::nullopt;
    };
    switch (*item.component) {
        case TimeComponent::Year: {
            const int sign = reader.sign(false);
            const auto value = reader.digits(4, 4);
            if (!value) return invalid_component("year");
            parsed.year = sign * *value;
            return std::nullopt;
        }
        case TimeComponent::Month:
            return field(parsed.month, "month", 1, 12);
        case TimeComponent::Day:
            return field(parsed.day, "day", 1, 31);
        case TimeComponent::Hour:
            return field(parsed.hour, "hour", 0, 23);
        case TimeComponent::Minute:
            return field(parsed.minute, "minute", 0, 59);
        case TimeComponent::Second:
            return field(parsed.second, "second", 0, 59);
        case TimeComponent::Subsecond: {
            const std::size_t min = item.digits ? static_cast<std::size_t>(item.digits) : 1;
            const std::size_t max = item.digits ? min : 9;
            std::size_t count = 0;
            const auto value = reader.digits(min, max, &count);
            if (!value) return invalid_component("subsecond");
            parsed.nanosecond = static_cast<std::uint32_t>(*value) * kPowersOfTen[9 - count];
            return std::nullopt;
        }
        case TimeComponent::OffsetHour: {
            parsed.offset_sign = reader.sign(item.sign_mandatory);
            if (parsed.offset_sign == 0) return invalid_component("offset hour");
            const auto value = reader.digits(2, 2);
            if (!value || *value > 25) return invalid_component("offset hour");
            parsed.offset_hour = value;
            return std::nullopt;
        }
        case TimeComponent::OffsetMinute:
            return field(parsed.offset_minute, "offset minute", 0, 59);
        case TimeComponent::UnixTimestamp: {
            const int sign = reader.sign(item.sign_mandatory);
            const auto value = sign == 0 ? std::nullopt : reader.digits(1, 14);
            if (!value) return invalid_component("unix_timestamp");
            parsed.unix_timestamp = sign * *value;
            return std::nullopt;
        }
    }
    return invalid_component("unknown");
}

// The value that the found components name.
std::expected<DateTimeValue, std::string> assemble(const ParsedTime& parsed) {
    const std::uint32_t nanosecond = parsed.nanosecond.value_or(0);
    if (parsed.unix_timestamp) {
        // The fraction replaces the sub-second digits of the instant of the whole seconds.
        auto value = date_time_from_instant(*parsed.unix_timestamp, nanosecond, 0);
        if (!value) return std::unexpected(range_failure(value.error()));
        return *value;
    }
    if (!parsed.year || !parsed.month || !parsed.day || !parsed.hour || !parsed.offset_hour) {
        return std::unexpected(from_parsed_failure("InsufficientInformation"));
    }
    const auto month = static_cast<unsigned>(*parsed.month);
    const auto last_day = days_in_month(*parsed.year, month);
    if (*parsed.day > last_day) {
        return std::unexpected(range_failure({"day", 1, last_day, *parsed.day, true}));
    }
    DateTimeValue value;
    value.year = static_cast<std::int32_t>(*parsed.year);
    value.month = static_cast<std::uint8_t>(month);
    value.day = static_cast<std::uint8_t>(*parsed.day);
    value.hour = static_cast<std::uint8_t>(*parsed.hour);
    value.minute = static_cast<std::uint8_t>(parsed.minute.value_or(0));
    value.second = static_cast<std::uint8_t>(parsed.second.value_or(0));
    value.nanosecond = nanosecond;
    value.offset_seconds = static_cast<std::int32_t>(
        parsed.offset_sign * (*parsed.offset_hour * 3600 + parsed.offset_minute.value_or(0) * 60));
    return value;
}

}  // namespace

std::string ComponentRange::text(bool detailed) const {
    if (!detailed) {
        return fmt::format(
            "ComponentRange {{ name: {}, minimum: {}, maximum: {}, value: {}, conditional_range: "
            "{} }}",
            debug_quoted(name), minimum, maximum, value, conditional_range);
    }
    return fmt::format(
        "ComponentRange {{\n    name: {},\n    minimum: {},\n    maximum: {},\n    value: {},\n"
        "    conditional_range: {},\n}}",
        debug_quoted(name), minimum, maximum, value, conditional_range);
}

std::expected<TimeDescription, std::string> parse_time_description(std::string_view description) {
    TimeDescription items;
    auto literal = [&](std::string_view text) {
        if (items.empty() || items.back().component) items.emplace_back();
        items.back().literal += text;
    };
    for (std::size_t at = 0; at < description.size();) {
        if (description[at] != '[') {
            literal(description.substr(at, 1));
            ++at;
        } else if (description.substr(at, 2) == "[[") {
            literal("[");
            at += 2;
        } else {
            const std::size_t close = description.find(']', at);
            if (close == std::string_view::npos) {
                return std::unexpected(index_error("UnclosedOpeningBracket", "", "", at));
            }
            auto item = parse_component(description, at, close);
            if (!item) return std::unexpected(std::move(item.error()));
            items.push_back(std::move(*item));
            at = close + 1;
        }
    }
    return items;
}

std::expected<std::string, std::string> format_time(const TimeDescription& description,
                                                    const DateTimeValue& v) {
    if (const auto field = invalid_field(v)) {
        return std::unexpected(
            DebugTuple("InvalidComponent", true).field_raw(debug_quoted(*field)).finish());
    }
    const std::int32_t offset = std::abs(v.offset_seconds);
    std::string out;
    for (const TimeItem& item : description) {
        if (!item.component) {
            out += item.literal;
            continue;
        }
        switch (*item.component) {
            case TimeComponent::Year:
                out += (v.year < 0 ? "-" : "") + digits_text(std::abs(v.year), 4);
                break;
            case TimeComponent::Month:
                out += digits_text(v.month, 2);
                break;
            case TimeComponent::Day:
                out += digits_text(v.day, 2);
                break;
            case TimeComponent::Hour:
                out += digits_text(v.hour, 2);
                break;
            case TimeComponent::Minute:
                out += digits_text(v.minute, 2);
                break;
            case TimeComponent::Second:
                out += digits_text(v.second, 2);
                break;
            case TimeComponent::Subsecond:
                if (item.digits) {
                    out += digits_text(v.nanosecond / kPowersOfTen[9 - item.digits], item.digits);
                } else {
                    std::string all = digits_text(v.nanosecond, 9);
                    all.erase(std::max<std::size_t>(all.find_last_not_of('0') + 1, 1));
                    out += all;
                }
                break;
            case TimeComponent::OffsetHour:
                if (v.offset_seconds < 0) {
                    out += '-';
                } else if (item.sign_mandatory) {
                    out += '+';
                }
                out += digits_text(offset / 3600, 2);
                break;
            case TimeComponent::OffsetMinute:
                out += digits_text(offset % 3600 / 60, 2);
                break;
            case TimeComponent::UnixTimestamp: {
                const std::int64_t seconds = v.unix_seconds();
                if (seconds >= 0 && item.sign_mandatory) out += '+';
                out += std::to_string(seconds);
                break;
            }
        }
    }
    return out;
}

std::expected<DateTimeValue, std::string> read_time(const TimeDescription& description,
                                                    std::string_view text) {
    TimeReader reader(text);
    ParsedTime parsed;
    for (const TimeItem& item : description) {
        if (!item.component) {
            if (!reader.literal(item.literal))
                return std::unexpected(parse_failure("InvalidLiteral"));
            continue;
        }
        if (auto failure = read_component(reader, item, parsed)) return std::unexpected(*failure);
    }
    if (!reader.at_end()) return std::unexpected(std::string("UnexpectedTrailingCharacters"));
    return assemble(parsed);
}

std::expected<DateTimeValue, ComponentRange> date_time_from_instant(std::int64_t unix_seconds,
                                                                    std::uint32_t nanosecond,
                                                                    std::int32_t offset_seconds) {
    if (std::abs(offset_seconds) > kMaxOffsetSeconds) {
        return std::unexpected(
            ComponentRange{"offset", -kMaxOffsetSeconds, kMaxOffsetSeconds, offset_seconds, false});
    }
    if (unix_seconds < kMinUnixSeconds || unix_seconds > kMaxUnixSeconds) {
        return std::unexpected(
            ComponentRange{"timestamp", kMinUnixSeconds, kMaxUnixSeconds, unix_seconds, false});
    }
    const std::int64_t local = unix_seconds + offset_seconds;
    const std::int64_t days = floor_div(local, 86400);
    const std::int64_t of_day = local - days * 86400;
    const CivilDate date = civil_from_days(days);
    if (date.year < -9999 || date.year > 9999) {
        return std::unexpected(ComponentRange{"year", -9999, 9999, date.year, false});
    }
    DateTimeValue value;
    value.year = static_cast<std::int32_t>(date.year);
    value.month = static_cast<std::uint8_t>(date.month);
    value.day = static_cast<std::uint8_t>(date.day);
    value.hour = static_cast<std::uint8_t>(of_day / 3600);
    value.minute = static_cast<std::uint8_t>(of_day % 3600 / 60);
    value.second = static_cast<std::uint8_t>(of_day % 60);
    value.nanosecond = nanosecond;
    value.offset_seconds = offset_seconds;
    return value;
}

std::string value_debug_text(const DateTimeValue& v) {
    return fmt::format(
        "DateTimeValue {{ year: {}, month: {}, day: {}, hour: {}, minute: {}, second: {}, "
        "nanosecond: {}, offset_seconds: {} }}",
        v.year, v.month, v.day, v.hour, v.minute, v.second, v.nanosecond, v.offset_seconds);
}

}  // namespace vizuzaror_base::detail
