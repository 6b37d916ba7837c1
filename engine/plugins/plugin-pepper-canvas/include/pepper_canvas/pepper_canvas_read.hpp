#pragma once
// The frame read behind entry 20_0: the process's channel reader refreshed under its lock, the
// newest frame handed to the copy routine in place while its slot is marked, the mark released
// on every path, and the frame sampled after a successful copy.

#include "pepper_canvas/pepper_canvas_entries.hpp"
#include "pepper_canvas/pepper_info_manager.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace pepper_canvas {

// Fails without a reader, when the channel gives no reader or frame, for a frame whose
// description gives other than 4 bytes per pixel or whose width x height x 4 bytes pass 64 bits
// or the slot, and with "read error: " and the value when the copy routine answers other than 0.
vizuzaror_base::Task<CrateResult<void>> memory_channel_reader_read_data(
    void* ctx, PepperReadDataClosure closure);

}  // namespace pepper_canvas
