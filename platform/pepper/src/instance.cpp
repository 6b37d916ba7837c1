#include "pepper/cpp/instance.hpp"

#include "browser_tables.hpp"

namespace pp {

bool Instance::Init(std::uint32_t, const char*[], const char*[]) { return true; }

void Instance::DidChangeView(const View& view) {
    DidChangeView(view.GetRect(), view.GetClipRect());
}

void Instance::DidChangeView(const Rect&, const Rect&) {}

void Instance::DidChangeFocus(bool) {}

bool Instance::HandleInputEvent(const InputEvent&) { return false; }

bool Instance::HandleDocumentLoad(const URLLoader&) { return false; }

void Instance::HandleMessage(const Var&) {}

bool Instance::BindGraphics(const Graphics2D& graphics) {
    const PPB_Instance* table = browser_tables().instance;
    return table && table->BindGraphics(pp_instance_, graphics.pp_resource()) == PP_TRUE;
}

void Instance::PostMessage(const Var& message) {
    if (const PPB_Messaging* table = browser_tables().messaging)
        table->PostMessage(pp_instance_, message.pp_var());
}

}  // namespace pp
