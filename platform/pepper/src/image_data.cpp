#include "pepper/cpp/image_data.hpp"

#include "browser_tables.hpp"

namespace pp {

ImageData::ImageData(const InstanceHandle& instance, PP_ImageDataFormat format, const Size& size,
                     bool init_to_zero) {
    const PPB_ImageData* table = browser_tables().image_data;
    if (!table) return;
    PassRefFromConstructor(table->Create(instance.pp_instance(), format, &size.pp_size(),
                                         init_to_zero ? PP_TRUE : PP_FALSE));
    if (is_null()) return;
    PP_ImageDataDesc desc{};
    void* data =
        table->Describe(pp_resource(), &desc) == PP_TRUE ? table->Map(pp_resource()) : nullptr;
    // An image that cannot be described or mapped is of no use: it is dropped.
    if (!data) {
        PassRefFromConstructor(0);
        return;
    }
    desc_ = desc;
    data_ = data;
}

}  // namespace pp
