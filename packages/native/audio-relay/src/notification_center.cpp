/*
 * Delivers named notifications inside the process. `post` gathers the tokens of matching observers
 * under the lock and queues one task for each; `deliver` later looks the token up again on the
 * observer's queue and runs its block. Because tokens travel instead of blocks, an observer
 * removed in the meantime is not called.
 */
#include "audio_relay/notification_center.hpp"

#include <vector>

#include "dispatch_lite/dispatch.hpp"

namespace audio_relay {

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter;  // never destroyed: queues may still deliver
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          dispatch_queue_t queue,
                                                          std::function<void()> block) {
    std::lock_guard guard(lock_);
    // Tokens count upwards, so a task queued for a removed observer does not hit a newer one.
    const Token token = next_++;
    observers_.emplace(token, Observer{name, queue, std::move(block)});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard guard(lock_);
    observers_.erase(token);
}

void NotificationCenter::post(const std::string& name) {
    std::vector<std::pair<Token, dispatch_queue_t>> targets;
    {
        std::lock_guard guard(lock_);
        for (const auto& [token, observer] : observers_)
            if (observer.name == name) targets.emplace_back(token, observer.queue);
    }
    for (const auto& [token, queue] : targets)
        dispatch_async(queue, [this, token = token] { deliver(token); });
}

void NotificationCenter::deliver(Token token) {
    std::function<void()> block;
    {
        std::lock_guard guard(lock_);
        const auto found = observers_.find(token);
        if (found == observers_.end()) return;
        // Copied so that it runs without the lock: the block may then add or remove observers
        // without deadlock, even itself.
        block = found->second.block;
    }
    block();
}

}  // namespace audio_relay
