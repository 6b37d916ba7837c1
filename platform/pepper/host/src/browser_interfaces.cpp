// The browser's C tables as the module receives them. Each function finds the process's browser
// and its object; calls with unknown objects, of the wrong kind or of another instance fail as
// their table says, and calls other than CallOnMainThread made off the main thread fail too.

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pepper_host/pepper_browser.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace pepper_host {

namespace {

// The resource table has no lock, so calls that reach it pass through here first. Null stands for
// two cases, no current browser or a caller on another thread, and each caller turns it into its
// own failure value.
PepperBrowser* on_main() {
    PepperBrowser* browser = PepperBrowser::current();
    if (browser && browser->loop().is_main_thread()) return browser;
    std::fputs("pepper-host: a browser call off the main thread was refused\n", stderr);
    return nullptr;
}

PP_Bool to_bool(bool value) { return value ? PP_TRUE : PP_FALSE; }

// Core.
void AddRefResource(PP_Resource resource) {
    if (PepperBrowser* browser = on_main()) browser->resources().add_ref(resource);
}
void ReleaseResource(PP_Resource resource) {
    if (PepperBrowser* browser = on_main()) browser->resources().release(resource);
}
// Wall-clock seconds with a microsecond fraction: 10 s and 250000 us give 10.25. It needs no
// browser, so it answers on any thread. The main loop runs on a steady clock, so these values can
// jump against its due times when the system clock is set.
double GetTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6;
}
// Uses current() and not on_main(), because calls from other threads are welcome here and
// post_task takes them. The callback is copied into the task, but what user_data points to must
// live until the task runs. A null function posts nothing, and a negative delay counts as 0.
void CallOnMainThread(std::int32_t delay, PP_CompletionCallback callback, std::int32_t result) {
    PepperBrowser* browser = PepperBrowser::current();
    if (!browser || !callback.func) return;
    browser->loop().post_task(std::chrono::milliseconds(delay < 0 ? 0 : delay),
                              [callback, result] { callback.func(callback.user_data, result); });
}
PP_Bool IsMainThread() {
    PepperBrowser* browser = PepperBrowser::current();
    return to_bool(browser && browser->loop().is_main_thread());
}

// Instance.
PP_Bool BindGraphics(PP_Instance instance, PP_Resource device) {
    PepperBrowser* browser = on_main();
    return browser ? browser->bind_graphics(instance, device) : PP_FALSE;
}
PP_Bool IsFullFrame(PP_Instance) { return PP_FALSE; }

// View.
const ViewResource* view_of(PP_Resource resource) {
    PepperBrowser* browser = on_main();
    // A number of another kind gives null just as an unknown one does. The pointer leads into the
    // table's map, so it is good only until the view's last reference goes.
    return browser ? browser->resources().find_as<ViewResource>(resource) : nullptr;
}
PP_Bool IsView(PP_Resource resource) { return to_bool(view_of(resource) != nullptr); }
PP_Bool GetRect(PP_Resource resource, PP_Rect* rect) {
    const ViewResource* view = view_of(resource);
    if (!view || !rect) return PP_FALSE;
    *rect = view->rect;
    return PP_TRUE;
}
// Visibility follows the clip and not the rectangle: a 640 x 480 view with a 0 x 480 clip is not
// visible.
PP_Bool IsVisible(PP_Resource resource) {
    const ViewResource* view = view_of(resource);
    return to_bool(view && view->clip.size.width > 0 && view->clip.size.height > 0);
}
PP_Bool GetClipRect(PP_Resource resource, PP_Rect* clip) {
    const ViewResource* view = view_of(resource);
    if (!view || !clip) return PP_FALSE;
    *clip = view->clip;
    return PP_TRUE;
}

// Image data.
PP_ImageDataFormat GetNativeImageDataFormat() { return PP_IMAGEDATAFORMAT_BGRA_PREMUL; }
PP_Bool IsImageDataFormatSupported(PP_ImageDataFormat format) {
    return to_bool(format == PP_IMAGEDATAFORMAT_BGRA_PREMUL ||
                   format == PP_IMAGEDATAFORMAT_RGBA_PREMUL);
}
PP_Resource CreateImage(PP_Instance instance, PP_ImageDataFormat format, const PP_Size* size,
                        PP_Bool init_to_zero) {
    PepperBrowser* browser = on_main();
    if (!browser || !browser->embed_of_instance(instance) ||
        IsImageDataFormatSupported(format) != PP_TRUE || !size_allowed(size))
        return 0;
    ImageResource image;
    image.instance = instance;
    image.format = format;
    image.width = size->width;
    image.height = size->height;
    // Rounds the row's bytes up to a multiple of 64: 100 pixels need 400 bytes, and 463 / 64 * 64
    // gives 448. Rows can therefore end in padding, and readers must step by stride, not by width
    // * 4.
    image.stride = (size->width * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    // Memory that is not zeroed holds what a reused buffer would: opaque grey.
    image.pixels.assign(static_cast<std::size_t>(image.stride) * image.height,
                        init_to_zero == PP_TRUE ? 0x00 : 0xCD);
    // The count of 1 is the module's own reference, which it gives back through ReleaseResource.
    return browser->resources().add(Resource{1, std::move(image)});
}
ImageResource* image_of(PP_Resource resource) {
    PepperBrowser* browser = on_main();
    return browser ? browser->resources().find_as<ImageResource>(resource) : nullptr;
}
PP_Bool IsImageData(PP_Resource resource) { return to_bool(image_of(resource) != nullptr); }
PP_Bool DescribeImage(PP_Resource resource, PP_ImageDataDesc* desc) {
    const ImageResource* image = image_of(resource);
    if (!image || !desc) return PP_FALSE;
    *desc = PP_ImageDataDesc{image->format, {image->width, image->height}, image->stride};
    return PP_TRUE;
}
// Hands out the image's own bytes, not a copy, so what the module writes is what paint_into later
// reads. Nothing counts the mapping and Unmap has no work; the pointer holds while the image has a
// reference.
void* Map(PP_Resource resource) {
    ImageResource* image = image_of(resource);
    return image ? image->pixels.data() : nullptr;
}
void Unmap(PP_Resource) {}

// Graphics 2D.
PP_Resource CreateContext(PP_Instance instance, const PP_Size* size, PP_Bool always_opaque) {
    PepperBrowser* browser = on_main();
    Embed* embed = browser ? browser->embed_of_instance(instance) : nullptr;
    if (!embed || !size_allowed(size)) return 0;
    // Context pixels are packed at width * 4 bytes a row, without the padding that images can
    // have.
    ContextResource context;
    context.instance = instance;
    context.width = size->width;
    context.height = size->height;
    context.always_opaque = always_opaque == PP_TRUE;
    // A context starts transparent, or opaque black.
    context.shown.assign(static_cast<std::size_t>(size->width) * size->height * 4, 0);
    if (context.always_opaque)
        for (std::size_t at = 3; at < context.shown.size(); at += 4) context.shown[at] = 255;
    ++embed->contexts_made;
    return browser->resources().add(Resource{1, std::move(context)});
}
ContextResource* context_of(PP_Resource resource) {
    PepperBrowser* browser = on_main();
    return browser ? browser->resources().find_as<ContextResource>(resource) : nullptr;
}
PP_Bool IsGraphics2D(PP_Resource resource) { return to_bool(context_of(resource) != nullptr); }
PP_Bool DescribeContext(PP_Resource resource, PP_Size* size, PP_Bool* always_opaque) {
    const ContextResource* context = context_of(resource);
    if (!context || !size || !always_opaque) return PP_FALSE;
    *size = PP_Size{context->width, context->height};
    *always_opaque = to_bool(context->always_opaque);
    return PP_TRUE;
}
// Only records the paint: the image's number, the place and the source go into the queue, and no
// pixel is touched. The source is kept unclipped because paint_into clips it.
void PaintImageData(PP_Resource graphics, PP_Resource image_data, const PP_Point* top_left,
                    const PP_Rect* source) {
    ContextResource* context = context_of(graphics);
    const ImageResource* image = image_of(image_data);
    // There is no result to carry a failure, so a bad call just queues nothing. An image of
    // another instance is refused too. A null source is allowed and means the whole image, but a
    // null top_left is not.
    if (!context || !image || !top_left || image->instance != context->instance) return;
    PP_Rect whole{{0, 0}, {image->width, image->height}};
    // The queue's own reference lets the module release the image right after painting. current()
    // cannot be null here, as context_of has just found the context through it.
    PepperBrowser::current()->resources().add_ref(image_data);
    context->queued.push_back(PaintOperation{image_data, *top_left, source ? *source : whole});
}
std::int32_t Flush(PP_Resource graphics, PP_CompletionCallback callback) {
    PepperBrowser* browser = on_main();
    return browser ? browser->flush(graphics, callback) : PP_ERROR_FAILED;
}
PP_Bool SetScale(PP_Resource resource, float scale) {
    ContextResource* context = context_of(resource);
    // compose_element divides by the scale, so zero, negative, infinite and NaN values are kept
    // out.
    if (!context || !std::isfinite(scale) || !(scale > 0.0f)) return PP_FALSE;
    // shown_scale, which compose_element reads, is left alone, so the element does not change size
    // at this call.
    context->scale = scale;
    return PP_TRUE;
}
float GetScale(PP_Resource resource) {
    const ContextResource* context = context_of(resource);
    // 0 can only mean failure, since a context starts at 1 and SetScale never stores 0.
    return context ? context->scale : 0.0f;
}

// Messaging.
void PostMessage(PP_Instance instance, PP_Var message) {
    if (PepperBrowser* browser = on_main()) browser->post_message(instance, message);
}

// Var.
void AddRefVar(PP_Var var) {
    if (PepperBrowser* browser = on_main()) browser->resources().add_ref_text(var);
}
void ReleaseVar(PP_Var var) {
    if (PepperBrowser* browser = on_main()) browser->resources().release_text(var);
}
PP_Var VarFromUtf8(const char* data, std::uint32_t length) {
    PepperBrowser* browser = on_main();
    // Null data counts as an empty text whatever the length says. The view needs no closing zero
    // and does not own the module's bytes, so the table is given a string copied from it.
    const std::string_view text(data ? data : "", data ? length : 0);
    if (!browser || vizuzaror_base::Utf8Error::check(text)) return PP_Var{};
    return browser->resources().add_text(std::string(text));
}
const char* VarToUtf8(PP_Var var, std::uint32_t* length) {
    PepperBrowser* browser = on_main();
    const std::string* text = browser ? browser->resources().find_text(var) : nullptr;
    // The length is written on failure too, as 0. An empty text also has length 0, so only the
    // null pointer tells failure apart. A pointer that is returned leads into the stored text and
    // is good only while the variable keeps a reference.
    if (length) *length = text ? static_cast<std::uint32_t>(text->size()) : 0;
    return text ? text->data() : nullptr;
}

// Entries are matched by position to the struct in pepper_abi.h. AddRefResource and
// ReleaseResource share a signature, so swapping them would compile and break the counts. The
// tables have static storage, so pointers to them stay good after the lookup.
constexpr PPB_Core kCore = {&AddRefResource, &ReleaseResource, &GetTime, &CallOnMainThread,
                            &IsMainThread};
constexpr PPB_Instance kInstance = {&BindGraphics, &IsFullFrame};
constexpr PPB_View kView = {&IsView, &GetRect, &IsVisible, &GetClipRect};
constexpr PPB_ImageData kImageData = {&GetNativeImageDataFormat,
                                      &IsImageDataFormatSupported,
                                      &CreateImage,
                                      &IsImageData,
                                      &DescribeImage,
                                      &Map,
                                      &Unmap};
constexpr PPB_Graphics2D kGraphics2D = {
    &CreateContext, &IsGraphics2D, &DescribeContext, &PaintImageData, &Flush, &SetScale, &GetScale};
constexpr PPB_Messaging kMessaging = {&PostMessage};
constexpr PPB_Var kVar = {&AddRefVar, &ReleaseVar, &VarFromUtf8, &VarToUtf8};

}  // namespace

const void* PepperBrowser::browser_interface(const char* name) const {
    if (!name) return nullptr;
    const std::pair<const char*, const void*> tables[] = {{PPB_CORE_INTERFACE, &kCore},
                                                          {PPB_INSTANCE_INTERFACE, &kInstance},
                                                          {PPB_VIEW_INTERFACE, &kView},
                                                          {PPB_IMAGEDATA_INTERFACE, &kImageData},
                                                          {PPB_GRAPHICS_2D_INTERFACE, &kGraphics2D},
                                                          {PPB_MESSAGING_INTERFACE, &kMessaging},
                                                          {PPB_VAR_INTERFACE, &kVar}};
    // Names are compared by content, because the module's string need not have the same address as
    // the browser's. A name without a table gives null.
    for (const auto& [table_name, table] : tables)
        if (std::strcmp(name, table_name) == 0) return table;
    return nullptr;
}

}  // namespace pepper_host
