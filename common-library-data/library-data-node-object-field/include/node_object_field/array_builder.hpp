#pragma once
// Writing the elements of a new JavaScript array in order, for the add-ons' result lists. Like
// ObjectBuilder, the first step that fails leaves its error pending and turns every later step
// into nothing.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>

namespace node_object_field {

class ArrayBuilder {
  public:
    // A new array of the length, its elements still to be pushed; when it cannot be made, its
    // error is pending and no step does anything.
    ArrayBuilder(napi_env env, std::size_t length);

    // The next element; a null value stands for a maker that failed with its error pending.
    ArrayBuilder& push(napi_value element);

    bool ok() const { return array_ != nullptr; }
    // The array, or nullptr with the first failed step's error pending.
    napi_value value() const { return array_; }

  private:
    napi_env env_;
    // Null once a step failed.
    napi_value array_;
    std::uint32_t next_ = 0;
};

// An array of one element per item, made by `make(item)` in the items' order (a value, or
// nullptr with its error pending); making stops at the first failure.
template <class Items, class Make>
napi_value js_array(napi_env env, const Items& items, Make make) {
    ArrayBuilder array(env, std::size(items));
    for (auto it = std::begin(items); array.ok() && it != std::end(items); ++it)
        array.push(make(*it));
    return array.value();
}

// An array of Strings.
napi_value js_string_array(napi_env env, std::span<const std::string> texts);

}  // namespace node_object_field
