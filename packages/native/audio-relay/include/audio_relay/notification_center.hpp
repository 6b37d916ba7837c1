#pragma once
// The process's own notification center: observers of a name, each delivered asynchronously on
// the dispatch queue it names (the main queue for the relay's observers).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "dispatch_lite/dispatch.h"

namespace audio_relay {

class NotificationCenter {
  public:
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    Token addObserver(const std::string& name, dispatch_queue_t queue, std::function<void()> block);
    // A removed observer is not called again, also for posts made before the removal.
    void removeObserver(Token token);
    // From any thread: queues one call on each observer's queue.
    void post(const std::string& name);

  private:
    struct Observer {
        std::string name;
        dispatch_queue_t queue;
        std::function<void()> block;
    };
    void deliver(Token token);

    std::mutex lock_;
    std::map<Token, Observer> observers_;
    Token next_ = 1;
};

}  // namespace audio_relay
