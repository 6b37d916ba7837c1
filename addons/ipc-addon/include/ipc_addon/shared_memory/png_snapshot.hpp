#pragma once
// PNG snapshots of the writer manager's channels: the newest frame of a channel's newest writer,
// read under its slot mark and encoded as a complete PNG file. A frame of other than 4 bytes per
// pixel, an unknown identifier, a channel without a frame or a failed encoding becomes the
// element's error text; the builder itself never fails.

#include "ipc_addon/shared_memory/video_ident_memory_vidoz_view.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace ipc_addon {

// is_rgba: the frame's bytes are R, G, B, A (else B, G, R, A, reordered for the PNG).
vizuzaror_base::Task<ImagePngBufferWithIdentElement> generate_png_response_element_with_ident(
    std::shared_ptr<const VideoIdentMemoryManagerVidozView> manager, IpcSharedMemoryIdent ident,
    bool is_rgba);

}  // namespace ipc_addon
