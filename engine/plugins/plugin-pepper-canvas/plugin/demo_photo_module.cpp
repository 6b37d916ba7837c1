#include "demo_photo_module.hpp"

#include <cstring>

namespace photo_e {

ExampleInstance::~ExampleInstance() { m_render.reset(); }

bool ExampleInstance::Init(std::uint32_t argc, const char* argn[], const char* argv[]) {
    if (argc == 0) return false;
    bool named = false;
    for (std::uint32_t at = 0; at < argc && !named; ++at)
        named = argn[at] && std::strcmp(argn[at], "reader_info") == 0;
    if (!named) return false;
    m_render = std::make_unique<photo_video_render::VideoRenderInstance>(pp_instance());
    return m_render->Init(argc, argn, argv);
}

void ExampleInstance::DidChangeView(const pp::Rect& position, const pp::Rect& clip) {
    if (m_render) m_render->DidChangeView(position, clip);
}

DemoPhotoModule::~DemoPhotoModule() = default;

pp::Instance* DemoPhotoModule::CreateInstance(PP_Instance instance) {
    return new ExampleInstance(instance);
}

}  // namespace photo_e
