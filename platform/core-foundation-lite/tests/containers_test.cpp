/*
 * Tests arrays, dictionaries and data: what they hold, how they compare and which arguments make
 * creation answer nullptr. The retain count of a member shows the ownership, since a container
 * adds one reference to it and gives that back when it is destroyed. The scopes of the Owned
 * objects decide when that happens.
 */
#include <gtest/gtest.h>

#include "cf_owned.hpp"

using cf_test::make_string;
using cf_test::Owned;
using cf_test::text_of;

TEST(CoreFoundationContainers, ArraysHoldAReferenceToEachMember) {
    Owned<CFStringRef> member(make_string("member"));
    const void* values[] = {member.get(), kCFBooleanTrue};
    {
        Owned<CFArrayRef> array(CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks));
        ASSERT_TRUE(array);
        // One reference from make_string and one from the array.
        EXPECT_EQ(CFGetRetainCount(member.get()), 2);
        EXPECT_EQ(CFArrayGetCount(array.get()), 2);
        EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 0), member.get());
        // With two members the valid indexes are 0 and 1; one past the end and a negative index
        // both answer nullptr.
        EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 2), nullptr);
        EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), -1), nullptr);
        Owned<CFArrayRef> same(CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks));
        EXPECT_TRUE(CFEqual(array.get(), same.get()));
        Owned<CFArrayRef> shorter(CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks));
        EXPECT_FALSE(CFEqual(array.get(), shorter.get()));
    }
    // The three arrays of the block each held a reference to the member, and all have been given
    // back.
    EXPECT_EQ(CFGetRetainCount(member.get()), 1);
    int stray = 0;
    // A single member that is no live value refuses the whole array.
    const void* bad[] = {&stray};
    EXPECT_EQ(CFArrayCreate(nullptr, bad, 1, &kCFTypeArrayCallBacks), nullptr);
    CFArrayCallBacks other{1};
    EXPECT_EQ(CFArrayCreate(nullptr, values, 2, &other), nullptr);
    EXPECT_EQ(CFArrayCreate(nullptr, values, -1, &kCFTypeArrayCallBacks), nullptr);
}

TEST(CoreFoundationContainers, DictionariesFindByEqualKeysAndKeepTheLastOfEqualKeys) {
    Owned<CFStringRef> key(make_string("box acquired"));
    const SInt32 zero = 0;
    Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &zero));
    // The first and third keys are different objects with equal text, so three pairs make two
    // entries and the later value, false, wins.
    const void* keys[] = {key.get(), CFSTR("other"), CFSTR("box acquired")};
    const void* values[] = {kCFBooleanTrue, number.get(), kCFBooleanFalse};
    Owned<CFDictionaryRef> dictionary(CFDictionaryCreate(nullptr, keys, values, 3,
                                                         &kCFTypeDictionaryKeyCallBacks,
                                                         &kCFTypeDictionaryValueCallBacks));
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 2);
    EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), CFSTR("box acquired")), kCFBooleanFalse);
    EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), CFSTR("other")), number.get());
    EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), CFSTR("missing")), nullptr);
    // The call takes no length, so the arrays must have room for the whole count, here 2.
    const void* got_keys[2];
    const void* got_values[2];
    CFDictionaryGetKeysAndValues(dictionary.get(), got_keys, got_values);
    EXPECT_EQ(text_of(static_cast<CFStringRef>(got_keys[0])), "box acquired");
    // The merged entry kept its first position, which leaves the number second.
    EXPECT_EQ(got_values[1], number.get());
    EXPECT_EQ(CFGetRetainCount(number.get()), 2);

    const void* reordered_keys[] = {CFSTR("other"), CFSTR("box acquired")};
    const void* reordered_values[] = {number.get(), kCFBooleanFalse};
    Owned<CFDictionaryRef> reordered(CFDictionaryCreate(nullptr, reordered_keys, reordered_values,
                                                        2, &kCFTypeDictionaryKeyCallBacks,
                                                        &kCFTypeDictionaryValueCallBacks));
    // Equality ignores the order of the entries.
    EXPECT_TRUE(CFEqual(dictionary.get(), reordered.get()));
    EXPECT_EQ(
        CFDictionaryCreate(nullptr, keys, values, 3, nullptr, &kCFTypeDictionaryValueCallBacks),
        nullptr);
}

TEST(CoreFoundationContainers, DataKeepsItsBytes) {
    // A zero at the front and 255 at the end show that the length given counts, not a terminator.
    const UInt8 bytes[] = {0, 1, 2, 255};
    Owned<CFDataRef> data(CFDataCreate(nullptr, bytes, 4));
    EXPECT_EQ(CFDataGetLength(data.get()), 4);
    EXPECT_EQ(CFDataGetBytePtr(data.get())[3], 255);
    // A null pointer is accepted with length 0 only; with length 3 it is refused below.
    Owned<CFDataRef> empty(CFDataCreate(nullptr, nullptr, 0));
    EXPECT_EQ(CFDataGetLength(empty.get()), 0);
    EXPECT_EQ(CFDataCreate(nullptr, nullptr, 3), nullptr);
    EXPECT_EQ(CFDataCreate(nullptr, bytes, -1), nullptr);
}
