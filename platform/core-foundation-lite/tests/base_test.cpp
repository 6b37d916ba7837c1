/*
 * Checks the rules that hold for a reference whatever value is behind it: counting, constants that
 * outlast a release, refusal of pointers that are no live value, distinct type identifiers and
 * counting from several threads. A value made here starts with one reference, which a test either
 * releases by hand or leaves to Owned. The tests share nothing but the process-wide constants.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "cf_owned.hpp"

using cf_test::make_string;
using cf_test::Owned;

TEST(CoreFoundationBase, CountsReferencesUntilTheLastRelease) {
    CFStringRef text = make_string("counted");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CFGetRetainCount(text), 1);
    EXPECT_EQ(CFRetain(text), text);
    EXPECT_EQ(CFGetRetainCount(text), 2);
    CFRelease(text);
    EXPECT_EQ(CFGetRetainCount(text), 1);
    EXPECT_EQ(CFGetTypeID(text), CFStringGetTypeID());
    CFRelease(text);
}

TEST(CoreFoundationBase, ConstantsAreNeverFreed) {
    CFStringRef constant = CFSTR("a constant");
    // Equal literals give one object, so the pointers themselves are compared.
    EXPECT_EQ(constant, CFSTR("a constant"));
    EXPECT_EQ(CFGetRetainCount(constant), LONG_MAX);
    CFRelease(constant);
    CFRelease(constant);
    EXPECT_EQ(CFGetTypeID(constant), CFStringGetTypeID());
    EXPECT_EQ(CFGetRetainCount(kCFBooleanTrue), LONG_MAX);
}

TEST(CoreFoundationBase, ReferencesThatAreNoLiveValueAreRefusedWithoutBeingRead) {
    int not_a_value = 0;
    const void* stray = &not_a_value;
    EXPECT_EQ(CFGetTypeID(stray), kCFNotATypeID);
    EXPECT_EQ(CFRetain(stray), nullptr);
    CFRelease(stray);
    EXPECT_EQ(CFGetRetainCount(stray), 0);
    // Even a pointer compared with itself is refused, so the check for a live value has to come
    // before any shortcut by identity.
    EXPECT_FALSE(CFEqual(stray, stray));
    EXPECT_EQ(CFGetTypeID(nullptr), kCFNotATypeID);
    CFRelease(nullptr);
    EXPECT_EQ(CFStringGetLength(static_cast<CFStringRef>(stray)), 0);
    EXPECT_EQ(CFNumberGetType(static_cast<CFNumberRef>(stray)), 0);
}

TEST(CoreFoundationBase, TypeIdentifiersAreDistinctAndCheckedByEveryCall) {
    const std::vector<CFTypeID> ids = {
        CFStringGetTypeID(), CFNumberGetTypeID(), CFBooleanGetTypeID(), CFURLGetTypeID(),
        CFUUIDGetTypeID(),   CFDataGetTypeID(),   CFArrayGetTypeID(),   CFDictionaryGetTypeID(),
        CFBundleGetTypeID(), CFErrorGetTypeID()};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], kCFNotATypeID);
        for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);
    }
    // A Boolean is no string: string calls refuse it.
    EXPECT_EQ(
        CFStringGetCStringPtr(reinterpret_cast<CFStringRef>(kCFBooleanTrue), kCFStringEncodingUTF8),
        nullptr);
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, CFSTR("true")));
}

TEST(CoreFoundationBase, RetainsAndReleasesFromManyThreadsBalance) {
    Owned<CFStringRef> shared(make_string("shared"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                CFRetain(shared.get());
                // Making and destroying a number between the retain and the release lets creation
                // and destruction run alongside the counting of `shared`.
                Owned<CFNumberRef> own(CFNumberCreate(nullptr, kCFNumberIntType, &i));
                CFRelease(shared.get());
            }
        });
    // The count is steady only once all threads have ended; 8 times 2000 balanced pairs must leave
    // the single first reference.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(CFGetRetainCount(shared.get()), 1);
}
