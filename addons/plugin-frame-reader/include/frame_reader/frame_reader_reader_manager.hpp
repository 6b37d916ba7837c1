#pragma once
// The add-on's readers of shared-memory video channels. JavaScript gets a reader address for a
// channel's reader information and reads the newest frame through it into a caller's setter,
// straight from the shared-memory slot or through a private cache. At most nine reader
// instances are opened per channel ident; further addresses share them in rotation. One manager
// per registry, behind one asynchronous read-write lock; inner locks are taken in the order
// manager, reader instance, render channel.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_shared_memory/frame_sample_manager.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace frame_reader {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_shared_memory::ProtoReaderNecessaryInfo;
using vudo_shared_memory::ProtoSharedMemoryIdent;
using vudo_shared_memory::VideoDataMeta;

// The caller's receiver of a frame's bytes (valid only during the call); 0 accepts them.
using FrameSetterFunction = std::int32_t (*)(void* ctx, const std::uint8_t* bytes,
                                             std::size_t length);
struct FrameSetter {
    void* m_ctx = nullptr;
    FrameSetterFunction m_function = nullptr;
};

inline constexpr std::size_t kReaderInstanceLimit = 9;

// The error of a non-zero setter result r: "i_set_object_closure error: " and r at `position`.
CrateError set_object_closure_error(std::string_view position, std::int32_t result);

class FrameReaderReaderInstanceWithData {
  public:
    using RenderChannel = vudo_shared_memory::VideoIdentMemoryManagerRenderView::ViewHandle;
    using Shared = std::shared_ptr<vizuzaror_base::AsyncRwLock<FrameReaderReaderInstanceWithData>>;

    FrameReaderReaderInstanceWithData(RenderChannel channel, ProtoReaderNecessaryInfo info);
    FrameReaderReaderInstanceWithData(FrameReaderReaderInstanceWithData&&) = default;
    FrameReaderReaderInstanceWithData& operator=(FrameReaderReaderInstanceWithData&&) = delete;
    ~FrameReaderReaderInstanceWithData();

    static Shared from_reader(RenderChannel channel, ProtoReaderNecessaryInfo info);

    // The cached path: the newest frame into the cache, its sample, then the setter on the cache.
    vizuzaror_base::Task<CrateResult<VideoDataMeta>> fetch_data_self(FrameSetter setter,
                                                                     std::string position);
    // The direct path: the setter on the frame in its marked slot, then the sample.
    vizuzaror_base::Task<CrateResult<VideoDataMeta>> fetch_data_to(FrameSetter setter,
                                                                   std::string position) const;

    const ProtoReaderNecessaryInfo& reader_info() const { return m_info; }

  private:
    vizuzaror_base::Task<
        CrateResult<std::shared_ptr<const vudo_shared_memory::VideoSharedDataReader>>>
    current_reader() const;

    RenderChannel m_channel;
    std::vector<std::uint8_t> m_cached_data;
    VideoDataMeta m_cached_meta;
    ProtoReaderNecessaryInfo m_info;
    std::shared_ptr<const vudo_shared_memory::FrameSampleManager> m_samples;
};

struct NodeReaderInstanceElement {
    ProtoReaderNecessaryInfo m_info;
    std::deque<FrameReaderReaderInstanceWithData::Shared> m_instances;

    explicit NodeReaderInstanceElement(ProtoReaderNecessaryInfo info);
    NodeReaderInstanceElement(const NodeReaderInstanceElement&) = delete;
    NodeReaderInstanceElement& operator=(const NodeReaderInstanceElement&) = delete;
    ~NodeReaderInstanceElement();

    static std::unique_ptr<NodeReaderInstanceElement> from_node_necessary_info(
        const ProtoReaderNecessaryInfo& info);
};

// A ticket: what one reader address names. Logs its end when the last reference goes.
class NodeInstanceAutoDropper {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_frame_reader::common::frame_reader_reader_manager::NodeInstanceAutoDropper";

    NodeInstanceAutoDropper(std::uint64_t address, std::string create_time,
                            ProtoReaderNecessaryInfo info,
                            FrameReaderReaderInstanceWithData::Shared instance);
    NodeInstanceAutoDropper(const NodeInstanceAutoDropper&) = delete;
    NodeInstanceAutoDropper& operator=(const NodeInstanceAutoDropper&) = delete;
    ~NodeInstanceAutoDropper();

    // A ticket on `instance` under a reader address never issued before in this process.
    static vizuzaror_base::Task<CrateResult<std::shared_ptr<NodeInstanceAutoDropper>>>
    from_reader_create_info(FrameReaderReaderInstanceWithData::Shared instance);

    std::uint64_t address() const { return m_address; }
    const ProtoReaderNecessaryInfo& reader_info() const { return m_info; }
    const FrameReaderReaderInstanceWithData::Shared& instance() const { return m_instance; }

  private:
    std::uint64_t m_address;
    std::string m_create_time;
    ProtoReaderNecessaryInfo m_info;
    FrameReaderReaderInstanceWithData::Shared m_instance;
};

class FrameReaderReaderManager {
  public:
    FrameReaderReaderManager() = default;
    FrameReaderReaderManager(FrameReaderReaderManager&&) = default;
    FrameReaderReaderManager& operator=(FrameReaderReaderManager&&) = delete;
    ~FrameReaderReaderManager();

    // Under the manager's write lock.
    vizuzaror_base::Task<CrateResult<FrameReaderReaderInstanceWithData::Shared>>
    alloc_frame_reader_reader_limited(ProtoReaderNecessaryInfo info);
    // The allocation and a new ticket for it; the new reader address.
    vizuzaror_base::Task<CrateResult<std::uint64_t>> alloc_reader_address(
        ProtoReaderNecessaryInfo info);
    vizuzaror_base::Task<CrateResult<std::string>> drop_reader(std::uint64_t address);
    vizuzaror_base::Task<CrateResult<VideoDataMeta>> read_data_from_cache(std::uint64_t address,
                                                                          FrameSetter setter,
                                                                          std::string position);
    // Under the manager's read lock.
    vizuzaror_base::Task<CrateResult<VideoDataMeta>> read_data_from_address(
        std::uint64_t address, FrameSetter setter, std::string position) const;
    vizuzaror_base::Task<CrateResult<void>> log_all_readers() const;

    // Drops everything, table by table: render view, channel table, ticket table.
    void reset();

    std::size_t instance_count(const ProtoSharedMemoryIdent& ident) const;

  private:
    CrateResult<std::shared_ptr<NodeInstanceAutoDropper>> find_ticket(std::uint64_t address) const;
    void sweep_ident(const ProtoSharedMemoryIdent& ident);

    std::unique_ptr<vudo_shared_memory::VideoIdentMemoryManagerRenderView> m_render_view =
        std::make_unique<vudo_shared_memory::VideoIdentMemoryManagerRenderView>();
    std::map<ProtoSharedMemoryIdent, std::unique_ptr<NodeReaderInstanceElement>> m_channels;
    std::map<std::uint64_t, std::shared_ptr<NodeInstanceAutoDropper>> m_tickets;
};

// The process-wide manager, in the add-on's registry.
struct FrameReaderReaderMutexManager {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_frame_reader::common::frame_reader_reader_manager::"
        "FrameReaderReaderMutexManager";

    vizuzaror_base::AsyncRwLock<FrameReaderReaderManager> m_manager{FrameReaderReaderManager()};

    static std::shared_ptr<FrameReaderReaderMutexManager> once_cell_arc_default_self_sync();
};

}  // namespace frame_reader
