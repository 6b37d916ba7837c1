// The bundle's one export, its factory, QueryInterface and the reference count.

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "dynamic_symbols.hpp"
#include "hosted_driver.hpp"

using namespace veltrano_test;

namespace {

// Exercises the loaded driver as a plug-in host would, checking what the binary exports, which
// types its factory accepts and how its function table counts references. Apart from the export
// check, which opens no host, each test runs in a fresh process and opens a HostedDriver first,
// because the later steps look up the image that the host has already loaded. The host's own
// reference is the starting point of the count arithmetic, so a test that adds or drops references
// has to start from 1. Calls with a foreign driver pointer go through the real table, so what is
// tested is the driver's comparison of the pointer it receives.
const std::string kExecutable = kBuiltBundle + "/Contents/MacOS/VeltranoAudio";

// The address in this process of a static of the loaded driver, from the executable's symbol
// table (`nm`) and the base it is loaded at: how the count is brought to its top without four
// thousand million AddRef calls.
void* driver_static(const char* name) {
    // RTLD_NOLOAD gives a handle only when the image is already in the process, so a HostedDriver
    // must be alive before this is called; otherwise the answer is null. The handle is an extra
    // reference, which dlclose drops without unloading the host's copy.
    void* library = ::dlopen(kExecutable.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    Dl_info info{};
    // The wanted static is not exported, so dlsym cannot find it by name. The exported factory is
    // looked up instead, and dladdr turns its address into the base the image is loaded at.
    const bool found = ::dladdr(::dlsym(library, "VeltranoAudio_Create"), &info) != 0;
    ::dlclose(library);
    if (!found) return nullptr;
    const std::string command = "nm --defined-only '" + kExecutable + "'";
    // The deleter closes the pipe on both ways out, including the return from inside the loop. A
    // failed popen leaves it null, and the loop is then skipped.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string address, kind, symbol;
        fields >> address >> kind >> symbol;
        // The name must match exactly as nm prints it. The address column is hexadecimal and
        // relative to the image: with a base of 0x7f0000000000, a line starting 0000000000004010
        // gives 0x7f0000004010.
        if (symbol == name)
            return static_cast<char*>(info.dli_fbase) + std::stoull(address, nullptr, 16);
    }
    return nullptr;
}

CFUUIDBytes uuid_bytes_of(CFUUIDRef uuid) { return CFUUIDGetUUIDBytes(uuid); }

}  // namespace

TEST(VeltranoDriverEntry, ExportsOnlyItsFactory) {
    EXPECT_EQ(test_support::defined_dynamic_symbols(kExecutable),
              std::set<std::string>{"VeltranoAudio_Create"});
}

TEST(VeltranoDriverEntry, TheFactoryAnswersOnlyThePlugInType) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        HostedDriver hosted(scratch / "storage");
        ASSERT_TRUE(hosted);
        void* library = ::dlopen(kExecutable.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        auto factory = reinterpret_cast<AudioServerPlugInFactoryFunction>(
            ::dlsym(library, "VeltranoAudio_Create"));
        ASSERT_NE(factory, nullptr);
        // The factory hands back the very pointer the host obtained, so there is one driver object
        // and not one for each call. A different type or a null one yields null.
        EXPECT_EQ(factory(nullptr, kAudioServerPlugInTypeUUID), hosted.driver);
        EXPECT_EQ(factory(nullptr, kAudioServerPlugInDriverInterfaceUUID), nullptr);
        EXPECT_EQ(factory(nullptr, nullptr), nullptr);
        ::dlclose(library);
    });
}

TEST(VeltranoDriverEntry, QueryInterfaceHandsOutTheDriverForItsTwoInterfaces) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        HostedDriver hosted(scratch / "storage");
        ASSERT_TRUE(hosted);
        auto& table = hosted.table();
        // The host's own QueryInterface counted one reference.
        EXPECT_EQ(table.AddRef(hosted.driver), 2u);
        struct Case {
            const char* name;
            CFUUIDRef uuid;
            HRESULT answer;
        };
        // A well-formed UUID that matches none of the driver's, so the refusal comes from the
        // comparison and not from bad input.
        CFUUIDRef other = CFUUIDGetConstantUUIDWithBytes(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                         12, 13, 14, 15, 16);
        // Mirrors the driver's count. It stands at 2 after the AddRef above, and each accepted
        // query adds one, so the loop ends at 4.
        ULONG count = 2;
        for (const Case& c : {Case{"IUnknown", IUnknownUUID, S_OK},
                              Case{"driver", kAudioServerPlugInDriverInterfaceUUID, S_OK},
                              Case{"plug-in type", kAudioServerPlugInTypeUUID, E_NOINTERFACE},
                              Case{"another", other, E_NOINTERFACE}}) {
            void* answer = nullptr;
            EXPECT_EQ(table.QueryInterface(hosted.driver, uuid_bytes_of(c.uuid), &answer), c.answer)
                << c.name;
            if (c.answer == S_OK) {
                EXPECT_EQ(answer, hosted.driver) << c.name;
                ++count;
            } else {
                EXPECT_EQ(answer, nullptr) << c.name;
            }
        }
        // Release answers the count after the drop, 4 - 1 = 3. A refused query that had still
        // counted a reference would show up here.
        EXPECT_EQ(table.Release(hosted.driver), count - 1);
        void* answer = nullptr;
        EXPECT_EQ(table.QueryInterface(hosted.driver, uuid_bytes_of(IUnknownUUID), nullptr),
                  kAudioHardwareIllegalOperationError);
        // A pointer that is neither null nor the driver, so a mere null check in the driver would
        // not pass this.
        int stranger = 0;
        EXPECT_EQ(table.QueryInterface(&stranger, uuid_bytes_of(IUnknownUUID), &answer),
                  kAudioHardwareBadObjectError);
        EXPECT_EQ(answer, nullptr);
    });
}

TEST(VeltranoDriverEntry, AddRefStopsAtTheTopAndReleaseAtZero) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        HostedDriver hosted(scratch / "storage");
        ASSERT_TRUE(hosted);
        auto& table = hosted.table();
        // The host holds the one reference. The first Release takes the count to 0, and the second
        // must stay there and not wrap to 0xFFFFFFFF. The AddRef after them restores the count to
        // 1.
        EXPECT_EQ(table.Release(hosted.driver), 0u);
        EXPECT_EQ(table.Release(hosted.driver), 0u);
        EXPECT_EQ(table.AddRef(hosted.driver), 1u);
        int stranger = 0;
        EXPECT_EQ(table.AddRef(&stranger), 0u);
        EXPECT_EQ(table.Release(&stranger), 0u);

        auto* count = static_cast<UInt32*>(driver_static("gPlugIn_RefCount"));
        ASSERT_NE(count, nullptr) << "the driver's symbol table names no gPlugIn_RefCount";
        // Confirms that the address found really is the count before anything is written through
        // it. The value 1 also shows that the calls with the stranger changed nothing.
        ASSERT_EQ(*count, 1u);
        *count = 0xFFFFFFFE;
        // From 0xFFFFFFFE one AddRef reaches the largest UInt32. The next must answer the same
        // value, since wrapping would give 0 and make a used driver look free. Release still
        // counts down from the top.
        EXPECT_EQ(table.AddRef(hosted.driver), 0xFFFFFFFFu);
        EXPECT_EQ(table.AddRef(hosted.driver), 0xFFFFFFFFu);
        EXPECT_EQ(table.Release(hosted.driver), 0xFFFFFFFEu);
    });
}

TEST(VeltranoDriverEntry, DevicesAreNeitherMadeNorDestroyedAndClientsAreTakenForTheDevice) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        HostedDriver hosted(scratch / "storage");
        ASSERT_TRUE(hosted);
        auto& table = hosted.table();
        AudioObjectID made = 0;
        EXPECT_EQ(table.CreateDevice(hosted.driver, nullptr, nullptr, &made),
                  kAudioHardwareUnsupportedOperationError);
        EXPECT_EQ(table.DestroyDevice(hosted.driver, kDevice),
                  kAudioHardwareUnsupportedOperationError);
        AudioServerPlugInClientInfo client{7, ::getpid(), true, nullptr};
        EXPECT_EQ(table.AddDeviceClient(hosted.driver, kDevice, &client), 0);
        EXPECT_EQ(table.RemoveDeviceClient(hosted.driver, kDevice, &client), 0);
        // The same client record was accepted for the device, so what is refused here is the box's
        // ID.
        EXPECT_EQ(table.AddDeviceClient(hosted.driver, kBox, &client),
                  kAudioHardwareBadObjectError);
        int stranger = 0;
        auto wrong = reinterpret_cast<AudioServerPlugInDriverRef>(&stranger);
        EXPECT_EQ(table.Initialize(wrong, nullptr), kAudioHardwareBadObjectError);
        EXPECT_EQ(table.Initialize(hosted.driver, nullptr), kAudioHardwareIllegalOperationError);
        EXPECT_EQ(table.AbortDeviceConfigurationChange(hosted.driver, kDevice, 96000, nullptr), 0);
        // The device is right and the rate is refused; the next call has the rate of the abort
        // above and the wrong object. Both give the same error.
        EXPECT_EQ(table.PerformDeviceConfigurationChange(hosted.driver, kDevice, 22050, nullptr),
                  kAudioHardwareBadObjectError);
        EXPECT_EQ(table.PerformDeviceConfigurationChange(hosted.driver, kBox, 96000, nullptr),
                  kAudioHardwareBadObjectError);
        // Neither the abort nor the refused changes have moved the rate from its starting value.
        EXPECT_EQ(hosted.value<Float64>(kDevice, kAudioDevicePropertyNominalSampleRate), 48000.0);
    });
}
