// The library's three Pepper entries and the module it makes.

#include "demo_photo_module.hpp"
#include "pepper/pepper_abi.h"

namespace pp {

Module* CreateModule() { return new photo_e::DemoPhotoModule(); }

}  // namespace pp

extern "C" {

__attribute__((visibility("default"))) std::int32_t PPP_InitializeModule(
    PP_Module module_id, PPB_GetInterface get_browser_interface) {
    pp::Module* module = pp::CreateModule();
    if (!module) return PP_ERROR_FAILED;
    if (!module->InternalInit(module_id, get_browser_interface)) {
        delete module;
        return PP_ERROR_FAILED;
    }
    pp::Module::SetModuleSingleton(module);
    return PP_OK;
}

__attribute__((visibility("default"))) void PPP_ShutdownModule() {
    delete pp::Module::Get();
    pp::Module::SetModuleSingleton(nullptr);
}

__attribute__((visibility("default"))) const void* PPP_GetInterface(const char* interface_name) {
    if (const pp::Module* module = pp::Module::Get())
        return module->GetPluginInterface(interface_name);
    if (const PPB_GetInterface broker = pp::Module::BrokerGetInterface())
        return broker(interface_name);
    return nullptr;
}
}
