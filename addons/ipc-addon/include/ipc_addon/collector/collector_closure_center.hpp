#pragma once
// The receivers of the three request sets that other processes address to the interface (vidoz,
// face native, Tencent live): one process-wide centre (ONCE_REF_CELL_VIDOZ_CLIENT) with a slot per
// set behind an asynchronous read-write lock. A slot holds its default receiver, which refuses
// with the set's "... not set" text, until the interface registers a C callback; the newest
// registration wins. A registered receiver hands the callback the request's encoding and takes
// the response's encoding back from the byte-buffer handle that the callback returns.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "ipc_addon/messages/opaque_command_set.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

// callback(request bytes, length) -> a byte-buffer handle holding the encoded response.
using RequestReceivedCallback = void* (*)(const std::uint8_t*, std::size_t);

template <class Request, class Response>
using CollectorReceiver = std::function<vizuzaror_base::CrateResult<Response>(const Request&)>;

template <class Request, class Response>
using CollectorSlot = std::shared_ptr<const CollectorReceiver<Request, Response>>;

struct WebSocketCollectorClosureCenter {
    CollectorSlot<CommandToVidozRequest, CommandToVidozResponse> m_vidoz;
    CollectorSlot<CommandToFaceNativeRequest, CommandToFaceNativeResponse> m_face_native;
    CollectorSlot<CommandToTencentLiveRequest, CommandToTencentLiveResponse> m_tencent_live;

    // The three default receivers.
    static WebSocketCollectorClosureCenter inner_default();
};

using CollectorCenterRef =
    std::shared_ptr<vizuzaror_base::AsyncRwLock<WebSocketCollectorClosureCenter>>;

// ONCE_REF_CELL_VIDOZ_CLIENT: the process's centre, made with the default receivers on first use.
CollectorCenterRef once_ref_cell_vidoz_client();

// A receiver of the callback: the request encoded, the callback called on this thread, the
// returned handle consumed, its bytes decoded as the response.
template <class Request, class Response>
CollectorSlot<Request, Response> registered_receiver(RequestReceivedCallback callback);

// Replaces the slot of the request set with the callback's receiver, under the centre's write
// lock (waiting for running receivers), and logs "register call back: ...".
template <class Request, class Response>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> register_receiver(
    RequestReceivedCallback callback);

// The slot's receiver applied to a request under the centre's read lock.
template <class Request, class Response>
vizuzaror_base::Task<vizuzaror_base::CrateResult<Response>> receive_request(Request request);

}  // namespace ipc_addon
