#pragma once
// The module and the instance the browser makes for each embed. An embed without a
// "reader_info" attribute gets no instance; with one, the instance hands everything to a render
// instance of the same PP_Instance.

#include <cstdint>
#include <memory>

#include "pepper/cpp/instance.hpp"
#include "pepper/cpp/module.hpp"
#include "video_render_instance.hpp"

namespace photo_e {

class ExampleInstance : public pp::Instance {
  public:
    explicit ExampleInstance(PP_Instance instance) : pp::Instance(instance) {}
    // Deleting the render instance ends the process when it is the last one.
    ~ExampleInstance() override;

    bool Init(std::uint32_t argc, const char* argn[], const char* argv[]) override;
    void DidChangeView(const pp::Rect& position, const pp::Rect& clip) override;

  private:
    std::unique_ptr<photo_video_render::VideoRenderInstance> m_render;
};

class DemoPhotoModule : public pp::Module {
  public:
    ~DemoPhotoModule() override;
    pp::Instance* CreateInstance(PP_Instance instance) override;
};

}  // namespace photo_e
