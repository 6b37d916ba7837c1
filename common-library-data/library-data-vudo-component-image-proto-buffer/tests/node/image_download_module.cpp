// A test add-on that downloads an image inside node through the image downloader, linked as the
// add-ons that node loads link the web client: with its TCP driver over GnuTLS.
#include <node_api.h>

#include <cstdint>

#include "node_object_field/argument_count.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/string_address_wrapper.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_image_proto_buffer/image_downloader.hpp"

namespace {

// download(url): {width, height} of the image at the URL (one attempt, waited for on the calling
// thread); the download's error text is thrown.
napi_value download(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const auto url = node_object_field::StringAddressWrapper::from_string(env, (*arguments)[0]);
    if (!url) return nullptr;
    const auto image = vizuzaror_base::park_on_future(
        vudo_image_proto_buffer::ImageDownloader::download_image_size_limit(url->text(), 1, 6144));
    if (!image) {
        node_object_field::throw_text(env, image.error().detailed());
        return nullptr;
    }
    return node_object_field::ObjectBuilder(env)
        .number("width", static_cast<double>(image->image_matrix.width()))
        .number("height", static_cast<double>(image->image_matrix.height()))
        .value();
}

}  // namespace

NAPI_MODULE_INIT() {
    return node_object_field::ObjectBuilder(env, exports)
        .set("download", node_object_field::js_function(env, "download", download))
        .value();
}
