#pragma once
// Where a request waits for its reply: one pending-reply map per received-response wrapper type
// and process, from context identifier to the one-shot sender of the waiting request, kept in the
// registry singleton ResponseMappingContextIdent under the wrapper's identity key. A reply that
// arrives is handed to its waiter by identifier; the entry leaves the map with the first hand-over
// or when its request gives up (PendingReplyGuard), so the maps hold only live waiters.
//
// Each map is locked for one ordered-map operation only and never across a suspension, so a plain
// mutex serves, and a request's guard can remove its entry from a destructor.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"

namespace vudo_web_socket {

// The waiting requests of one received-response wrapper type W.
template <class W>
struct PendingReplyMap {
    std::mutex m_lock;
    std::map<std::string, vizuzaror_base::OneshotSender<W>, std::less<>> m_waiting;

    void insert(std::string context_id, vizuzaror_base::OneshotSender<W> sender) {
        const std::lock_guard lock(m_lock);
        m_waiting.insert_or_assign(std::move(context_id), std::move(sender));
    }
    std::optional<vizuzaror_base::OneshotSender<W>> take(std::string_view context_id) {
        const std::lock_guard lock(m_lock);
        const auto found = m_waiting.find(context_id);
        if (found == m_waiting.end()) return std::nullopt;
        auto sender = std::move(found->second);
        m_waiting.erase(found);
        return sender;
    }
    std::size_t size() {
        const std::lock_guard lock(m_lock);
        return m_waiting.size();
    }
};

template <class W>
using PendingReplyMapRef = std::shared_ptr<PendingReplyMap<W>>;

// The process's pending-reply maps by wrapper identity key; entries are never removed.
struct ResponseMappingContextIdent {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
        "component_web_socket_both::web_socket_client::ResponseMappingContextIdent";
    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<vizuzaror_base::PointerBox>> m_maps;
};

// The pending-reply map of W, made empty on first request.
template <class W>
vizuzaror_base::CrateResult<PendingReplyMapRef<W>> once_cell_receive_response() {
    const auto registry =
        vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ResponseMappingContextIdent>(
            [] { return ResponseMappingContextIdent{}; });
    std::shared_ptr<vizuzaror_base::PointerBox> holder;
    {
        const std::lock_guard lock(registry->m_lock);
        auto& slot = registry->m_maps[vizuzaror_base::TraitSourcePath<W>::struct_name_with_id()];
        if (!slot)
            slot = std::make_shared<vizuzaror_base::PointerBox>(
                vizuzaror_base::PointerBox::from_value(std::make_shared<PendingReplyMap<W>>()));
        holder = slot;
    }
    auto map = vizuzaror_base::PointerBox::cast_box_raw_pointer_ref<PendingReplyMapRef<W>>(
        holder->address());
    if (!map) return std::unexpected(std::move(map).error());
    return map->get();
}

// Hands reply `value` to the request waiting under `context_id`. No waiter: the missing-entry
// error; a waiter that gave up after its entry was taken: the send error.
template <class W>
vizuzaror_base::CrateResult<void> receive_wrapped_response(W value, std::string_view context_id) {
    auto map = once_cell_receive_response<W>();
    if (!map) return std::unexpected(std::move(map).error());
    auto sender = (*map)->take(context_id);
    if (!sender)
        return std::unexpected(
            VIZ_ERR("context-id: " + std::string(context_id) +
                    ", content: " + value.debug_text(true))
                .push_back_err(
                    vizuzaror_base::CrateError::from_str(vizuzaror_base::option_empty_text(
                        "Option<Sender<" + vizuzaror_base::TraitSourcePath<W>::struct_name() +
                        ">>"))));
    auto sent = sender->send(std::move(value));
    if (!sent)
        return std::unexpected(VIZ_ERR("send error: " + std::string(context_id) +
                                       ", content: " + sent.error().debug_text(true)));
    return {};
}

// Removes a request's entry when the request ends without its reply: its packet could not be
// queued, or its task was dropped while it waited. After a delivered reply there is nothing left
// to remove. The identifier is unique in the process, so the entry under it is this request's.
template <class W>
class PendingReplyGuard {
  public:
    PendingReplyGuard(PendingReplyMapRef<W> map, std::string context_id)
        : m_map(std::move(map)), m_context_id(std::move(context_id)) {}
    PendingReplyGuard(const PendingReplyGuard&) = delete;
    PendingReplyGuard& operator=(const PendingReplyGuard&) = delete;
    ~PendingReplyGuard() { (void)m_map->take(m_context_id); }

  private:
    PendingReplyMapRef<W> m_map;
    std::string m_context_id;
};

}  // namespace vudo_web_socket

template <class W>
struct vizuzaror_base::TypeNameOf<vudo_web_socket::PendingReplyMap<W>> {
    static std::string full_name() {
        return "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
               "component_web_socket_both::web_socket_client::PendingReplyMap<" +
               full_type_name<W>() + ">";
    }
};
