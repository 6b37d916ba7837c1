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

// A JSON read failure and the keys leading to it, innermost first.
class JsonError {
  public:
    explicit JsonError(std::string description) : description_(std::move(description)) {}
    JsonError& push(std::string_view key) {
        path_.emplace_back(key);
        return *this;
    }
    const std::string& description() const { return description_; }
    // The description, then " at " and the path ("$.client_info.client_id").
    std::string text() const;

  private:
    std::string description_;
    std::vector<std::string> path_;
};

using JsonStatus = std::expected<void, JsonError>;

inline std::unexpected<JsonError> json_fail(std::string description) {
    return std::unexpected(JsonError(std::move(description)));
}

}  // namespace vudo_google_proto
