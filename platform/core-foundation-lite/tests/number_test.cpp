/*
 * Tests the sized type a number keeps, the conversions made on reading and equality across types,
 * then the two Boolean constants. Creation reads through a pointer whose C type must match the
 * type constant, and CFNumberGetValue writes through one likewise, its result telling whether the
 * value arrived unchanged. A lossy read still writes the closest value it can offer, while a
 * reference that is no number leaves the destination alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "cf_owned.hpp"

using cf_test::Owned;

TEST(CoreFoundationNumber, KeepsItsSizedTypeAndValue) {
    const int whole = -7;
    Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &whole));
    // Types named after C types are stored as sized ones: int reads back as SInt32, and double
    // below as Float64.
    EXPECT_EQ(CFNumberGetType(number.get()), kCFNumberSInt32Type);
    EXPECT_FALSE(CFNumberIsFloatType(number.get()));
    SInt32 read = 0;
    EXPECT_TRUE(CFNumberGetValue(number.get(), kCFNumberSInt32Type, &read));
    EXPECT_EQ(read, -7);
    const double rate = 48000.0;
    Owned<CFNumberRef> real(CFNumberCreate(nullptr, kCFNumberDoubleType, &rate));
    EXPECT_EQ(CFNumberGetType(real.get()), kCFNumberFloat64Type);
    EXPECT_TRUE(CFNumberIsFloatType(real.get()));
    EXPECT_EQ(CFNumberCreate(nullptr, 99, &rate), nullptr);
    EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberIntType, nullptr), nullptr);
}

TEST(CoreFoundationNumber, ConversionsSayWhetherTheyLostSomething) {
    struct Case {
        double source;
        bool exact_int32;
        SInt32 as_int32;
        bool exact_int8;
        SInt8 as_int8;
    };
    // Fractions are cut toward zero, so -2.5 gives -2. Values out of range stop at the limit: 300
    // fits 32 bits but becomes 127 in 8. NaN gives 0.
    for (const Case& c : {Case{1.0, true, 1, true, 1}, Case{2.5, false, 2, false, 2},
                          Case{-2.5, false, -2, false, -2}, Case{300.0, true, 300, false, 127},
                          Case{-1e12, false, std::numeric_limits<SInt32>::min(), false, -128},
                          Case{NAN, false, 0, false, 0}}) {
        Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloat64Type, &c.source));
        // 99 is no expected result in the table, so a call that writes nothing is noticed.
        SInt32 wide = 99;
        SInt8 narrow = 99;
        EXPECT_EQ(CFNumberGetValue(number.get(), kCFNumberSInt32Type, &wide), c.exact_int32)
            << c.source;
        EXPECT_EQ(wide, c.as_int32) << c.source;
        EXPECT_EQ(CFNumberGetValue(number.get(), kCFNumberSInt8Type, &narrow), c.exact_int8)
            << c.source;
        EXPECT_EQ(narrow, c.as_int8) << c.source;
    }
    // 2^53 + 1 lies between two neighbouring doubles, so reading it as one must report a loss.
    const SInt64 big = (1LL << 53) + 1;
    Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt64Type, &big));
    double real = 0;
    EXPECT_FALSE(CFNumberGetValue(number.get(), kCFNumberFloat64Type, &real));
    float single = 0;
    const double huge = 1e300;
    Owned<CFNumberRef> huge_number(CFNumberCreate(nullptr, kCFNumberFloat64Type, &huge));
    EXPECT_FALSE(CFNumberGetValue(huge_number.get(), kCFNumberFloat32Type, &single));
    // The largest finite float is written, not infinity.
    EXPECT_EQ(single, std::numeric_limits<float>::max());
    SInt32 untouched = 5;
    EXPECT_FALSE(CFNumberGetValue(reinterpret_cast<CFNumberRef>(kCFBooleanTrue),
                                  kCFNumberSInt32Type, &untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(CoreFoundationNumber, EqualsByValueAcrossTypes) {
    const SInt32 one = 1;
    const double one_real = 1.0;
    const float half = 0.5f;
    Owned<CFNumberRef> a(CFNumberCreate(nullptr, kCFNumberSInt32Type, &one));
    Owned<CFNumberRef> b(CFNumberCreate(nullptr, kCFNumberFloat64Type, &one_real));
    Owned<CFNumberRef> c(CFNumberCreate(nullptr, kCFNumberFloat32Type, &half));
    EXPECT_TRUE(CFEqual(a.get(), b.get()));
    // Values that compare equal must hash alike, so integer 1 and real 1.0 need one hash.
    EXPECT_EQ(CFHash(a.get()), CFHash(b.get()));
    EXPECT_FALSE(CFEqual(a.get(), c.get()));
    EXPECT_FALSE(CFEqual(a.get(), kCFBooleanTrue));
}

TEST(CoreFoundationBoolean, TwoConstants) {
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));
    // The text "true" does not count: a reference that is no Boolean reads as false.
    EXPECT_FALSE(CFBooleanGetValue(reinterpret_cast<CFBooleanRef>(CFSTR("true"))));
}
