#include "buffer_reader.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/values/console_writer.hpp"
#include "vudo_shared_memory/frame_copy.hpp"

namespace ipc_addon {

namespace {

// What initReader hands its factory call, so that the constructor knows it.
int kFactoryToken = 0;

struct FramePool;

struct ClassData {
    Napi::FunctionReference constructor;
    std::shared_ptr<FramePool> frame_pool;
};

ClassData& class_data(Napi::Env env) { return *env.GetInstanceData<ClassData>(); }

// The VideoData object, its properties in this order.
Napi::Object video_data(Napi::Env env, const VideoDataMeta& meta, Napi::Uint8Array data) {
    Napi::Object out = Napi::Object::New(env);
    out.Set("width", Napi::Number::New(env, meta.width));
    out.Set("height", Napi::Number::New(env, meta.height));
    out.Set("data", data);
    out.Set("pixelCount", Napi::Number::New(env, meta.pixel_u8_count));
    out.Set("rotation", Napi::Number::New(env, meta.rotation));
    return out;
}

Napi::Object empty_video_data(Napi::Env env, std::uint32_t pixel_count) {
    return video_data(env, VideoDataMeta{0, 0, pixel_count, 0}, Napi::Uint8Array::New(env, 0));
}

// An array buffer over external memory whose finalizer releases `owner`, or nothing where the
// runtime refuses external buffers (`owner` then stays the caller's).
template <class Owner>
std::optional<Napi::ArrayBuffer> external_buffer(Napi::Env env, std::uint8_t* bytes,
                                                 std::size_t length, Owner* owner) {
    napi_value buffer = nullptr;
    const napi_status status = napi_create_external_arraybuffer(
        env, bytes, length, [](napi_env, void*, void* hint) { delete static_cast<Owner*>(hint); },
        owner, &buffer);
    if (status != napi_ok) return std::nullopt;
    return Napi::ArrayBuffer(env, buffer);
}

Napi::Uint8Array copied_array(Napi::Env env, const std::uint8_t* bytes, std::size_t length) {
    Napi::ArrayBuffer copy = Napi::ArrayBuffer::New(env, length);
    if (length != 0) std::memcpy(copy.Data(), bytes, length);
    return Napi::Uint8Array::New(env, length, copy, 0);
}

struct FreeBytes {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};

// Frames of at least this size get buffers in 2 MiB pages where the system grants them: a fresh
// 1080p buffer then faults in 4 pages instead of 2025, and a copy into a cold one misses the TLB
// once per 2 MiB.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// A frame buffer, its bytes left uninitialised: a copy overwrites them all, and a fresh buffer's
// pages are faulted in by the copy itself rather than zeroed first.
struct FrameBuffer {
    std::unique_ptr<std::uint8_t, FreeBytes> m_bytes;
    std::size_t m_capacity = 0;

    static FrameBuffer of_length(std::size_t length) {
        if (length < kHugePageBytes)
            return {std::unique_ptr<std::uint8_t, FreeBytes>(
                        static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(length, 1)))),
                    length};
        const std::size_t capacity =
            (length + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        void* bytes = std::aligned_alloc(kHugePageBytes, capacity);
        if (bytes != nullptr) (void)::madvise(bytes, capacity, MADV_HUGEPAGE);
        return {std::unique_ptr<std::uint8_t, FreeBytes>(static_cast<std::uint8_t*>(bytes)),
                capacity};
    }
};

// The frame buffers that read's arrays gave back, kept warm for the next reads: a new 8 MB
// buffer per frame would page-fault on every copy.
struct FramePool {
    static constexpr std::size_t kKept = 16;
    std::mutex lock;
    std::vector<FrameBuffer> buffers;

    // A buffer of at least `length` bytes: a pooled one, or a new one.
    FrameBuffer take(std::size_t length) {
        {
            std::lock_guard guard(lock);
            // The buffer given back last first: it is the likeliest to be in the cache.
            for (auto it = buffers.rbegin(); it != buffers.rend(); ++it)
                if (it->m_capacity >= length) {
                    FrameBuffer found = std::move(*it);
                    buffers.erase(std::next(it).base());
                    return found;
                }
        }
        return FrameBuffer::of_length(length);
    }
    void give(FrameBuffer buffer) {
        std::lock_guard guard(lock);
        if (buffers.size() < kKept) buffers.push_back(std::move(buffer));
    }
};

// A copied frame owned by its array; its buffer goes back to the pool with the array.
struct FrameCopy {
    std::shared_ptr<FramePool> m_pool;
    FrameBuffer m_buffer;
    std::size_t m_length = 0;
    ~FrameCopy() {
        if (m_pool && m_buffer.m_bytes) m_pool->give(std::move(m_buffer));
    }
};

// A slot's bytes seen in place: the reader keeps the mapping alive for as long as the buffer is.
struct MappingHold {
    std::shared_ptr<const VideoSharedDataReader> m_reader;
};

}  // namespace

void BufferReader::register_class(Napi::Env env, Napi::Object exports) {
    Napi::Function constructor =
        DefineClass(env, "BufferReader", {StaticMethod<&BufferReader::init_reader>("initReader")});
    // The methods unwrap `this` themselves, so that a foreign `this` gets the class's own error.
    Napi::Object prototype = constructor.Get("prototype").As<Napi::Object>();
    const auto attributes =
        static_cast<napi_property_attributes>(napi_writable | napi_enumerable | napi_configurable);
    prototype.DefineProperties(
        {Napi::PropertyDescriptor::Function(env, prototype, "read", &BufferReader::read,
                                            attributes),
         Napi::PropertyDescriptor::Function(env, prototype, "readQuick", &BufferReader::read_quick,
                                            attributes)});
    auto* data = new ClassData{Napi::Persistent(constructor), std::make_shared<FramePool>()};
    env.SetInstanceData<ClassData>(data);
    exports.Set("BufferReader", constructor);
}

BufferReader::BufferReader(const Napi::CallbackInfo& info) : Napi::ObjectWrap<BufferReader>(info) {
    const bool factory = info.Length() == 1 && info[0].IsExternal() &&
                         info[0].As<Napi::External<int>>().Data() == &kFactoryToken;
    if (!factory)
        throw Napi::Error::New(info.Env(), "Class contains no `constructor`, can not new it!");
}

Napi::Value BufferReader::init_reader(const Napi::CallbackInfo& info) {
    Napi::Env env = info.Env();
    if (info.Length() < 1 || !info[0].IsTypedArray() ||
        info[0].As<Napi::TypedArray>().TypedArrayType() != napi_uint8_array)
        throw Napi::TypeError::New(env, "the argument is not a Uint8Array");
    // The reference keeps the bytes for the duration of the call.
    Napi::Reference<Napi::Uint8Array> held = Napi::Persistent(info[0].As<Napi::Uint8Array>());
    const Napi::Uint8Array bytes = held.Value();
    std::unique_ptr<VideoIdentMemoryChannelRenderView> view;
    auto descriptor = RenderReaderNecessaryInfo::decode(
        std::span<const std::uint8_t>(bytes.Data(), bytes.ByteLength()));
    auto opened = descriptor ? from_reader_creator_key(*descriptor)
                             : CrateResult<VideoIdentMemoryChannelRenderView>(
                                   std::unexpected(VIZ_ERR(descriptor.error().detailed())));
    if (opened)
        view = std::make_unique<VideoIdentMemoryChannelRenderView>(*std::move(opened));
    else
        vizuzaror_base::ConsoleWriter::log_message_to_console(opened.error().detailed() + "\n");
    Napi::Object instance =
        class_data(env).constructor.New({Napi::External<int>::New(env, &kFactoryToken)});
    BufferReader::Unwrap(instance)->m_view = std::move(view);
    return instance;
}

BufferReader& BufferReader::unwrap_this(const Napi::CallbackInfo& info) {
    Napi::Env env = info.Env();
    const Napi::Value self = info.This();
    BufferReader* reader = nullptr;
    if (self.IsObject() && self.As<Napi::Object>().InstanceOf(class_data(env).constructor.Value()))
        reader = BufferReader::Unwrap(self.As<Napi::Object>());
    if (reader == nullptr)
        throw Napi::Error::New(
            env, "Failed to unwrap exclusive reference of `BufferReader` type from napi value");
    return *reader;
}

Napi::Value BufferReader::read(const Napi::CallbackInfo& info) {
    Napi::Env env = info.Env();
    BufferReader& self = unwrap_this(info);
    if (!self.m_view) return empty_video_data(env, 0);
    auto reader = self.m_view->read_video_data_via_reader();
    if (!reader) return empty_video_data(env, 4);
    const std::shared_ptr<FramePool>& pool = class_data(env).frame_pool;
    auto copy = std::make_unique<FrameCopy>();
    auto meta = (*reader)->generic_read_data(
        "VideoDataWithMeta", [&](const VideoFrameView& frame) -> CrateResult<VideoDataMeta> {
            copy->m_buffer = pool->take(frame.m_data.size());
            if (!copy->m_buffer.m_bytes)
                return std::unexpected(VIZ_ERR("frame buffer allocation failed: " +
                                               std::to_string(frame.m_data.size())));
            copy->m_length = frame.m_data.size();
            // A pooled buffer is rarely still in the cache: large frames are streamed into it.
            vudo_shared_memory::FrameCopy::copy_frame_bytes(
                copy->m_buffer.m_bytes.get(), frame.m_data.data(), frame.m_data.size());
            return frame.m_meta;
        });
    if (!meta) return empty_video_data(env, 4);
    copy->m_pool = pool;
    std::uint8_t* bytes = copy->m_buffer.m_bytes.get();
    const std::size_t length = copy->m_length;
    // The runtime counts an external buffer's length as memory of its own, so arrays let go of
    // are collected (and their buffers pooled again) at the pace the frames come.
    if (auto buffer = external_buffer(env, bytes, length, copy.get())) {
        (void)copy.release();
        return video_data(env, *meta, Napi::Uint8Array::New(env, length, *buffer, 0));
    }
    return video_data(env, *meta, copied_array(env, bytes, length));
}

Napi::Value BufferReader::read_quick(const Napi::CallbackInfo& info) {
    Napi::Env env = info.Env();
    BufferReader& self = unwrap_this(info);
    if (!self.m_view) return empty_video_data(env, 0);
    auto reader = self.m_view->read_video_data_via_reader();
    if (!reader) return empty_video_data(env, 4);
    auto frame = (*reader)->generic_read_data(
        "VideoDataWithMeta",
        [](const VideoFrameView& view) -> CrateResult<VideoFrameView> { return view; });
    if (!frame) return empty_video_data(env, 4);
    // The whole data part of the slot, so that every frame of the slot fits the one buffer.
    auto* slot = const_cast<std::uint8_t*>(frame->m_data.data());
    const std::size_t capacity = (*reader)->inner().each_size() - EarlierChannelLayout::kMetaSize;
    std::erase_if(self.m_slot_buffers,
                  [](const auto& entry) { return entry.second.Value().IsEmpty(); });
    auto found = self.m_slot_buffers.find(slot);
    if (found == self.m_slot_buffers.end()) {
        auto hold = std::make_unique<MappingHold>(MappingHold{*reader});
        auto buffer = external_buffer(env, slot, capacity, hold.get());
        if (!buffer)
            return video_data(env, frame->m_meta, copied_array(env, slot, frame->m_data.size()));
        (void)hold.release();
        found = self.m_slot_buffers.emplace(slot, Napi::Weak(*buffer)).first;
    }
    return video_data(env, frame->m_meta,
                      Napi::Uint8Array::New(env, frame->m_data.size(), found->second.Value(), 0));
}

}  // namespace ipc_addon
