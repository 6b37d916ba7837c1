/*
 * Checks how strings are created, measured, copied out, formatted and compared, using fixed texts
 * whose results can be worked out by hand. Strings that a test keeps are held in Owned and read
 * back as bytes with text_of. Calls that must fail are compared with nullptr directly, and the
 * tests share no state.
 */
#include <gtest/gtest.h>

#include "cf_owned.hpp"

using cf_test::make_string;
using cf_test::Owned;
using cf_test::text_of;

TEST(CoreFoundationString, KeepsUtf8AndCountsUtf16Units) {
    struct Case {
        const char* text;
        CFIndex units;
    };
    // Bytes and units differ: \xC3\xA9 is two bytes but one UTF-16 unit, so that text counts 4.
    // The four-byte U+1D11E takes a surrogate pair, so 2 plus the five units of " clef" make 7.
    for (const Case& c : {Case{"", 0}, Case{"Veltrano", 8}, Case{"caf\xC3\xA9", 4},
                          Case{"\xF0\x9D\x84\x9E clef", 7}}) {
        Owned<CFStringRef> string(make_string(c.text));
        ASSERT_TRUE(string) << c.text;
        EXPECT_EQ(CFStringGetLength(string.get()), c.units) << c.text;
        EXPECT_EQ(text_of(string.get()), c.text);
    }
}

TEST(CoreFoundationString, RefusesTextThatIsNotInItsEncoding) {
    // In order: a lead byte without its continuation, an overlong '/', an encoded surrogate
    // (U+D800), a value above U+10FFFF, and a byte UTF-8 never uses.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_EQ(make_string(bad), nullptr) << static_cast<const void*>(bad);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingASCII), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, "x", 0x0500), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
}

TEST(CoreFoundationString, CopiesIntoBuffersOnlyWhenTheTextFits) {
    Owned<CFStringRef> string(make_string("caf\xC3\xA9"));
    char room[6];
    // The text is five bytes of UTF-8 plus a terminator, so size 5 must fail and size 6 must
    // succeed.
    EXPECT_FALSE(CFStringGetCString(string.get(), room, 5, kCFStringEncodingUTF8));
    ASSERT_TRUE(CFStringGetCString(string.get(), room, 6, kCFStringEncodingUTF8));
    EXPECT_STREQ(room, "caf\xC3\xA9");
    EXPECT_FALSE(CFStringGetCString(string.get(), room, 6, kCFStringEncodingASCII));
    EXPECT_EQ(CFStringGetCStringPtr(string.get(), kCFStringEncodingASCII), nullptr);
    // The worst case is three bytes for one UTF-16 unit, 4 * 3 = 12; a surrogate pair needs only
    // four bytes for its two units.
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(4, kCFStringEncodingUTF8), 12);
}

TEST(CoreFoundationString, FormatsWithPrintfConversionsButNoObjectConversion) {
    Owned<CFStringRef> uid(
        CFStringCreateWithFormat(nullptr, nullptr, CFSTR("VeltranoAudio%ich_UID"), 2));
    EXPECT_EQ(text_of(uid.get()), "VeltranoAudio2ch_UID");
    Owned<CFStringRef> mixed(
        CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%s=%.2f"), "rate", 48000.0));
    EXPECT_EQ(text_of(mixed.get()), "rate=48000.00");
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@"), CFSTR("x")), nullptr);
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, nullptr), nullptr);
}

TEST(CoreFoundationString, ComparesAndEqualsByCharacters) {
    Owned<CFStringRef> made(make_string("VeltranoAudio2ch_UID"));
    EXPECT_TRUE(CFEqual(made.get(), CFSTR("VeltranoAudio2ch_UID")));
    EXPECT_EQ(CFHash(made.get()), CFHash(CFSTR("VeltranoAudio2ch_UID")));
    EXPECT_EQ(CFStringCompare(made.get(), CFSTR("VeltranoAudio2ch_UID"), 0), kCFCompareEqualTo);
    EXPECT_EQ(CFStringCompare(CFSTR("a"), CFSTR("b"), 0), kCFCompareLessThan);
    EXPECT_EQ(CFStringCompare(CFSTR("ab"), CFSTR("a"), 0), kCFCompareGreaterThan);
    // Options 0 keep case significant: 'v' (0x76) is greater than 'V' (0x56).
    EXPECT_EQ(CFStringCompare(CFSTR("veltranoaudio2ch_uid"), made.get(), 0), kCFCompareGreaterThan);
    // UTF-16 order: a character above U+FFFF (surrogates, 0xD834) sorts before U+FF5E.
    EXPECT_EQ(CFStringCompare(CFSTR("\xF0\x9D\x84\x9E"), CFSTR("\xEF\xBD\x9E"), 0),
              kCFCompareLessThan);
    EXPECT_EQ(CFStringCompare(nullptr, CFSTR("a"), 0), kCFCompareLessThan);
}
