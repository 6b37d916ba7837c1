#include "pepper/cpp/graphics_2d.hpp"

#include "browser_tables.hpp"

namespace pp {

Graphics2D::Graphics2D(const InstanceHandle& instance, const Size& size, bool is_always_opaque) {
    const PPB_Graphics2D* table = browser_tables().graphics_2d;
    if (!table) return;
    PassRefFromConstructor(table->Create(instance.pp_instance(), &size.pp_size(),
                                         is_always_opaque ? PP_TRUE : PP_FALSE));
    if (!is_null()) size_ = size;
}

void Graphics2D::PaintImageData(const ImageData& image, const Point& top_left) {
    if (const PPB_Graphics2D* table = browser_tables().graphics_2d)
        table->PaintImageData(pp_resource(), image.pp_resource(), &top_left.pp_point(), nullptr);
}

std::int32_t Graphics2D::Flush(const CompletionCallback& callback) {
    const PPB_Graphics2D* table = browser_tables().graphics_2d;
    if (!table) return callback.MayForce(PP_ERROR_NOINTERFACE);
    return table->Flush(pp_resource(), callback.pp_completion_callback());
}

bool Graphics2D::SetScale(float scale) {
    const PPB_Graphics2D* table = browser_tables().graphics_2d;
    return table && table->SetScale(pp_resource(), scale) == PP_TRUE;
}

float Graphics2D::GetScale() const {
    const PPB_Graphics2D* table = browser_tables().graphics_2d;
    return table ? table->GetScale(pp_resource()) : 1.0f;
}

}  // namespace pp
