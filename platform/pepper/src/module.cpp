#include "pepper/cpp/module.hpp"

#include <cstring>

#include "pepper/cpp/instance.hpp"

namespace pp {

namespace {

Module* g_module = nullptr;
PPB_GetInterface g_broker_get_interface = nullptr;

}  // namespace

// The module's tables: each call finds its instance in the module and hands the call to it.
struct ModuleThunks {
    static Instance* find(PP_Instance instance) {
        Module* module = Module::Get();
        return module ? module->InstanceForPPInstance(instance) : nullptr;
    }

    static PP_Bool DidCreate(PP_Instance pp_instance, std::uint32_t argc, const char* argn[],
                             const char* argv[]) {
        Module* module = Module::Get();
        if (!module || module->current_instances_.contains(pp_instance)) return PP_FALSE;
        Instance* instance = module->CreateInstance(pp_instance);
        if (!instance) return PP_FALSE;
        module->current_instances_[pp_instance] = instance;
        if (instance->Init(argc, argn, argv)) return PP_TRUE;
        module->current_instances_.erase(pp_instance);
        delete instance;
        return PP_FALSE;
    }
    static void DidDestroy(PP_Instance pp_instance) {
        Module* module = Module::Get();
        if (!module) return;
        const auto found = module->current_instances_.find(pp_instance);
        if (found == module->current_instances_.end()) return;
        Instance* instance = found->second;
        module->current_instances_.erase(found);
        delete instance;
    }
    static void DidChangeView(PP_Instance pp_instance, PP_Resource view) {
        if (Instance* instance = find(pp_instance)) instance->DidChangeView(View(view));
    }
    static void DidChangeFocus(PP_Instance pp_instance, PP_Bool has_focus) {
        if (Instance* instance = find(pp_instance)) instance->DidChangeFocus(has_focus == PP_TRUE);
    }
    static PP_Bool HandleDocumentLoad(PP_Instance pp_instance, PP_Resource url_loader) {
        Instance* instance = find(pp_instance);
        return instance && instance->HandleDocumentLoad(URLLoader(url_loader)) ? PP_TRUE : PP_FALSE;
    }
    static void HandleMessage(PP_Instance pp_instance, PP_Var message) {
        if (Instance* instance = find(pp_instance)) instance->HandleMessage(Var(message));
    }

    static constexpr PPP_Instance kInstance = {&DidCreate, &DidDestroy, &DidChangeView,
                                               &DidChangeFocus, &HandleDocumentLoad};
    static constexpr PPP_Messaging kMessaging = {&HandleMessage};
};

Module::~Module() = default;

Module* Module::Get() { return g_module; }

void Module::SetModuleSingleton(Module* module) { g_module = module; }

void Module::InstallBrokerGetInterface(PPB_GetInterface get_interface) {
    g_broker_get_interface = get_interface;
}

PPB_GetInterface Module::BrokerGetInterface() { return g_broker_get_interface; }

bool Module::InternalInit(PP_Module module, PPB_GetInterface get_browser_interface) {
    pp_module_ = module;
    get_browser_interface_ = get_browser_interface;
    if (!get_browser_interface_) return false;
    const auto find = [this]<class T>(const T*& table, const char* name) {
        table = static_cast<const T*>(GetBrowserInterface(name));
    };
    find(browser_.core, PPB_CORE_INTERFACE);
    if (!browser_.core) return false;
    find(browser_.instance, PPB_INSTANCE_INTERFACE);
    find(browser_.view, PPB_VIEW_INTERFACE);
    find(browser_.image_data, PPB_IMAGEDATA_INTERFACE);
    find(browser_.graphics_2d, PPB_GRAPHICS_2D_INTERFACE);
    find(browser_.messaging, PPB_MESSAGING_INTERFACE);
    find(browser_.var, PPB_VAR_INTERFACE);
    core_ = std::make_unique<Core>(browser_.core);
    return Init();
}

bool Module::Init() { return true; }

const void* Module::GetBrowserInterface(const char* interface_name) const {
    return get_browser_interface_ && interface_name ? get_browser_interface_(interface_name)
                                                    : nullptr;
}

const void* Module::GetPluginInterface(const char* interface_name) const {
    if (!interface_name) return nullptr;
    if (std::strcmp(interface_name, PPP_INSTANCE_INTERFACE) == 0) return &ModuleThunks::kInstance;
    if (std::strcmp(interface_name, PPP_MESSAGING_INTERFACE) == 0) return &ModuleThunks::kMessaging;
    return nullptr;
}

Instance* Module::InstanceForPPInstance(PP_Instance instance) const {
    const auto found = current_instances_.find(instance);
    return found == current_instances_.end() ? nullptr : found->second;
}

}  // namespace pp
