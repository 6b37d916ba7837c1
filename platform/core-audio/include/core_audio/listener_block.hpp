#pragma once
// A C++ callable as a property listener: the literal the listener calls take points at this
// object, which must outlive its registrations.

#include <functional>
#include <utility>

#include "core_audio/audio_hardware.h"

namespace core_audio {

class ListenerBlock {
  public:
    using Body = std::function<void(UInt32, const AudioObjectPropertyAddress*)>;
    explicit ListenerBlock(Body body) : body_(std::move(body)) {}
    ListenerBlock(const ListenerBlock&) = delete;
    ListenerBlock& operator=(const ListenerBlock&) = delete;

    AudioObjectPropertyListenerBlock get() const { return &literal_; }

  private:
    static void invoke(void* context, UInt32 count, const AudioObjectPropertyAddress* addresses) {
        static_cast<ListenerBlock*>(context)->body_(count, addresses);
    }
    Body body_;
    AudioObjectPropertyListenerBlockLiteral literal_{&ListenerBlock::invoke, this};
};

}  // namespace core_audio
