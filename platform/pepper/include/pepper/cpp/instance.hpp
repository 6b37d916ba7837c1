#pragma once
// One instance of the module: the object behind one element of the page. The browser reaches
// it through the module's PPP_Instance and PPP_Messaging tables; a module derives from it and
// overrides what it handles. The virtual operations keep this order: destructor, Init, the two
// DidChangeView forms, DidChangeFocus, HandleInputEvent, HandleDocumentLoad, HandleMessage.

#include <cstdint>

#include "pepper/cpp/graphics_2d.hpp"
#include "pepper/cpp/input_event.hpp"
#include "pepper/cpp/rect.hpp"
#include "pepper/cpp/url_loader.hpp"
#include "pepper/cpp/var.hpp"
#include "pepper/cpp/view.hpp"

namespace pp {

class Instance {
  public:
    explicit Instance(PP_Instance instance) : pp_instance_(instance) {}
    virtual ~Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The element's attributes; false discards the instance. The base accepts.
    virtual bool Init(std::uint32_t argc, const char* argn[], const char* argv[]);
    // The base calls the rectangle form with the view's rectangle and clip rectangle.
    virtual void DidChangeView(const View& view);
    virtual void DidChangeView(const Rect& position, const Rect& clip);
    virtual void DidChangeFocus(bool has_focus);
    // Whether the event was handled; the base handles none.
    virtual bool HandleInputEvent(const InputEvent& event);
    virtual bool HandleDocumentLoad(const URLLoader& url_loader);
    // A message of the page; the base ignores it.
    virtual void HandleMessage(const Var& message);

    PP_Instance pp_instance() const { return pp_instance_; }
    // Shows the context in the element (a null context unbinds).
    bool BindGraphics(const Graphics2D& graphics);
    // Hands the value to the page's message listeners.
    void PostMessage(const Var& message);

  private:
    PP_Instance pp_instance_;
};

}  // namespace pp
