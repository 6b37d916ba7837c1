#pragma once
// The stand-in's record of every call (standin-kit's call log): kept in memory for tests and
// appended to the engine's log file once initialize names one. Callers pass converted arguments
// and never a token's value.

#include "standin_kit/call_log.hpp"

namespace vidoz::standin {

class CallLog : public standin_kit::CallLog {
  public:
    static CallLog& instance();
};

}  // namespace vidoz::standin
