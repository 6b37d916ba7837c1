#pragma once
// A UTF-8 copy of a JavaScript value with a pointer and a length into it, for C entries that
// borrow texts as pointer and length.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace node_object_field {

class StringAddressWrapper {
  public:
    // A string gives its text; undefined gives an empty text with a null pointer and length 0;
    // any other value an empty text. Nothing when reading the string failed (a JavaScript
    // Error is then pending).
    static std::optional<StringAddressWrapper> from_value(napi_env env, napi_value value);
    // A string's text; any other value fails the conversion with the Node-API error pending.
    static std::optional<StringAddressWrapper> from_string(napi_env env, napi_value value);

    // Null for undefined, else the start of the text.
    const std::uint8_t* pointer() const;
    std::size_t length() const { return is_undefined_ ? 0 : text_.size(); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    bool is_undefined_ = false;
};

}  // namespace node_object_field
