#pragma once
// The stand-in's record of every call: kept in memory for tests and, once a log directory is
// set, appended to "trtc-sdk.log" there. Callers never pass credential values into it.

#include <mutex>
#include <string>
#include <vector>

namespace trtc::standin {

class CallLog {
  public:
    static CallLog& instance();

    void append(std::string line);
    std::vector<std::string> snapshot() const;
    void clear();
    void set_directory(std::string directory);
    std::string directory() const;

  private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    std::string directory_;
};

}  // namespace trtc::standin
