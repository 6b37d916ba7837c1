#pragma once
// A scope guard over one SDK device collection: it holds the class-wide lock of its collection
// type from before the enumeration until after the collection's release, so that at most one
// collection of each type exists at a time in the process (one for cameras, one for playback
// and recording devices) and every call on it is serialised.

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace vidoz_adapter {

template <class Collection>
class DeviceCollection {
  public:
    // Fails with "device collection factory empty" for an empty factory, the lock released.
    static std::expected<DeviceCollection, std::string> open(
        const std::function<Collection*()>& factory) {
        auto holder = std::make_shared<std::unique_lock<std::mutex>>(m_collection_lock);
        if (!factory) return std::unexpected(std::string("device collection factory empty"));
        return DeviceCollection(std::move(holder), factory());
    }

    DeviceCollection(DeviceCollection&& other) noexcept
        : holder_(std::move(other.holder_)),
          collection_(std::exchange(other.collection_, nullptr)) {}
    DeviceCollection& operator=(DeviceCollection&&) = delete;
    ~DeviceCollection() {
        if (collection_) collection_->release();
    }

    // The collection, null when the enumeration gave none.
    Collection* get() const { return collection_; }

  private:
    DeviceCollection(std::shared_ptr<std::unique_lock<std::mutex>> holder, Collection* collection)
        : holder_(std::move(holder)), collection_(collection) {}

    static inline std::mutex m_collection_lock;

    std::shared_ptr<std::unique_lock<std::mutex>> holder_;
    Collection* collection_;
};

}  // namespace vidoz_adapter
