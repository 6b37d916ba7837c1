#pragma once
// The JSON value type of messages and the failure of a JSON read, without the JSON library's
// implementation: what a generated header needs to declare its JSON operations.

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vudo_google_proto {

using Json = nlohmann::ordered_json;

// A JSON read failure, the keys leading to it (innermost first), the value it was found at and,
// once known, its place in the text (1-based line and column).
class JsonError {
  public:
    explicit JsonError(std::string description) : description_(std::move(description)) {}
    JsonError& push(std::string_view key) {
        path_.emplace_back(key);
        return *this;
    }
    // The value the failure was found at; the innermost one given is kept.
    JsonError& on(const Json& value) {
        if (!value_) value_ = &value;
        return *this;
    }
    JsonError& at_place(std::size_t line, std::size_t column) {
        line_ = line;
        column_ = column;
        return *this;
    }
    // Places the failure at the end of its value in the text the document was read from (the
    // end of the text when no value is known).
    JsonError& placed_in(std::string_view text, const Json& document);
    const std::string& description() const { return description_; }
    // The description, " at " and the path ("$.client_info.client_id"), then ", line <n>,
    // column <n>" once placed.
    std::string text() const;

  private:
    std::string description_;
    std::vector<std::string> path_;
    const Json* value_ = nullptr;
    std::size_t line_ = 0;
    std::size_t column_ = 0;
};

using JsonStatus = std::expected<void, JsonError>;

inline std::unexpected<JsonError> json_fail(std::string description) {
    return std::unexpected(JsonError(std::move(description)));
}

}  // namespace vudo_google_proto
