#pragma once
// The record of custom frames that tests read through the probe: a count, the newest frames, a
// wait for a count, and the loop-back switch.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

class CustomFrameRecord {
  public:
    static CustomFrameRecord& instance();

    void add(CustomFrame frame);
    std::size_t count() const;
    std::vector<CustomFrame> newest() const;
    void clear();
    bool wait(std::size_t count, std::chrono::milliseconds deadline) const;

    std::atomic<bool> loopback{false};

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable added_;
    std::size_t count_ = 0;
    std::deque<CustomFrame> newest_;
};

}  // namespace trtc::standin
