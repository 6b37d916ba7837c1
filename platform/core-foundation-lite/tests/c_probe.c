/* A C program that makes and reads the values a host hands a plug-in: it builds against the
   headers as plain C and answers 0 when every value reads back. */
#include <stdio.h>
#include <string.h>

#include "core_foundation_lite/core_foundation.h"

/* Returns 1 so that main can report and leave in one statement; values made so far are left to the
   end of the process. */
static int failed(const char* what) {
    fprintf(stderr, "c probe: %s\n", what);
    return 1;
}

int main(void) {
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, "Veltrano", kCFStringEncodingUTF8);
    char text[16];
    /* The 16 bytes of `text` hold the 8 letters and the closing zero with room to spare. */
    if (!name || !CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8) || strcmp(text, "Veltrano") != 0)
        return failed("string");
    SInt32 acquired = 0;
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &acquired);
    /* Starts at 1 because the stored value is 0: a call that wrote nothing would otherwise pass. */
    SInt32 read = 1;
    if (!number || !CFNumberGetValue(number, kCFNumberSInt32Type, &read) || read != 0) return failed("number");
    const void* keys[] = {CFSTR("box acquired")};
    const void* values[] = {number};
    CFDictionaryRef storage =
        CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDataRef xml = CFPropertyListCreateData(kCFAllocatorDefault, storage, kCFPropertyListXMLFormat_v1_0, 0, NULL);
    /* Reads back only when writing gave data; a failure of either step leaves `again` null for the
       one check below. */
    CFPropertyListRef again = xml ? CFPropertyListCreateWithData(kCFAllocatorDefault, xml, 0, NULL, NULL) : NULL;
    if (!again || !CFEqual(again, storage)) return failed("property list");
    /* A constant UUID is not the caller's to release, so it is absent from the releases below. */
    CFUUIDRef type = CFUUIDGetConstantUUIDWithBytes(NULL, 0x44, 0x3A, 0xBA, 0xB8, 0xE7, 0xB3, 0x49, 0x1A, 0xB9, 0x85,
                                                    0xBE, 0xB9, 0x18, 0x70, 0x30, 0xDB);
    if (CFUUIDGetUUIDBytes(type).byte15 != 0xDB) return failed("uuid");
    CFRelease(again);
    CFRelease(xml);
    CFRelease(storage);
    CFRelease(number);
    CFRelease(name);
    return 0;
}
