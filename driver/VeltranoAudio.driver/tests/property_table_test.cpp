// Every object's properties: has, settable, size and data as the device's contract lists them,
// short room, other scopes, unknown objects and selectors, null pointers and a wrong driver.

#include <climits>
#include <cstddef>
#include <variant>

#include "hosted_driver.hpp"

using namespace veltrano_test;

namespace {

// Holds the driver's property contract as a table and checks the raw function table against it.
// contract() builds one Row for each property of each object, and the variant in a Row says which
// kind of data to expect and so which branch of check_data reads it. The tests walk these rows to
// ask for presence, settability, size, data, short room and refused writes, while lists, UID
// translation and bad arguments have tests with values of their own. The rows describe a newly
// opened driver with a new storage folder, so a test that changes state should not compare with
// them afterwards.
struct Whole {
    UInt32 value;
};
// Kept apart from Single because the driver writes 8 bytes here and 4 there, and check_data
// expects the exact width.
struct Real {
    Float64 value;
};
struct Single {
    Float32 value;
};
// Who holds the string decides what is checked. A Constant has the retain count LONG_MAX and needs
// no release, a New one arrives with a count of 1 that belongs to the caller, and a Stored one is
// also held by the driver, so its count is not checked but the caller's reference must still be
// released.
enum class Own { Constant, New, Stored };
struct Text {
    const char* text;
    Own own;
};
// Compared in order, so a driver that lists the same IDs in another sequence fails.
struct Ids {
    std::vector<AudioObjectID> ids;
};
struct Bytes {
    std::vector<std::uint8_t> bytes;
};
// Just the type of the returned reference is checked, not the location it names.
struct Icon {};
// Data that needs a qualifier or an input value: checked by its own test.
struct Elsewhere {};
using Expected = std::variant<Whole, Real, Single, Text, Ids, Bytes, Icon, Elsewhere>;

// The size is the answer of GetPropertyDataSize, which can be larger than the data handed out. The
// two are therefore checked separately, the first from this field and the second from the length
// of the expected data.
struct Row {
    AudioObjectID object;
    UInt32 selector;
    UInt32 size;
    bool settable;
    Expected data;
    // HasProperty answers only in the input and output scopes.
    bool scoped = false;
};

// Copies the raw memory, so T must be trivially copyable, and any padding in it would take part in
// the comparison.
template <class T>
Bytes bytes_of(const T& value) {
    Bytes bytes{std::vector<std::uint8_t>(sizeof value)};
    std::memcpy(bytes.bytes.data(), &value, sizeof value);
    return bytes;
}

// Builds an AudioChannelLayout by hand: a head of three UInt32, 12 bytes, then two channel
// descriptions of 20 bytes, 52 in all. The labels for left and right open their descriptions at
// offsets 12 and 12 + 20 = 32, and everything else stays zero.
Bytes stereo_layout() {
    Bytes bytes{std::vector<std::uint8_t>(52, 0)};
    const UInt32 head[3] = {0, 0, 2};
    std::memcpy(bytes.bytes.data(), head, sizeof head);
    const UInt32 left = 1, right = 2;
    std::memcpy(bytes.bytes.data() + 12, &left, 4);
    std::memcpy(bytes.bytes.data() + 32, &right, 4);
    return bytes;
}

std::vector<Row> contract() {
    const Bytes format = bytes_of(format_at(48000.0));
    // One range whose ends are equal, since the lists are expected to offer just the current rate
    // of 48000.
    const Bytes ranged =
        bytes_of(AudioStreamRangedDescription{format_at(48000.0), {48000.0, 48000.0}});
    // For some device rows the size exceeds the data. 'ctrl' reports 24 bytes but lists four IDs,
    // which take 16, and 'nsr#' reports 96 bytes but hands out a single AudioValueRange of 16. Do
    // not derive one column from the other when adding rows.
    std::vector<Row> rows = {
        {kPlugIn, code("bcls"), 4, false, Whole{code("aobj")}},
        {kPlugIn, code("clas"), 4, false, Whole{code("aplg")}},
        {kPlugIn, code("stdv"), 4, false, Whole{0}},
        {kPlugIn, code("lmak"), 8, false, Text{"Apple Inc.", Own::Constant}},
        {kPlugIn, code("ownd"), 8, false, Ids{{3, 2}}},
        {kPlugIn, code("box#"), 4, false, Ids{{2}}},
        {kPlugIn, code("dev#"), 4, false, Ids{{3}}},
        {kPlugIn, code("rsrc"), 8, false, Text{"", Own::Constant}},
        {kPlugIn, code("uidb"), 4, false, Elsewhere{}},
        {kPlugIn, code("uidd"), 4, false, Elsewhere{}},

        {kBox, code("bcls"), 4, false, Whole{code("aobj")}},
        {kBox, code("clas"), 4, false, Whole{code("abox")}},
        {kBox, code("stdv"), 4, false, Whole{1}},
        {kBox, code("lnam"), 8, true, Text{"VeltranoAudio Box", Own::Stored}},
        {kBox, code("lmod"), 8, false, Text{"Null Model", Own::Constant}},
        {kBox, code("lmak"), 8, false, Text{"Apple Inc.", Own::Constant}},
        {kBox, code("ownd"), 0, false, Ids{{}}},
        {kBox, code("iden"), 4, true, Whole{0}},
        {kBox, code("snum"), 8, false, Text{"00000001", Own::Constant}},
        {kBox, code("fwvn"), 8, false, Text{"1.0", Own::Constant}},
        {kBox, code("buid"), 8, false, Text{"VeltranoAudio2ch_UID", Own::New}},
        {kBox, code("tran"), 4, false, Whole{code("virt")}},
        {kBox, code("bhau"), 4, false, Whole{1}},
        {kBox, code("bhvi"), 4, false, Whole{0}},
        {kBox, code("bhmi"), 4, false, Whole{0}},
        {kBox, code("bpro"), 4, false, Whole{0}},
        {kBox, code("bxon"), 4, true, Whole{1}},
        {kBox, code("bxof"), 4, false, Whole{0}},
        {kBox, code("bdv#"), 4, false, Ids{{3}}},

        {kDevice, code("bcls"), 4, false, Whole{code("aobj")}},
        {kDevice, code("clas"), 4, false, Whole{code("adev")}},
        {kDevice, code("stdv"), 4, false, Whole{1}},
        {kDevice, code("lnam"), 8, false, Text{"Veltrano", Own::New}},
        {kDevice, code("lmak"), 8, false, Text{"Veltrano", Own::Constant}},
        {kDevice, code("ownd"), 32, false, Ids{{4, 5, 6, 7, 8, 9}}},
        {kDevice, code("uid "), 8, false, Text{"VeltranoAudio2ch_UID", Own::New}},
        {kDevice, code("muid"), 8, false, Text{"VeltranoAudio2ch_ModelUID", Own::New}},
        {kDevice, code("tran"), 4, false, Whole{code("virt")}},
        {kDevice, code("akin"), 4, false, Ids{{3}}},
        {kDevice, code("clkd"), 4, false, Whole{0}},
        {kDevice, code("livn"), 4, false, Whole{1}},
        {kDevice, code("goin"), 4, false, Whole{0}},
        {kDevice, code("hidn"), 4, false, Whole{0}},
        {kDevice, code("icon"), 8, false, Icon{}},
        {kDevice, code("ctrl"), 24, false, Ids{{5, 6, 8, 9}}},
        {kDevice, code("nsrt"), 8, true, Real{48000.0}},
        {kDevice, code("nsr#"), 96, false, bytes_of(AudioValueRange{48000.0, 48000.0})},
        {kDevice, code("ring"), 4, false, Whole{16384}},
        {kDevice, code("stm#"), 8, false, Ids{{4, 7}}},
        {kDevice, code("dch2"), 8, false, bytes_of(std::array<UInt32, 2>{1, 2}), true},
        {kDevice, code("dflt"), 4, false, Whole{1}, true},
        {kDevice, code("sflt"), 4, false, Whole{1}, true},
        {kDevice, code("ltnc"), 4, false, Whole{0}, true},
        {kDevice, code("saft"), 4, false, Whole{0}, true},
        {kDevice, code("srnd"), 52, false, stereo_layout(), true},
    };
    // The two streams differ in direction and terminal type alone, so one set of rows serves both.
    // Each format list reports 672 bytes, room for twelve descriptions of 56 bytes, while one is
    // expected in the data.
    for (AudioObjectID stream : {kInputStream, kOutputStream}) {
        const bool input = stream == kInputStream;
        // The list type is spelled out because nested braces alone give the loop no type to
        // deduce. Its elements are const, so each row is copied into the table.
        for (const Row& row : std::initializer_list<Row>{
                 {stream, code("bcls"), 4, false, Whole{code("aobj")}},
                 {stream, code("clas"), 4, false, Whole{code("astr")}},
                 {stream, code("stdv"), 4, false, Whole{3}},
                 {stream, code("ownd"), 0, false, Ids{{}}},
                 {stream, code("sact"), 4, true, Whole{1}},
                 {stream, code("sdir"), 4, false, Whole{input ? 1u : 0u}},
                 {stream, code("term"), 4, false, Whole{input ? code("micr") : code("spkr")}},
                 {stream, code("schn"), 4, false, Whole{1}},
                 {stream, code("ltnc"), 4, false, Whole{0}},
                 {stream, code("sfmt"), 40, true, format},
                 {stream, code("pft "), 40, true, format},
                 {stream, code("sfma"), 672, false, ranged},
                 {stream, code("pfta"), 672, false, ranged},
             })
            rows.push_back(row);
    }
    // The scalar and decibel rows describe the same setting: scalar 1.0 is the top of the -64 to 0
    // dB range. The two conversion properties need an input value and are left to Elsewhere.
    for (AudioObjectID volume : {kInputVolume, kOutputVolume}) {
        const UInt32 scope = volume == kInputVolume ? code("inpt") : code("outp");
        for (const Row& row : std::initializer_list<Row>{
                 {volume, code("bcls"), 4, false, Whole{code("levl")}},
                 {volume, code("clas"), 4, false, Whole{code("vlme")}},
                 {volume, code("stdv"), 4, false, Whole{3}},
                 {volume, code("ownd"), 0, false, Ids{{}}},
                 {volume, code("cscp"), 4, false, Whole{scope}},
                 {volume, code("celm"), 4, false, Whole{0}},
                 {volume, code("lcsv"), 4, true, Single{1.0f}},
                 {volume, code("lcdv"), 4, true, Single{0.0f}},
                 {volume, code("lcdr"), 16, false, bytes_of(AudioValueRange{-64.0, 0.0})},
                 {volume, code("lcsd"), 4, false, Elsewhere{}},
                 {volume, code("lcds"), 4, false, Elsewhere{}},
             })
            rows.push_back(row);
    }
    // The controls differ by scope alone: the input mute must name the input scope and the output
    // mute the output scope.
    for (AudioObjectID mute : {kInputMute, kOutputMute}) {
        const UInt32 scope = mute == kInputMute ? code("inpt") : code("outp");
        for (const Row& row : std::initializer_list<Row>{
                 {mute, code("bcls"), 4, false, Whole{code("togl")}},
                 {mute, code("clas"), 4, false, Whole{code("mute")}},
                 {mute, code("stdv"), 4, false, Whole{3}},
                 {mute, code("ownd"), 0, false, Ids{{}}},
                 {mute, code("cscp"), 4, false, Whole{scope}},
                 {mute, code("celm"), 4, false, Whole{0}},
                 {mute, code("bcvl"), 4, true, Whole{0}},
             })
            rows.push_back(row);
    }
    return rows;
}

std::string name_of(const Row& row) {
    return "object " + std::to_string(row.object) + " '" +
           audio_server_host::four_char_text(row.selector) + "'";
}

// The data of the row with room enough, checked against the contract; the size written.
UInt32 check_data(HostedDriver& hosted, const Row& row) {
    // Scoped properties are not present in the global scope, so they are read in the output scope,
    // where the contract expects the same data as for input.
    const AudioObjectPropertyScope scope = row.scoped ? kOutput : kGlobal;
    // At least 72 bytes, and 8 more than the reported size for larger rows: 'nsr#' gets 104. The
    // 0xAB filling keeps an unwritten value from passing as an expected 0.
    std::vector<std::uint8_t> room(std::max<UInt32>(row.size, 64) + 8, 0xAB);
    UInt32 written = 0;
    const OSStatus status = hosted.get(row.object, row.selector, static_cast<UInt32>(room.size()),
                                       &written, room.data(), scope);
    // Returns before the status is checked, because these calls lack the qualifier or input value
    // they need and may fail.
    if (std::holds_alternative<Elsewhere>(row.data)) return written;
    EXPECT_EQ(status, 0) << name_of(row);
    std::visit(
        [&](const auto& expected) {
            using E = std::decay_t<decltype(expected)>;
            // The branches are chosen at compile time, since the expected types have different
            // members and a plain if would not compile for all of them.
            if constexpr (std::is_same_v<E, Whole>) {
                UInt32 value = 0;
                std::memcpy(&value, room.data(), 4);
                EXPECT_EQ(written, 4u) << name_of(row);
                EXPECT_EQ(value, expected.value) << name_of(row);
            } else if constexpr (std::is_same_v<E, Real>) {
                Float64 value = 0;
                std::memcpy(&value, room.data(), 8);
                EXPECT_EQ(written, 8u) << name_of(row);
                EXPECT_EQ(value, expected.value) << name_of(row);
            } else if constexpr (std::is_same_v<E, Single>) {
                Float32 value = 0;
                std::memcpy(&value, room.data(), 4);
                EXPECT_EQ(written, 4u) << name_of(row);
                EXPECT_EQ(value, expected.value) << name_of(row);
            } else if constexpr (std::is_same_v<E, Text>) {
                CFStringRef string = nullptr;
                std::memcpy(&string, room.data(), sizeof(void*));
                EXPECT_EQ(written, 8u) << name_of(row);
                // Read before anything else touches the string; the CFRetain below would raise the
                // count.
                const CFIndex count = CFGetRetainCount(string);
                if (expected.own == Own::New) {
                    EXPECT_EQ(count, 1) << name_of(row) << ": a new string";
                } else if (expected.own == Own::Constant) {
                    EXPECT_EQ(count, LONG_MAX) << name_of(row) << ": a constant";
                }
                // take_text releases the string it is given. A New string is passed as it is,
                // which uses up the caller's reference, while the others are retained first so
                // that this release cancels out.
                EXPECT_EQ(take_text(expected.own == Own::New
                                        ? string
                                        : static_cast<CFStringRef>(CFRetain(string))),
                          expected.text)
                    << name_of(row);
                // Drops the reference the driver handed over with the stored string. The retain
                // and release above left it in place.
                if (expected.own == Own::Stored) CFRelease(string);
            } else if constexpr (std::is_same_v<E, Ids>) {
                std::vector<AudioObjectID> ids(written / 4);
                // An empty vector may have a null data pointer, which memcpy must not be given
                // even for zero bytes.
                if (written) std::memcpy(ids.data(), room.data(), written);
                EXPECT_EQ(ids, expected.ids) << name_of(row);
            } else if constexpr (std::is_same_v<E, Bytes>) {
                // A fatal failure leaves just this lambda, so check_data still returns. The length
                // has to agree before the comparison, which builds its range from written.
                ASSERT_EQ(written, expected.bytes.size()) << name_of(row);
                EXPECT_EQ(std::vector<std::uint8_t>(room.begin(), room.begin() + written),
                          expected.bytes)
                    << name_of(row);
            } else if constexpr (std::is_same_v<E, Icon>) {
                CFURLRef url = nullptr;
                std::memcpy(&url, room.data(), sizeof(void*));
                EXPECT_EQ(written, 8u);
                // The type is compared before the release, while the reference is still held.
                EXPECT_EQ(CFGetTypeID(url), CFURLGetTypeID()) << name_of(row);
                CFRelease(url);
            }
        },
        row.data);
    // The number of bytes really written, which FixedSizeValuesNeedTheirRoom uses to find the
    // least room.
    return written;
}

// The base class is in the contract of all nine objects, so a refusal with this address is due to
// the object, pointer or driver under test and not to the property.
const AudioObjectPropertyAddress kAnyAddress{kAudioObjectPropertyBaseClass, kGlobal, 0};

}  // namespace

class VeltranoProperties : public ::testing::Test {
  protected:
    Scratch scratch_;
    // Must stay after scratch_: its initialiser needs the folder, and reverse destruction closes
    // the host before the folder is removed.
    HostedDriver hosted_{scratch_ / "storage"};
};

TEST_F(VeltranoProperties, EveryObjectAnswersItsTableAndNothingElse) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        auto& table = hosted_.table();
        const auto rows = contract();
        // The IDs run without a gap from kPlugIn, 1, to kOutputMute, 9.
        for (AudioObjectID object = 1; object <= 9; ++object) {
            std::vector<UInt32> listed;
            for (const Row& row : rows)
                if (row.object == object) listed.push_back(row.selector);
            // Every selector of any object, asked of each: only its own are there.
            for (const Row& other : rows) {
                // Skips what the object does have. The plug-in, for example, is asked for 'lnam',
                // which the box and device have and it does not.
                if (std::find(listed.begin(), listed.end(), other.selector) != listed.end())
                    continue;
                const AudioObjectPropertyAddress address{other.selector, kGlobal, 0};
                EXPECT_FALSE(table.HasProperty(hosted_.driver, object, 0, &address))
                    << object << " " << name_of(other);
            }
            // A selector found in no row. HasProperty can just say false, while the four calls
            // that return a status must name the unknown property, even though the object itself
            // exists.
            const AudioObjectPropertyAddress unknown{code("zzzz"), kGlobal, 0};
            Boolean settable = true;
            UInt32 size = 0;
            std::uint8_t data[64];
            EXPECT_FALSE(table.HasProperty(hosted_.driver, object, 0, &unknown));
            EXPECT_EQ(table.IsPropertySettable(hosted_.driver, object, 0, &unknown, &settable),
                      kAudioHardwareUnknownPropertyError);
            EXPECT_EQ(
                table.GetPropertyDataSize(hosted_.driver, object, 0, &unknown, 0, nullptr, &size),
                kAudioHardwareUnknownPropertyError);
            EXPECT_EQ(table.GetPropertyData(hosted_.driver, object, 0, &unknown, 0, nullptr,
                                            sizeof data, &size, data),
                      kAudioHardwareUnknownPropertyError);
            EXPECT_EQ(
                table.SetPropertyData(hosted_.driver, object, 0, &unknown, 0, nullptr, 4, data),
                kAudioHardwareUnknownPropertyError);
        }
    });
}

TEST_F(VeltranoProperties, HasSettableSizeAndDataMatchTheContract) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        auto& table = hosted_.table();
        for (const Row& row : contract()) {
            for (AudioObjectPropertyScope scope : {kGlobal, kInput, kOutput}) {
                const AudioObjectPropertyAddress address{row.selector, scope, 0};
                // An unscoped property is there in all three scopes. A scoped one such as 'dflt'
                // is false in the global scope and true for input and output.
                EXPECT_EQ(table.HasProperty(hosted_.driver, row.object, 0, &address),
                          !row.scoped || scope != kGlobal)
                    << name_of(row) << " in " << audio_server_host::four_char_text(scope);
                // Starts as the opposite of the expected answer, so a call that succeeds without
                // writing it fails the check. The status must be 0 in the global scope too, even
                // for scoped properties.
                Boolean settable = !row.settable;
                EXPECT_EQ(
                    table.IsPropertySettable(hosted_.driver, row.object, 0, &address, &settable), 0)
                    << name_of(row);
                EXPECT_EQ(settable, row.settable) << name_of(row);
            }
            // No row has this size, so the value must come from the driver.
            UInt32 size = 0xDEAD;
            EXPECT_EQ(hosted_.size(row.object, row.selector, &size, row.scoped ? kOutput : kGlobal),
                      0)
                << name_of(row);
            EXPECT_EQ(size, row.size) << name_of(row);
            check_data(hosted_, row);
        }
    });
}

TEST_F(VeltranoProperties, FixedSizeValuesNeedTheirRoom) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        for (const Row& row : contract()) {
            // Lists are cut to the room and not refused, which the next test covers, and the
            // Elsewhere rows need more than a plain read.
            if (std::holds_alternative<Ids>(row.data) ||
                std::holds_alternative<Elsewhere>(row.data))
                continue;
            // Taken from the data and not from row.size. 'nsr#' writes 16 bytes, so 15 must fail,
            // whereas one less than its reported 96 would still hold the single range.
            const UInt32 needed = check_data(hosted_, row);
            std::vector<std::uint8_t> room(needed, 0);
            UInt32 written = 0;
            EXPECT_EQ(hosted_.get(row.object, row.selector, needed - 1, &written, room.data(),
                                  row.scoped ? kOutput : kGlobal),
                      kAudioHardwareBadPropertySizeError)
                << name_of(row) << " with " << needed - 1 << " bytes";
        }
        // The box's device list is the one list that wants its room.
        AudioObjectID id = 0;
        UInt32 written = 0;
        // Three bytes cannot hold one 4-byte ID. The plug-in's box list succeeds with the same
        // room and returns nothing, so the two lists must not be made to share one rule.
        EXPECT_EQ(hosted_.get(kBox, code("bdv#"), 3, &written, &id),
                  kAudioHardwareBadPropertySizeError);
    });
}

TEST_F(VeltranoProperties, ListsAreCutToTheRoomAndFollowTheScope) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        // Eight bytes hold two IDs, so the first two of the four controls come back and the call
        // still succeeds.
        EXPECT_EQ(hosted_.ids(kDevice, code("ctrl"), 8), (std::vector<AudioObjectID>{5, 6}));
        EXPECT_EQ(hosted_.ids(kDevice, code("ownd"), 32),
                  (std::vector<AudioObjectID>{4, 5, 6, 7, 8, 9}));
        // Each direction owns its stream, volume and mute: 4 to 6 for input, 7 to 9 for output.
        // The room is ample, so here the scope and not the room shortens the list.
        EXPECT_EQ(hosted_.ids(kDevice, code("ownd"), 64, kInput),
                  (std::vector<AudioObjectID>{4, 5, 6}));
        EXPECT_EQ(hosted_.ids(kDevice, code("ownd"), 64, kOutput),
                  (std::vector<AudioObjectID>{7, 8, 9}));
        EXPECT_EQ(hosted_.ids(kDevice, code("ownd"), 8, kOutput),
                  (std::vector<AudioObjectID>{7, 8}));
        EXPECT_EQ(hosted_.ids(kDevice, code("stm#"), 64, kInput), (std::vector<AudioObjectID>{4}));
        EXPECT_EQ(hosted_.ids(kDevice, code("stm#"), 64, kOutput), (std::vector<AudioObjectID>{7}));
        // The wildcard scope gives both streams, as the global scope does in the contract.
        EXPECT_EQ(hosted_.ids(kDevice, code("stm#"), 64, kAudioObjectPropertyScopeWildcard),
                  (std::vector<AudioObjectID>{4, 7}));
        // Less room than one ID is no error for these lists: nothing is written and the status is
        // 0, which ids() checks.
        EXPECT_EQ(hosted_.ids(kDevice, code("akin"), 3), (std::vector<AudioObjectID>{}));
        EXPECT_EQ(hosted_.ids(kPlugIn, code("box#"), 3), (std::vector<AudioObjectID>{}));
        // The full list is {3, 2}, yet with room for one ID the box comes back and not the device.
        // The shortened list is thus not simply the start of the full one.
        EXPECT_EQ(hosted_.ids(kPlugIn, code("ownd"), 4), (std::vector<AudioObjectID>{2}));
        EXPECT_EQ(hosted_.ids(kPlugIn, code("dev#"), 0), (std::vector<AudioObjectID>{}));
        // A scope the device has no objects in: nothing, of size 0.
        UInt32 size = 1;
        for (UInt32 selector : {code("ownd"), code("stm#")}) {
            EXPECT_EQ(hosted_.size(kDevice, selector, &size, code("ptru")), 0);
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(hosted_.ids(kDevice, selector, 64, code("ptru")),
                      (std::vector<AudioObjectID>{}));
        }
        EXPECT_EQ(hosted_.size(kDevice, code("ownd"), &size, kInput), 0);
        // 16 bytes would hold four IDs, while the input scope lists three above. A caller must go
        // by the size written and not by this one.
        EXPECT_EQ(size, 16u);
        EXPECT_EQ(hosted_.size(kDevice, code("stm#"), &size, kOutput), 0);
        EXPECT_EQ(size, 4u);
    });
}

TEST_F(VeltranoProperties, UidTranslationsWantOneStringReferenceAsQualifier) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        // Made at run time, so its pointer differs from any string in the driver and a match has
        // to come from the contents.
        CFStringRef ours =
            CFStringCreateWithCString(nullptr, "VeltranoAudio2ch_UID", kCFStringEncodingUTF8);
        // Differs from the device's UID in letter case alone, which must be enough to find
        // nothing.
        CFStringRef other = CFSTR("VeltranoAudio2ch_uid");
        const SInt32 one = 1;
        // A valid Core Foundation object of another type: the driver must look at the type before
        // treating the qualifier as a string.
        CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &one);
        struct Case {
            UInt32 selector;
            const void* qualifier;
            UInt32 qualifier_size;
            UInt32 room;
            OSStatus status;
            AudioObjectID answer;
        };
        // The qualifier is the address of the reference, 8 bytes, and not the string itself. The
        // first four cases succeed, and an unmatched string or the number gives object 0. The
        // other three have a qualifier size of 4, a null qualifier and a room of 3, and all are
        // reported as size errors.
        for (const Case& c :
             {Case{code("uidb"), &ours, 8, 4, 0, 2}, Case{code("uidd"), &ours, 8, 4, 0, 3},
              Case{code("uidd"), &other, 8, 4, 0, 0}, Case{code("uidb"), &number, 8, 4, 0, 0},
              Case{code("uidd"), &ours, 4, 4, kAudioHardwareBadPropertySizeError, 99},
              Case{code("uidd"), nullptr, 8, 4, kAudioHardwareBadPropertySizeError, 99},
              Case{code("uidb"), &ours, 8, 3, kAudioHardwareBadPropertySizeError, 99}}) {
            // 0 is a genuine answer meaning no object, so 99 marks an answer the driver did not
            // write. The refused cases expect it unchanged.
            AudioObjectID answer = 99;
            UInt32 written = 0;
            EXPECT_EQ(hosted_.get(kPlugIn, c.selector, c.room, &written, &answer, kGlobal,
                                  c.qualifier_size, c.qualifier),
                      c.status)
                << audio_server_host::four_char_text(c.selector);
            EXPECT_EQ(answer, c.answer);
        }
        // Both objects were created here and are released here; the CFSTR constant is not.
        CFRelease(number);
        CFRelease(ours);
    });
}

TEST_F(VeltranoProperties, BadObjectsPointersAndDriversAreRefused) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        auto& table = hosted_.table();
        const AudioServerPlugInDriverRef driver = hosted_.driver;
        int stranger = 0;
        const auto wrong = reinterpret_cast<AudioServerPlugInDriverRef>(&stranger);
        Boolean settable = false;
        UInt32 size = 0;
        UInt32 data = 0;
        // Zero, the first ID after the last object, 9, and the largest UInt32.
        for (AudioObjectID object : {0u, 10u, 0xFFFFFFFFu}) {
            EXPECT_FALSE(table.HasProperty(driver, object, 0, &kAnyAddress));
            EXPECT_EQ(table.IsPropertySettable(driver, object, 0, &kAnyAddress, &settable),
                      kAudioHardwareBadObjectError);
            EXPECT_EQ(table.GetPropertyDataSize(driver, object, 0, &kAnyAddress, 0, nullptr, &size),
                      kAudioHardwareBadObjectError);
            EXPECT_EQ(
                table.GetPropertyData(driver, object, 0, &kAnyAddress, 0, nullptr, 4, &size, &data),
                kAudioHardwareBadObjectError);
            EXPECT_EQ(table.SetPropertyData(driver, object, 0, &kAnyAddress, 0, nullptr, 4, &data),
                      kAudioHardwareBadObjectError);
        }
        // HasProperty returns a Boolean and has no status to give, so a null address is simply
        // answered with false.
        EXPECT_FALSE(table.HasProperty(driver, kDevice, 0, nullptr));
        EXPECT_EQ(table.IsPropertySettable(driver, kDevice, 0, nullptr, &settable),
                  kAudioHardwareIllegalOperationError);
        // From here one pointer at a time is null while the driver and object are valid, so each
        // refusal has a single cause.
        EXPECT_EQ(table.IsPropertySettable(driver, kDevice, 0, &kAnyAddress, nullptr),
                  kAudioHardwareIllegalOperationError);
        EXPECT_EQ(table.GetPropertyDataSize(driver, kDevice, 0, nullptr, 0, nullptr, &size),
                  kAudioHardwareIllegalOperationError);
        EXPECT_EQ(table.GetPropertyDataSize(driver, kDevice, 0, &kAnyAddress, 0, nullptr, nullptr),
                  kAudioHardwareIllegalOperationError);
        EXPECT_EQ(table.GetPropertyData(driver, kDevice, 0, nullptr, 0, nullptr, 4, &size, &data),
                  kAudioHardwareIllegalOperationError);
        EXPECT_EQ(
            table.GetPropertyData(driver, kDevice, 0, &kAnyAddress, 0, nullptr, 4, nullptr, &data),
            kAudioHardwareIllegalOperationError);
        EXPECT_EQ(
            table.GetPropertyData(driver, kDevice, 0, &kAnyAddress, 0, nullptr, 4, &size, nullptr),
            kAudioHardwareIllegalOperationError);
        EXPECT_EQ(table.SetPropertyData(driver, kDevice, 0, nullptr, 0, nullptr, 4, &data),
                  kAudioHardwareIllegalOperationError);
        // The nominal rate is settable and 8 is its exact size, so neither can be the reason for
        // the refusal; the null data is.
        const AudioObjectPropertyAddress rate{code("nsrt"), kGlobal, 0};
        EXPECT_EQ(table.SetPropertyData(driver, kDevice, 0, &rate, 0, nullptr, 8, nullptr),
                  kAudioHardwareIllegalOperationError);

        // The object and address are good again and just the driver is foreign, which must be
        // reported as a bad object by the calls that return a status.
        EXPECT_FALSE(table.HasProperty(wrong, kDevice, 0, &kAnyAddress));
        EXPECT_EQ(table.IsPropertySettable(wrong, kDevice, 0, &kAnyAddress, &settable),
                  kAudioHardwareBadObjectError);
        EXPECT_EQ(table.GetPropertyDataSize(wrong, kDevice, 0, &kAnyAddress, 0, nullptr, &size),
                  kAudioHardwareBadObjectError);
        EXPECT_EQ(
            table.GetPropertyData(wrong, kDevice, 0, &kAnyAddress, 0, nullptr, 4, &size, &data),
            kAudioHardwareBadObjectError);
        EXPECT_EQ(table.SetPropertyData(wrong, kDevice, 0, &rate, 0, nullptr, 8, &data),
                  kAudioHardwareBadObjectError);
    });
}

TEST_F(VeltranoProperties, OnlyTheSettablePropertiesCanBeSet) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        std::uint8_t value[64] = {};
        for (const Row& row : contract()) {
            if (row.settable) continue;
            const AudioObjectPropertyAddress address{row.selector, kGlobal, 0};
            // An empty list has size 0 and is sent as 4 bytes. The expected error is the unknown
            // property and not the size, so whether a property can be set must be decided before
            // its size is looked at.
            EXPECT_EQ(
                hosted_.table().SetPropertyData(hosted_.driver, row.object, 0, &address, 0, nullptr,
                                                std::max<UInt32>(row.size, 4), value),
                kAudioHardwareUnknownPropertyError)
                << name_of(row);
        }
        // Settable ones want their exact size.
        for (const Row& row : contract()) {
            if (!row.settable) continue;
            const AudioObjectPropertyAddress address{row.selector, kGlobal, 0};
            // One byte too many, 9 for the rate's 8. Because the size is refused, the zeros in
            // value never reach the driver's state and the order of the rows does not matter.
            EXPECT_EQ(hosted_.table().SetPropertyData(hosted_.driver, row.object, 0, &address, 0,
                                                      nullptr, row.size + 1, value),
                      kAudioHardwareBadPropertySizeError)
                << name_of(row);
        }
    });
}
