#pragma once
// The two records a plug-in process keeps in its registry: the parameters of its first
// registration (identifier, Pepper parameters, reader information), fixed for the life of the
// process, and the channel reader its render instances read, with their frame samples. The
// reader is stored once: by the registration that first opens a channel, whether or not the
// record was made before without one, so one embed whose channel did not open leaves the process
// to the next embed that names a channel that does.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/launch_types.hpp"
#include "vudo_shared_memory/frame_sample_manager.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

namespace pepper_canvas {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_proto_helpers::PepperParameterRequest;
using vudo_shared_memory::ProtoReaderNecessaryInfo;
using ReaderView = vudo_shared_memory::VideoIdentMemoryManagerRenderView::ViewHandle;

struct PepperInfoManager {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_pepper_canvas::common::pepper_info_manager::PepperInfoManager";

    std::string m_ident;
    std::shared_ptr<const PepperParameterRequest> m_parameter;
    // Null in a record made without reader information.
    std::shared_ptr<const ProtoReaderNecessaryInfo> m_reader_info;

    // The process's record: made from these values by the first call, unchanged afterwards.
    static std::shared_ptr<PepperInfoManager> once_cell_pepper_info_set(
        ProtoReaderNecessaryInfo reader_info, PepperParameterRequest parameter, std::string ident);
};

class PepperReaderInfoManager {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_pepper_canvas::common::pepper_info_manager::PepperReaderInfoManager";

    explicit PepperReaderInfoManager(ReaderView reader = nullptr);

    // The process's record; made without a reader when there is none yet.
    static std::shared_ptr<PepperReaderInfoManager> once_cell_arc_default_self_sync();
    // The process's record with a reader: the stored one, else the channel of `info`, opened on
    // a temporary render-view manager and stored; the channel's error when it cannot be opened.
    static CrateResult<std::shared_ptr<PepperReaderInfoManager>>
    once_cell_pepper_reader_info_manager_set(const ProtoReaderNecessaryInfo& info);

    const std::shared_ptr<const vudo_shared_memory::FrameSampleManager>& frame_sample_manager()
        const {
        return m_frame_sample_manager;
    }
    // Null while no channel was opened.
    ReaderView reader() const;

  private:
    // Keeps `reader` unless one is stored.
    void store_reader_once(ReaderView reader);

    std::shared_ptr<const vudo_shared_memory::FrameSampleManager> m_frame_sample_manager;
    mutable std::mutex m_lock;
    ReaderView m_reader;
};

}  // namespace pepper_canvas
