#pragma once
// The log lines of one keep_single call, kept and written as one record per level: the log file
// is then opened once or twice per call instead of once per line. Lines below the library's
// level are never formatted. The call writes them before anything leaves this library (the
// report plug-in's call) and when it ends; a line is never dropped.

#include <fmt/format.h>

#include <mutex>
#include <string>
#include <utility>

#include "vizuzaror_base/logging/log_macros.hpp"

namespace sole_launch {

class FlowLog {
  public:
    FlowLog() = default;
    FlowLog(const FlowLog&) = delete;
    FlowLog& operator=(const FlowLog&) = delete;
    ~FlowLog() { flush(); }

    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) {
        if (passes(vizuzaror_base::LogLevel::Info))
            add(info_, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) {
        if (passes(vizuzaror_base::LogLevel::Error))
            add(error_, fmt::format(format, std::forward<Args>(args)...));
    }
    // Writes the lines kept so far: the information lines as one record, then the errors.
    void flush();
    // Whether a line of the level is kept: a caller tests it before building a costly argument.
    static bool passes(vizuzaror_base::LogLevel level);

  private:
    void add(std::string& lines, std::string line);

    std::mutex lock_;
    std::string info_;
    std::string error_;
};

}  // namespace sole_launch
