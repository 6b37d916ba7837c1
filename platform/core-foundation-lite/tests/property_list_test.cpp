#include <gtest/gtest.h>

#include <string>

#include "cf_owned.hpp"
#include "outside_tool.hpp"

using cf_test::Owned;
using cf_test::text_of;

namespace {

CFDataRef data_of(const std::string& text) {
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                        static_cast<CFIndex>(text.size()));
}

std::string text_of_data(CFDataRef data) {
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                       static_cast<std::size_t>(CFDataGetLength(data)));
}

// The value of the text, or nullptr with the error's description in `why`.
CFPropertyListRef read(const std::string& text, std::string* why = nullptr) {
    Owned<CFDataRef> data(data_of(text));
    CFErrorRef error = nullptr;
    CFPropertyListRef value = CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, &error);
    if (error) {
        Owned<CFStringRef> description(CFErrorCopyDescription(error));
        if (why) *why = text_of(description.get());
        EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListReadCorruptError);
        CFRelease(error);
    }
    return value;
}

std::string write(CFPropertyListRef value) {
    Owned<CFDataRef> data(
        CFPropertyListCreateData(nullptr, value, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    return data ? text_of_data(data.get()) : std::string();
}

// A dictionary of every kind of value: what both directions of the round trip carry.
CFDictionaryRef sample() {
    const SInt64 whole = -9007199254740993LL;
    const double real = 0.1;
    const UInt8 bytes[] = {0, 'a', 0xFF, 7};
    Owned<CFNumberRef> integer(CFNumberCreate(nullptr, kCFNumberSInt64Type, &whole));
    Owned<CFNumberRef> floating(CFNumberCreate(nullptr, kCFNumberFloat64Type, &real));
    Owned<CFDataRef> data(CFDataCreate(nullptr, bytes, 4));
    const void* members[] = {CFSTR("<a & b>"), kCFBooleanFalse};
    Owned<CFArrayRef> array(CFArrayCreate(nullptr, members, 2, &kCFTypeArrayCallBacks));
    const void* keys[] = {CFSTR("integer"), CFSTR("real"),        CFSTR("data"),
                          CFSTR("array"),   CFSTR("caf\xC3\xA9"), CFSTR("yes")};
    const void* values[] = {integer.get(), floating.get(), data.get(),
                            array.get(),   CFSTR(""),      kCFBooleanTrue};
    return CFDictionaryCreate(nullptr, keys, values, 6, &kCFTypeDictionaryKeyCallBacks,
                              &kCFTypeDictionaryValueCallBacks);
}

// Python's plistlib reads the list from standard input and writes it again, so both the reading
// and the writing of this library meet an implementation of the format that is not ours.
constexpr const char* kPythonRoundTrip =
    "python3 -c 'import plistlib,sys; "
    "sys.stdout.buffer.write(plistlib.dumps(plistlib.load(sys.stdin.buffer),"
    " fmt=plistlib.FMT_XML, sort_keys=False))'";

}  // namespace

TEST(CoreFoundationPropertyList, RoundTripsEveryKindThroughItsOwnText) {
    Owned<CFDictionaryRef> value(sample());
    const std::string text = write(value.get());
    ASSERT_NE(text.find("<string>&lt;a &amp; b&gt;</string>"), std::string::npos) << text;
    Owned<CFPropertyListRef> again(read(text));
    EXPECT_TRUE(CFEqual(value.get(), again.get())) << text;
}

TEST(CoreFoundationPropertyList, AnotherImplementationReadsAndWritesTheSameValues) {
    Owned<CFDictionaryRef> value(sample());
    const auto rewritten = outside_tool::run(kPythonRoundTrip, write(value.get()));
    ASSERT_TRUE(rewritten.has_value());
    std::string why;
    Owned<CFPropertyListRef> again(read(*rewritten, &why));
    EXPECT_TRUE(CFEqual(value.get(), again.get())) << why << "\n" << *rewritten;
}

TEST(CoreFoundationPropertyList, ReadsEntitiesCommentsCdataAndEmptyElements) {
    std::string why;
    Owned<CFPropertyListRef> value(read(
        "<?xml version=\"1.0\"?>\n<!-- note -->\n<plist version=\"1.0\"><dict>"
        "<key>a</key><string>x&#65;&#x42;<![CDATA[<&>]]></string><!-- between -->"
        "<key>e</key><string/><key>d</key><dict/><key>l</key><array/>"
        "<key>h</key><integer> 0x10 </integer><key>r</key><real>-1.5e3</real><key>t</key><true/>"
        "</dict></plist>\n",
        &why));
    ASSERT_TRUE(value) << why;
    auto dictionary = static_cast<CFDictionaryRef>(value.get());
    EXPECT_EQ(text_of(static_cast<CFStringRef>(CFDictionaryGetValue(dictionary, CFSTR("a")))),
              "xAB<&>");
    EXPECT_EQ(text_of(static_cast<CFStringRef>(CFDictionaryGetValue(dictionary, CFSTR("e")))), "");
    EXPECT_EQ(CFDictionaryGetCount(
                  static_cast<CFDictionaryRef>(CFDictionaryGetValue(dictionary, CFSTR("d")))),
              0);
    SInt32 hex = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, CFSTR("h"))),
                     kCFNumberSInt32Type, &hex);
    EXPECT_EQ(hex, 16);
    double real = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, CFSTR("r"))),
                     kCFNumberFloat64Type, &real);
    EXPECT_EQ(real, -1500.0);
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("t")), kCFBooleanTrue);
}

TEST(CoreFoundationPropertyList, RefusesTextThatIsNoPropertyListWithItsLine) {
    struct Case {
        std::string text;
        std::string reason;
    };
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (const Case& c : {
             Case{"", "line 1: a value expected"},
             Case{"<plist>\n<dict>\n<key>a</key>\n</dict></plist>", "line 4: a value expected"},
             Case{"<plist><dict><string>a</string></dict></plist>", "<key> expected"},
             Case{"<plist><integer>12x</integer></plist>", "not a 64-bit integer"},
             Case{"<plist><integer>99999999999999999999</integer></plist>", "not a 64-bit integer"},
             Case{"<plist><real>fast</real></plist>", "no number"},
             Case{"<plist><string>a</string>", "</plist> expected"},
             Case{"<plist><string>a<b/></string></plist>", "markup inside <string>"},
             Case{"<plist><string>&nope;</string></plist>", "unknown entity &nope;"},
             Case{"<plist><string>&#1;</string></plist>", "bad character reference"},
             Case{"<plist><date>2024-01-01T00:00:00Z</date></plist>",
                  "<date> is not a supported value"},
             Case{"<plist><data>@@@@</data></plist>", "not base64"},
             Case{"<plist><string>a</string></plist><string/>", "text after the property list"},
             Case{"bplist00\x01\x02", "binary property lists are not supported"},
             Case{deep, "nesting deeper than 128"},
         }) {
        std::string why;
        Owned<CFPropertyListRef> value(read(c.text, &why));
        EXPECT_FALSE(value) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " gave: " << why;
    }
}

TEST(CoreFoundationPropertyList, WritesOnlyWhatAListCanHold) {
    Owned<CFURLRef> url(
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp"), kCFURLPOSIXPathStyle, true));
    const void* keys[] = {kCFBooleanTrue};
    const void* values[] = {kCFBooleanTrue};
    Owned<CFDictionaryRef> boolean_key(CFDictionaryCreate(nullptr, keys, values, 1,
                                                          &kCFTypeDictionaryKeyCallBacks,
                                                          &kCFTypeDictionaryValueCallBacks));
    for (CFTypeRef bad :
         {static_cast<CFTypeRef>(url.get()), static_cast<CFTypeRef>(boolean_key.get()),
          static_cast<CFTypeRef>(CFSTR("bell\x07"))}) {
        CFErrorRef error = nullptr;
        EXPECT_EQ(CFPropertyListCreateData(nullptr, bad, kCFPropertyListXMLFormat_v1_0, 0, &error),
                  nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListWriteInvalidError);
        CFRelease(error);
    }
    CFErrorRef error = nullptr;
    EXPECT_EQ(CFPropertyListCreateData(nullptr, kCFBooleanTrue, kCFPropertyListBinaryFormat_v1_0, 0,
                                       &error),
              nullptr);
    ASSERT_NE(error, nullptr);
    CFRelease(error);
}
