#pragma once
// A timed log scope: it prints "scope, <scope text>" when it opens and, when it closes,
// "scope finished, cost <n> micro sec(s), <scope text>" and, when its owner set one, a line
// break and the result text. The scope text is "index: 0x<n>, <label>", n counting the scopes
// of the process from 0.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vudo_base {

class ScopeTimeStamp {
  public:
    using PrintFunction = void (*)(std::string);

    ScopeTimeStamp(PrintFunction print, std::string_view label);
    ~ScopeTimeStamp();
    ScopeTimeStamp(const ScopeTimeStamp&) = delete;
    ScopeTimeStamp& operator=(const ScopeTimeStamp&) = delete;

    void set_result_text(std::string text) { result_text_ = std::move(text); }

  private:
    PrintFunction print_;
    std::string scope_text_;
    std::chrono::steady_clock::time_point start_;
    std::optional<std::string> result_text_;
};

}  // namespace vudo_base
