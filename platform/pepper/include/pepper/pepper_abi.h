/* The C interface between a Pepper module and the browser that loads it, as far as this system's
 * modules use it: plain values (instances, resources, points, sizes, rectangles, variables), the
 * image formats, the result codes, completion callbacks, the browser's interface tables (PPB_) a
 * module asks for by name through the get-interface function it is handed, the module's own
 * tables (PPP_) the browser asks for, and the three entries every module exports.
 *
 * All calls are made on the browser's main thread unless a table says otherwise; a completion
 * callback runs on the main thread, never inside the call that took it. */
#ifndef PEPPER_PEPPER_ABI_H
#define PEPPER_PEPPER_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t PP_Instance;
typedef int32_t PP_Module;
/* A browser object (view, image, 2D context) held by reference count; 0 is no resource. */
typedef int32_t PP_Resource;

typedef enum { PP_FALSE = 0, PP_TRUE = 1 } PP_Bool;

struct PP_Point {
    int32_t x;
    int32_t y;
};
struct PP_Size {
    int32_t width;
    int32_t height;
};
struct PP_Rect {
    struct PP_Point point;
    struct PP_Size size;
};

/* Results of calls that can complete later. */
enum {
    PP_OK = 0,
    /* The call goes on; its callback gets the result. */
    PP_OK_COMPLETIONPENDING = -1,
    PP_ERROR_FAILED = -2,
    /* The operation was abandoned: its resource or instance went away first. */
    PP_ERROR_ABORTED = -3,
    PP_ERROR_BADARGUMENT = -4,
    PP_ERROR_BADRESOURCE = -5,
    PP_ERROR_NOINTERFACE = -6,
    /* An operation of the same kind is still pending on the resource. */
    PP_ERROR_INPROGRESS = -11,
    /* A blocking call (no callback function) was made on the main thread. */
    PP_ERROR_BLOCKS_MAIN_THREAD = -13
};

/* Premultiplied pixel orders of an image, 4 bytes a pixel. */
typedef enum {
    PP_IMAGEDATAFORMAT_BGRA_PREMUL = 0,
    PP_IMAGEDATAFORMAT_RGBA_PREMUL = 1
} PP_ImageDataFormat;

struct PP_ImageDataDesc {
    PP_ImageDataFormat format;
    struct PP_Size size;
    /* Bytes from the start of one row to the start of the next, at least width x 4. */
    int32_t stride;
};

typedef enum {
    PP_VARTYPE_UNDEFINED = 0,
    PP_VARTYPE_NULL = 1,
    PP_VARTYPE_BOOL = 2,
    PP_VARTYPE_INT32 = 3,
    PP_VARTYPE_DOUBLE = 4,
    /* Held by reference count through PPB_Var; value.as_id names the text. */
    PP_VARTYPE_STRING = 5
} PP_VarType;

struct PP_Var {
    PP_VarType type;
    int32_t padding;
    union {
        PP_Bool as_bool;
        int32_t as_int;
        double as_double;
        int64_t as_id;
    } value;
};

typedef void (*PP_CompletionCallback_Func)(void* user_data, int32_t result);

enum {
    /* The callback always runs later, on success and on failure alike; the call answers
     * PP_OK_COMPLETIONPENDING. */
    PP_COMPLETIONCALLBACK_FLAG_NONE = 0,
    /* A call that fails or completes at once answers its result and never runs the callback. */
    PP_COMPLETIONCALLBACK_FLAG_OPTIONAL = 1
};

/* A null func makes the call blocking, which the main thread may not do. */
struct PP_CompletionCallback {
    PP_CompletionCallback_Func func;
    void* user_data;
    int32_t flags;
};

/* The table of the named interface, or null when the other side has none of that name. */
typedef const void* (*PPB_GetInterface)(const char* interface_name);

#define PPB_CORE_INTERFACE "PPB_Core;1.0"
struct PPB_Core {
    void (*AddRefResource)(PP_Resource resource);
    void (*ReleaseResource)(PP_Resource resource);
    /* Seconds of the wall clock. */
    double (*GetTime)(void);
    /* Runs the callback on the main thread after at least delay_in_milliseconds; callable from
     * any thread. */
    void (*CallOnMainThread)(int32_t delay_in_milliseconds, struct PP_CompletionCallback callback,
                             int32_t result);
    PP_Bool (*IsMainThread)(void);
};

#define PPB_INSTANCE_INTERFACE "PPB_Instance;1.0"
struct PPB_Instance {
    /* Shows the 2D context in the instance's element (0 unbinds); PP_FALSE for a context of
     * another instance or no context. */
    PP_Bool (*BindGraphics)(PP_Instance instance, PP_Resource device);
    PP_Bool (*IsFullFrame)(PP_Instance instance);
};

#define PPB_VIEW_INTERFACE "PPB_View;1.0"
struct PPB_View {
    PP_Bool (*IsView)(PP_Resource resource);
    /* The element's rectangle in page coordinates. */
    PP_Bool (*GetRect)(PP_Resource resource, struct PP_Rect* rect);
    PP_Bool (*IsVisible)(PP_Resource resource);
    /* The visible part of the element, in the element's own coordinates. */
    PP_Bool (*GetClipRect)(PP_Resource resource, struct PP_Rect* clip);
};

#define PPB_IMAGEDATA_INTERFACE "PPB_ImageData;1.0"
struct PPB_ImageData {
    PP_ImageDataFormat (*GetNativeImageDataFormat)(void);
    PP_Bool (*IsImageDataFormatSupported)(PP_ImageDataFormat format);
    /* 0 for an unsupported format or a size that is not positive on both sides. */
    PP_Resource (*Create)(PP_Instance instance, PP_ImageDataFormat format,
                          const struct PP_Size* size, PP_Bool init_to_zero);
    PP_Bool (*IsImageData)(PP_Resource image_data);
    PP_Bool (*Describe)(PP_Resource image_data, struct PP_ImageDataDesc* desc);
    /* The pixel memory, stride bytes a row, valid while the image lives. */
    void* (*Map)(PP_Resource image_data);
    void (*Unmap)(PP_Resource image_data);
};

#define PPB_GRAPHICS_2D_INTERFACE "PPB_Graphics2D;1.1"
struct PPB_Graphics2D {
    /* 0 for a size that is not positive on both sides. */
    PP_Resource (*Create)(PP_Instance instance, const struct PP_Size* size,
                          PP_Bool is_always_opaque);
    PP_Bool (*IsGraphics2D)(PP_Resource resource);
    PP_Bool (*Describe)(PP_Resource graphics_2d, struct PP_Size* size, PP_Bool* is_always_opaque);
    /* Queues a copy of the image (or of src_rect of it, when not null) to top_left; the copy is
     * made by the next Flush. */
    void (*PaintImageData)(PP_Resource graphics_2d, PP_Resource image_data,
                           const struct PP_Point* top_left, const struct PP_Rect* src_rect);
    /* Applies the queued paints and the scale to what the element shows; the callback runs when
     * the browser has shown it. */
    int32_t (*Flush)(PP_Resource graphics_2d, struct PP_CompletionCallback callback);
    /* Context pixels become scale x scale pixels of the element from the next Flush on; the
     * scale must be positive. */
    PP_Bool (*SetScale)(PP_Resource resource, float scale);
    float (*GetScale)(PP_Resource resource);
};

#define PPB_MESSAGING_INTERFACE "PPB_Messaging;1.0"
struct PPB_Messaging {
    /* Hands a copy of the value to the page's message listeners. */
    void (*PostMessage)(PP_Instance instance, struct PP_Var message);
};

#define PPB_VAR_INTERFACE "PPB_Var;1.0"
struct PPB_Var {
    void (*AddRef)(struct PP_Var var);
    void (*Release)(struct PP_Var var);
    /* A new string variable holding a copy of the UTF-8 bytes; an undefined variable when they
     * are not UTF-8. */
    struct PP_Var (*VarFromUtf8)(const char* data, uint32_t len);
    /* The bytes of a string variable (not terminated) and their count; null for another type. */
    const char* (*VarToUtf8)(struct PP_Var var, uint32_t* len);
};

#define PPP_INSTANCE_INTERFACE "PPP_Instance;1.1"
struct PPP_Instance {
    /* A new instance for an element with the given attribute names and values; PP_FALSE
     * discards it. */
    PP_Bool (*DidCreate)(PP_Instance instance, uint32_t argc, const char* argn[],
                         const char* argv[]);
    void (*DidDestroy)(PP_Instance instance);
    /* The view resource is valid during the call; the module adds a reference to keep it. */
    void (*DidChangeView)(PP_Instance instance, PP_Resource view);
    void (*DidChangeFocus)(PP_Instance instance, PP_Bool has_focus);
    PP_Bool (*HandleDocumentLoad)(PP_Instance instance, PP_Resource url_loader);
};

#define PPP_MESSAGING_INTERFACE "PPP_Messaging;1.0"
struct PPP_Messaging {
    /* A message of the page; the variable is valid during the call. */
    void (*HandleMessage)(PP_Instance instance, struct PP_Var message);
};

/* The module's entries: PP_OK or an error code, the end of the module, and its tables. */
typedef int32_t (*PP_InitializeModule_Func)(PP_Module module,
                                            PPB_GetInterface get_browser_interface);
typedef void (*PP_ShutdownModule_Func)(void);
typedef const void* (*PP_GetInterface_Func)(const char* interface_name);

#ifdef __cplusplus
}
#endif

#endif
