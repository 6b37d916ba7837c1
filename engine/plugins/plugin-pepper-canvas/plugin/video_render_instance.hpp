#pragma once
// The render instance of one embed: it registers the embed's attributes with the plug-in's C
// entry layer, then, from its first view change on, reads the newest frame of the process's
// channel at its interval, paints it scaled to fit the element and centred, and flushes; the
// next cycle starts when the flush completes. It posts 2901 after its first paint, 2902 after
// the paint of its first frame, a frame's rotation when it changes, and 2903 when it goes.
// Everything runs on the Pepper main thread.

#include <cstdint>
#include <string>

#include "pepper/cpp/completion_callback.hpp"
#include "pepper/cpp/graphics_2d.hpp"
#include "pepper/cpp/instance.hpp"
#include "pepper/cpp/instance_handle.hpp"
#include "photo_img_instance.hpp"

namespace photo_video_render {

class VideoRenderInstance : public pp::Instance {
  public:
    explicit VideoRenderInstance(PP_Instance instance);
    // Posts 2903 and stops the loop; the last render instance of the process ends the process
    // with status 0.
    ~VideoRenderInstance() override;

    bool Init(std::uint32_t argc, const char* argn[], const char* argv[]) override;
    void DidChangeView(const pp::View& view) override;
    void DidChangeView(const pp::Rect& position, const pp::Rect& clip) override;

    std::int32_t read_image_data_painting();
    void paint_flush(std::int32_t result);
    void empty_paint_flush(std::int32_t result);
    std::int32_t paint_flush_once();

    // The copy routine's work: the frame into the frame image, which is made again (with a new
    // context) for a new size, a view size change or a new pixel order.
    void copy_frame(const std::uint8_t* data, std::uint64_t width, std::uint64_t height,
                    std::uint64_t rotation, bool is_rgba);

  private:
    void view_changed(const pp::Rect& position, std::uint64_t count);
    void allocate_image(std::int32_t width, std::int32_t height, PP_ImageDataFormat format);

    std::uint8_t m_stopped = 0;
    std::uint8_t m_loop_pending = 1;
    std::uint32_t m_micro_sec = 65000;
    std::string m_id;
    std::string m_reader_info;
    std::string m_pepper_arg;
    pp::Graphics2D m_graphics;
    pp::InstanceHandle m_handle;
    PhotoImgInstance m_img;
    pp::CompletionCallbackFactory<VideoRenderInstance, pp::ThreadSafeThreadTraits> m_factory;
};

}  // namespace photo_video_render
