#pragma once
// The stand-in's record of every call: kept in memory for tests and appended to the engine's log
// file once initialize names one. Callers pass converted arguments and never a token's value.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace vidoz::standin {

class CallLog {
  public:
    static CallLog& instance();

    void append(std::string line);
    std::vector<std::string> snapshot() const;
    // Waits until a line holds `text`, at most `timeout`; whether one does.
    bool wait_for_line(const std::string& text, std::chrono::milliseconds timeout);
    void clear();
    // The log file of the live engine; empty stops writing to a file.
    void set_file(std::string path);

  private:
    mutable std::mutex lock_;
    std::condition_variable appended_;
    std::vector<std::string> lines_;
    std::string file_;
};

}  // namespace vidoz::standin
