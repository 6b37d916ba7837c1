#pragma once
// The JavaScript class BufferReader: reads the newest frame of one channel of the earlier form
// into a plain object, as a copy (read) or as a view onto the mapped slot (readQuick). Objects
// come only from the static initReader, which takes an encoded RenderReaderNecessaryInfo; a
// descriptor that fails to decode or open gives an object without a view, which reads empty
// frames. Every call runs on the JavaScript thread, without the add-on's runtime.

#include <map>
#include <memory>

#include "ipc_addon/shared_memory/earlier_channel.hpp"
#include "napi_forwarded_errors.hpp"

namespace ipc_addon {

class BufferReader : public Napi::ObjectWrap<BufferReader> {
  public:
    // Adds the class to the module's exports.
    static void register_class(Napi::Env env, Napi::Object exports);

    // Only initReader's factory call gets past it.
    explicit BufferReader(const Napi::CallbackInfo& info);

  private:
    static Napi::Value init_reader(const Napi::CallbackInfo& info);
    static Napi::Value read(const Napi::CallbackInfo& info);
    static Napi::Value read_quick(const Napi::CallbackInfo& info);
    // The native state of `this`, or the unwrap error thrown.
    static BufferReader& unwrap_this(const Napi::CallbackInfo& info);

    std::unique_ptr<VideoIdentMemoryChannelRenderView> m_view;
    // readQuick's array buffers, one per slot of a mapping, held weakly: a later readQuick of
    // the same slot views the same buffer while it lives (each buffer's finalizer keeps its
    // mapping), so a view costs no new external memory however large the frame.
    std::map<const std::uint8_t*, Napi::Reference<Napi::ArrayBuffer>> m_slot_buffers;
};

}  // namespace ipc_addon
