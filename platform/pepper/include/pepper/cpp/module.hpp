#pragma once
// The module: one per loaded library, made by the library's CreateModule when the browser
// initialises it. It holds the browser's tables, answers the browser's requests for the
// module's own tables (PPP_Instance, PPP_Messaging), makes an instance for every element and
// routes the browser's instance calls to it.

#include <map>
#include <memory>

#include "pepper/cpp/core.hpp"
#include "pepper/pepper_abi.h"

namespace pp {

class Instance;

// The browser tables a module uses, found when it is initialised; a missing one stays null.
struct BrowserInterfaces {
    const PPB_Core* core = nullptr;
    const PPB_Instance* instance = nullptr;
    const PPB_View* view = nullptr;
    const PPB_ImageData* image_data = nullptr;
    const PPB_Graphics2D* graphics_2d = nullptr;
    const PPB_Messaging* messaging = nullptr;
    const PPB_Var* var = nullptr;
};

class Module {
  public:
    using InstanceMap = std::map<PP_Instance, Instance*>;

    Module() = default;
    virtual ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The process's module while the library is initialised, else null.
    static Module* Get();
    static void SetModuleSingleton(Module* module);
    // The get-interface function of a broker, asked for tables while no module exists.
    static void InstallBrokerGetInterface(PPB_GetInterface get_interface);
    static PPB_GetInterface BrokerGetInterface();

    // Finds the browser tables; false without the core table. Then the module's own Init.
    bool InternalInit(PP_Module module, PPB_GetInterface get_browser_interface);
    // The module's own set-up; the base succeeds.
    virtual bool Init();
    virtual Instance* CreateInstance(PP_Instance instance) = 0;

    PP_Module pp_module() const { return pp_module_; }
    const void* GetBrowserInterface(const char* interface_name) const;
    // The module's table of that name: PPP_Instance or PPP_Messaging, else null.
    const void* GetPluginInterface(const char* interface_name) const;
    Instance* InstanceForPPInstance(PP_Instance instance) const;
    const InstanceMap& current_instances() const { return current_instances_; }
    const BrowserInterfaces& browser() const { return browser_; }
    const Core* core() const { return core_.get(); }

  private:
    friend struct ModuleThunks;

    PP_Module pp_module_ = 0;
    PPB_GetInterface get_browser_interface_ = nullptr;
    BrowserInterfaces browser_;
    std::unique_ptr<Core> core_;
    InstanceMap current_instances_;
};

// Made by the module's library: its module, or null.
Module* CreateModule();

}  // namespace pp
