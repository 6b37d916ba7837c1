#pragma once
// The stand-in's record of every call (standin-kit's call log): kept in memory for tests and
// appended to the engine's log file once initialize names one. Callers pass converted arguments
// and never a token's value.

#include <string_view>

#include "standin_kit/call_log.hpp"

namespace vidoz::standin {

class CallLog : public standin_kit::CallLog {
  public:
    static CallLog& instance();
};

// Appends "<line> -> <code>" to the call log and answers the code: the last step of every call.
int record(std::string_view line, int code);

}  // namespace vidoz::standin
