#pragma once
/* Bundles: a directory with "Contents/Info.plist", its executable in "Contents/MacOS" and its
   resources in "Contents/Resources". A bundle is found by its identifier among those the process
   has opened with CFBundleCreate and not yet released. */

#include "core_foundation_lite/cf_dictionary.h"
#include "core_foundation_lite/cf_url.h"

#ifdef __cplusplus
extern "C" {
#endif

CF_LITE_EXPORT CFTypeID CFBundleGetTypeID(void);
/* Opens the bundle at the directory: NULL when its Info.plist is missing, larger than 1 MiB or
   no dictionary. A bundle already open at that path is handed out again, retained. */
CF_LITE_EXPORT CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
/* An open bundle whose "CFBundleIdentifier" is the text (not retained), or NULL. */
CF_LITE_EXPORT CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
CF_LITE_EXPORT CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CF_LITE_EXPORT CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CF_LITE_EXPORT CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CF_LITE_EXPORT CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
/* "Contents/MacOS/" and the "CFBundleExecutable" name, when that file exists; else NULL. */
CF_LITE_EXPORT CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
/* "Contents/Resources/" [subDirName "/"] name ["." type], when that file exists; else NULL. */
CF_LITE_EXPORT CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                                CFStringRef resourceType, CFStringRef subDirName);

#ifdef __cplusplus
}
#endif
