#pragma once
// The browser objects a module holds by reference: views, images and 2D contexts, and the texts
// of string variables. Numbers are never reused; an object goes when its last reference goes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pepper/pepper_abi.h"

namespace pepper_host {

// Images and contexts keep at most this many pixels, and sides of at most kMaxSide.
inline constexpr std::int64_t kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = 32LL * 1024 * 1024;
// Image rows start at multiples of this many bytes, as a browser's allocator aligns them.
inline constexpr std::int32_t kRowAlignment = 64;

struct ViewResource {
    PP_Instance instance = 0;
    PP_Rect rect{};
    PP_Rect clip{};
};

struct ImageResource {
    PP_Instance instance = 0;
    PP_ImageDataFormat format = PP_IMAGEDATAFORMAT_BGRA_PREMUL;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::vector<std::uint8_t> pixels;
};

struct PaintOperation {
    PP_Resource image = 0;  // holds a reference until the flush
    PP_Point top_left{};
    PP_Rect source{};
};

struct ContextResource {
    PP_Instance instance = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool always_opaque = false;
    float scale = 1.0f;
    // What the element shows: the flushed pixels (premultiplied BGRA) at the flushed scale.
    std::vector<std::uint8_t> shown;
    float shown_scale = 1.0f;
    std::vector<PaintOperation> queued;
    bool flush_pending = false;
};

struct Resource {
    std::int32_t references = 1;
    std::variant<ViewResource, ImageResource, ContextResource> body;
};

class ResourceTable {
  public:
    PP_Resource add(Resource resource);
    void add_ref(PP_Resource id);
    // The references that an object held (paints of a context's queue) are released with it.
    void release(PP_Resource id);
    Resource* find(PP_Resource id);
    template <class T>
    T* find_as(PP_Resource id) {
        Resource* found = find(id);
        return found ? std::get_if<T>(&found->body) : nullptr;
    }
    std::size_t size() const { return resources_.size(); }

    // String variables.
    PP_Var add_text(std::string text);
    void add_ref_text(const PP_Var& var);
    void release_text(const PP_Var& var);
    const std::string* find_text(const PP_Var& var) const;

  private:
    struct Text {
        std::int32_t references = 1;
        std::string text;
    };
    std::map<PP_Resource, Resource> resources_;
    PP_Resource next_ = 1;
    std::map<std::int64_t, Text> texts_;
    std::int64_t next_text_ = 1;
};

// Whether a side pair is positive and within the limits.
bool size_allowed(const PP_Size* size);

}  // namespace pepper_host
