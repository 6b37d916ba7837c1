#pragma once
// The JSON value type of messages and the failure of a JSON read, without the JSON library's
// implementation: what a generated header needs to declare its JSON operations.

#include <expected>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vudo_google_proto {

using Json = nlohmann::ordered_json;

// A JSON read failure, the keys leading to it (innermost first), the value it was found at and,
// once known, its place in the text (1-based line and column). It is one pointer wide, so that
// the status every field read returns moves and ends cheaply on the way that succeeds.
class JsonError {
  public:
    explicit JsonError(std::string description);
    JsonError(const JsonError& other);
    JsonError(JsonError&& other) noexcept = default;
    JsonError& operator=(const JsonError& other);
    JsonError& operator=(JsonError&& other) noexcept = default;
    ~JsonError() = default;

    JsonError& push(std::string_view key);
    // The value the failure was found at; the innermost one given is kept.
    JsonError& on(const Json& value);
    JsonError& at_place(std::size_t line, std::size_t column);
    // Places the failure at the end of its value in the text the document was read from (the
    // end of the text when no value is known).
    JsonError& placed_in(std::string_view text, const Json& document);
    const std::string& description() const;
    // The description, " at " and the path ("$.client_info.client_id"), then ", line <n>,
    // column <n>" once placed.
    std::string text() const;

  private:
    struct Facts;
    // Out of line, so that the inline moves need no complete Facts.
    struct FactsDelete {
        void operator()(Facts* f) const noexcept;
    };
    std::unique_ptr<Facts, FactsDelete> facts_;
};

using JsonStatus = std::expected<void, JsonError>;

inline std::unexpected<JsonError> json_fail(std::string description) {
    return std::unexpected(JsonError(std::move(description)));
}

}  // namespace vudo_google_proto
