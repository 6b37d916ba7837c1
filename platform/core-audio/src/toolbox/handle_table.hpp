#pragma once
// Live objects behind the handles of the C calls: a handle is a key, never a pointer that is
// followed; an unknown key finds nothing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace core_audio::toolbox {

template <class Object, class Handle>
class HandleTable {
  public:
    Handle add(std::shared_ptr<Object> object) {
        std::lock_guard hold(lock_);
        const std::uintptr_t key = next_++;
        objects_.emplace(key, std::move(object));
        return reinterpret_cast<Handle>(key);
    }
    std::shared_ptr<Object> find(Handle handle) const {
        std::lock_guard hold(lock_);
        const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        return found == objects_.end() ? nullptr : found->second;
    }
    static std::uintptr_t key(Handle handle) { return reinterpret_cast<std::uintptr_t>(handle); }

  private:
    mutable std::mutex lock_;
    std::uintptr_t next_ = 1;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects_;
};

}  // namespace core_audio::toolbox
