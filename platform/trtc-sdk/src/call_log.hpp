#pragma once
// The stand-in's record of every call (standin-kit's call log): kept in memory for tests and,
// once a log directory is set, appended to "trtc-sdk.log" there. Callers never pass credential
// values into it.

#include <mutex>
#include <string>

#include "standin_kit/call_log.hpp"

namespace trtc::standin {

class CallLog : public standin_kit::CallLog {
  public:
    static CallLog& instance();

    // The directory of the log file and of the recorded custom frames; empty for none.
    void set_directory(std::string directory);
    std::string directory() const;

  private:
    mutable std::mutex directory_lock_;
    std::string directory_;
};

}  // namespace trtc::standin
