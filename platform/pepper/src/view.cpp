#include "pepper/cpp/view.hpp"

#include "browser_tables.hpp"

namespace pp {

Rect View::GetRect() const {
    PP_Rect rect{{0, 0}, {0, 0}};
    if (const PPB_View* table = browser_tables().view) table->GetRect(pp_resource(), &rect);
    return Rect(rect);
}

Rect View::GetClipRect() const {
    PP_Rect rect{{0, 0}, {0, 0}};
    if (const PPB_View* table = browser_tables().view) table->GetClipRect(pp_resource(), &rect);
    return Rect(rect);
}

bool View::IsVisible() const {
    const PPB_View* table = browser_tables().view;
    return table && table->IsVisible(pp_resource()) == PP_TRUE;
}

}  // namespace pp
