/*
 * Tests reading and writing XML property lists in three ways: round trips through the library's
 * own text, comparison with Python's plistlib, and input that must be refused with a given reason.
 * The helpers read and write wrap the two library calls and release the data and errors between
 * them, while sample supplies values that a careless conversion would change. Values are compared
 * with CFEqual, not by their text. Some tests run python3 or iconv through outside_tool::run and
 * need those programs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cf_owned.hpp"
#include "outside_tool.hpp"

using cf_test::Owned;
using cf_test::text_of;

namespace {

// Passes the size along, so text with zero bytes in it, such as UTF-16, goes in whole. The caller
// owns the result.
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
    // Has to start as nullptr, since the test below takes any other value for a reported error.
    CFErrorRef error = nullptr;
    CFPropertyListRef value = CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, &error);
    if (error) {
        Owned<CFStringRef> description(CFErrorCopyDescription(error));
        if (why) *why = text_of(description.get());
        // Every refused text in these tests passes through here, so its code is checked as well as
        // its description.
        EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListReadCorruptError);
        // The error came with a reference for the caller, and the description has been copied out
        // by now.
        CFRelease(error);
    }
    return value;
}

// A value that cannot be written gives an empty string, which read then refuses, so a failed write
// shows up in the round trips too.
std::string write(CFPropertyListRef value) {
    Owned<CFDataRef> data(
        CFPropertyListCreateData(nullptr, value, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    return data ? text_of_data(data.get()) : std::string();
}

// A dictionary of every kind of value: what both directions of the round trip carry.
CFDictionaryRef sample() {
    // This is -(2^53 + 1), which no double holds, so an integer that passed through floating point
    // on its way would come back changed.
    const SInt64 whole = -9007199254740993LL;
    // 0.1 has no exact binary form; the text must carry enough digits to give the same double
    // again.
    const double real = 0.1;
    // Zero and 0xFF cannot stand as plain text, and four bytes are no multiple of three, so the
    // base64 needs padding.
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
    // The dictionary takes its own references, so the Owned members above may go at the end of
    // this function.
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
    // Looked for in the text itself, because a reader that shared a mistake with the writer would
    // let the round trip pass.
    ASSERT_NE(text.find("<string>&lt;a &amp; b&gt;</string>"), std::string::npos) << text;
    Owned<CFPropertyListRef> again(read(text));
    EXPECT_TRUE(CFEqual(value.get(), again.get())) << text;
}

// XML turns a carriage return in text into a line feed, so the text carries it as a reference;
// Python's ElementTree reads the string back with its carriage returns.
TEST(CoreFoundationPropertyList, CarriageReturnsSurviveTheText) {
    // Holds a carriage return before a line feed and one alone at the end, the two places where
    // XML would turn it into a line feed.
    Owned<CFStringRef> value(CFStringCreateWithCString(nullptr, "a\r\nb\r", kCFStringEncodingUTF8));
    const std::string text = write(value.get());
    // The script prints the string's repr, so each control character arrives as a visible escape,
    // and the expected text below is written with doubled backslashes.
    const auto seen = outside_tool::run(
        "python3 -c 'import sys, xml.etree.ElementTree as tree; "
        "sys.stdout.write(repr(tree.parse(sys.stdin).getroot().find(\"string\").text))'",
        text);
    // Comparing with an optional lets a run that gave no output fail here without being
    // dereferenced.
    EXPECT_EQ(seen, std::optional<std::string>("'a\\r\\nb\\r'")) << text;
    Owned<CFPropertyListRef> again(read(text));
    EXPECT_TRUE(CFEqual(value.get(), again.get())) << text;
}

TEST(CoreFoundationPropertyList, AnotherImplementationReadsAndWritesTheSameValues) {
    Owned<CFDictionaryRef> value(sample());
    // The list leaves through write, is parsed and rewritten by plistlib, and returns through
    // read, so a mistake in either direction ends in inequality.
    const auto rewritten = outside_tool::run(kPythonRoundTrip, write(value.get()));
    ASSERT_TRUE(rewritten.has_value());
    std::string why;
    Owned<CFPropertyListRef> again(read(*rewritten, &why));
    EXPECT_TRUE(CFEqual(value.get(), again.get())) << why << "\n" << *rewritten;
}

TEST(CoreFoundationPropertyList, ReadsEntitiesCommentsCdataAndEmptyElements) {
    std::string why;
    // The string for "a" joins four pieces: x, character 65 (A), character 0x42 (B) and the CDATA
    // section, whose <&> is taken literally, giving xAB<&>. The integer allows spaces around it
    // and hexadecimal digits, so 0x10 is 16.
    Owned<CFPropertyListRef> value(read(
        "<?xml version=\"1.0\"?>\n<!-- note -->\n<plist version=\"1.0\"><dict>"
        "<key>a</key><string>x&#65;&#x42;<![CDATA[<&>]]></string><!-- between -->"
        "<key>e</key><string/><key>d</key><dict/><key>l</key><array/>"
        "<key>h</key><integer> 0x10 </integer><key>r</key><real>-1.5e3</real><key>t</key><true/>"
        "</dict></plist>\n",
        &why));
    ASSERT_TRUE(value) << why;
    // A view without a reference of its own; `value` keeps the dictionary and everything taken
    // from it below alive.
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
    // There is one object for true, so comparing pointers is enough.
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("t")), kCFBooleanTrue);
}

// plistlib's rewriting of each of several lists in one run of Python: each list goes in as its
// length in eight digits and its bytes, and each rewriting comes back so (empty when plistlib
// refuses the list).
constexpr const char* kPythonRoundTrips =
    "python3 -c 'import plistlib,sys\n"
    "i=sys.stdin.buffer.read()\n"
    "while i:\n"
    " n=int(i[:8]); d=i[8:8+n]; i=i[8+n:]\n"
    " try: r=plistlib.dumps(plistlib.loads(d,fmt=plistlib.FMT_XML),fmt=plistlib.FMT_XML)\n"
    " except Exception: r=b\"\"\n"
    " sys.stdout.buffer.write(b\"%08d\" % len(r) + r)'";

// Gives one rewriting for each text, in the same order. Lengths are used as the lists may hold any
// byte, which rules out a separator: a list of five bytes abcde goes in as 00000005abcde. A failed
// run gives an empty result, which the caller's check of the size catches.
std::vector<std::string> python_round_trips(const std::vector<std::string>& texts) {
    std::string framed;
    for (const std::string& text : texts) {
        char length[16];
        std::snprintf(length, sizeof length, "%08zu", text.size());
        framed += length + text;
    }
    const auto out = outside_tool::run(kPythonRoundTrips, framed);
    std::vector<std::string> rewritten;
    // Goes on while a full eight-digit length is left, then steps over it and the bytes it
    // announces.
    for (std::size_t at = 0; out && at + 8 <= out->size();) {
        // Read as decimal despite the leading zeros: 00000123 is 123.
        const std::size_t size = std::stoul(out->substr(at, 8));
        rewritten.push_back(out->substr(at + 8, size));
        at += 8 + size;
    }
    return rewritten;
}

// Lists in XML's less common well-formed shapes are read as plistlib reads them (compared through
// plistlib's own rewriting of each), and a declared entity is refused by both.
TEST(CoreFoundationPropertyList, ReadsXmlInAnyWellFormedShapeAsPlistlibDoes) {
    struct Case {
        const char* what;
        std::string text;
        const char* refusal;  // for a list both refuse
    };
    // Has no XML declaration, so that each encoding below can put its own in front before iconv
    // converts both together. In ISO-8859-1 the two bytes C3 A9 become the single byte E9.
    const std::string body =
        "<plist version=\"1.0\"><dict><key>name</key><string>caf\xC3\xA9 &lt;1&gt;</string>"
        "<key>list</key><array><integer>7</integer><false/></array></dict></plist>\n";
    // The same list as ISO-8859-1 and as UTF-16 with its byte order mark, made by iconv.
    const auto latin1 = outside_tool::run("iconv -f UTF-8 -t ISO-8859-1",
                                          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body);
    const auto utf16 = outside_tool::run("iconv -f UTF-8 -t UTF-16",
                                         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body);
    // Both are dereferenced in the table below, so a failed conversion has to end the test first.
    ASSERT_TRUE(latin1 && utf16);
    const std::vector<Case> cases{
        {"ISO-8859-1", *latin1, nullptr},
        {"UTF-16", *utf16, nullptr},
        {"end tags with space before their '>'",
         "<plist version=\"1.0\" ><string >a</string\n></plist >", nullptr},
        {"an attribute value holding '>' and '/'", "<plist note=\"a > b/\"><true/></plist>",
         nullptr},
        {"a document type whose internal subset holds '>'",
         "<!DOCTYPE plist [ <!-- a > b --> ]>\n<plist><array><real>2.5</real></array></plist>",
         nullptr},
        {"a comment inside a key", "<dict><key>a<!-- > -->b</key><integer>1</integer></dict>",
         nullptr},
        {"a declared entity",
         "<!DOCTYPE plist [<!ENTITY x \"boom\">]><plist><string>&x;</string></plist>",
         "line 1: unknown entity &x;"},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    // One run serves all the cases; rewritten[n] belongs to cases[n], and the check of the size
    // keeps that index in range.
    const std::vector<std::string> rewritten = python_round_trips(texts);
    ASSERT_EQ(rewritten.size(), cases.size());
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        std::string why;
        Owned<CFPropertyListRef> ours(read(c.text, &why));
        // The whole message must match here, and an empty rewriting is the sign that plistlib
        // refused the list too. The comparison below needs two values, so this case ends early.
        if (c.refusal) {
            EXPECT_FALSE(ours);
            EXPECT_EQ(why, c.refusal);
            EXPECT_EQ(rewritten[n], "");
            continue;
        }
        ASSERT_TRUE(ours) << why;
        // plistlib may write the keys in another order than they came in; CFEqual does not mind.
        Owned<CFPropertyListRef> theirs(read(rewritten[n], &why));
        ASSERT_TRUE(theirs) << why << "\n" << rewritten[n];
        EXPECT_TRUE(CFEqual(ours.get(), theirs.get())) << rewritten[n];
    }
}

TEST(CoreFoundationPropertyList, RefusesTextThatIsNoPropertyListWithItsLine) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // 200 open arrays pass the limit of 128, so the depth is reported long before the missing end
    // tags could be.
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
        // A part of the message is enough, so most cases leave out the line number that comes
        // before the reason.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " gave: " << why;
    }
}

TEST(CoreFoundationPropertyList, WritesOnlyWhatAListCanHold) {
    Owned<CFURLRef> url(
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp"), kCFURLPOSIXPathStyle, true));
    // A dictionary may have a Boolean as its key, but a property list needs strings there, so the
    // refusal comes only on writing.
    const void* keys[] = {kCFBooleanTrue};
    const void* values[] = {kCFBooleanTrue};
    Owned<CFDictionaryRef> boolean_key(CFDictionaryCreate(nullptr, keys, values, 1,
                                                          &kCFTypeDictionaryKeyCallBacks,
                                                          &kCFTypeDictionaryValueCallBacks));
    // The casts give the three references one type, without which the braced list could not be
    // looped over. The last string holds a control character that XML 1.0 cannot carry even as a
    // reference.
    for (CFTypeRef bad :
         {static_cast<CFTypeRef>(url.get()), static_cast<CFTypeRef>(boolean_key.get()),
          static_cast<CFTypeRef>(CFSTR("bell\x07"))}) {
        // Set anew for each value, so the check below cannot be met by an error from the round
        // before.
        CFErrorRef error = nullptr;
        EXPECT_EQ(CFPropertyListCreateData(nullptr, bad, kCFPropertyListXMLFormat_v1_0, 0, &error),
                  nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(CFErrorGetCode(error), kCFPropertyListWriteInvalidError);
        CFRelease(error);
    }
    CFErrorRef error = nullptr;
    // true can be written as XML, so it is the binary format alone that is refused here.
    EXPECT_EQ(CFPropertyListCreateData(nullptr, kCFBooleanTrue, kCFPropertyListBinaryFormat_v1_0, 0,
                                       &error),
              nullptr);
    ASSERT_NE(error, nullptr);
    CFRelease(error);
}
