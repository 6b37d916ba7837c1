#pragma once
// The stand-in's record of the frames pushed into custom video tracks, for tests: the newest few
// with their pixels and a count of all.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

class PushedFrames {
  public:
    static PushedFrames& instance();

    void append(PushedFrame frame);
    std::vector<PushedFrame> snapshot() const;
    std::uint64_t count() const;
    bool wait_for_count(std::uint64_t count, int timeout_ms);
    void clear();

  private:
    mutable std::mutex lock_;
    std::condition_variable appended_;
    std::deque<PushedFrame> newest_;
    std::uint64_t count_ = 0;
};

}  // namespace vidoz::standin
