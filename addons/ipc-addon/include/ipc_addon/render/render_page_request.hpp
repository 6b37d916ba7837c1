#pragma once
// Render commands from the interface to its video page: one generic routine behind the exports
// 20_0, 20_1 and 21. It decodes the caller's request wrapper, sends it in its envelope
// alternative through the collector client to every client of type 1 under a new context
// identifier, and waits at most one second for the reply that carries the identifier; the
// callback gets the reply's encoding on the calling thread and its result is returned. A request
// that is not answered in time, or whose wait ends otherwise, leaves no entry in the reply table
// (its guard takes it out), so a late reply ends in the handler's error that names its context
// identifier. One reply table per response type, over the hub library's pending-reply maps.

#include <cstdint>
#include <string>

#include "vizuzaror_base/values/type_name.hpp"

namespace ipc_addon {

// callback(context, response bytes, length) -> the export's result.
using RenderAnswerCallback = std::int32_t (*)(void*, const std::uint8_t*, std::uint64_t);

// A render page's reply as it waits in its table: the response wrapper R.
template <class R>
struct RenderPageReply {
    R m_response;
    std::string debug_text(bool) const { return m_response.debug_text(); }
};

// web_socket_collector_client_launch_to_other_request for each render set.
std::int32_t launch_to_render_request(const std::uint8_t* request, std::uint64_t length,
                                      void* context, RenderAnswerCallback callback);
std::int32_t launch_to_tencent_render_request(const std::uint8_t* request, std::uint64_t length,
                                              void* context, RenderAnswerCallback callback);
std::int32_t launch_to_face_render_request(const std::uint8_t* request, std::uint64_t length,
                                           void* context, RenderAnswerCallback callback);

}  // namespace ipc_addon

template <class R>
struct vizuzaror_base::TypeNameOf<ipc_addon::RenderPageReply<R>> {
    static std::string full_name() {
        return "ipc_addon::render::RenderPageReply<" + std::string(R::kFullTypeName) + ">";
    }
};
