/*
 * Joins IO procedures to the clients of a plug-in host. Creating a procedure reserves a client
 * number at the host, starting it hands the host the Client object to call, and stopping and
 * destroying undo those two steps. On each cycle a Client keeps the input, runs the procedure when
 * output is wanted and reports the cycle's times through cycle_ran, from which current_time
 * extrapolates. One mutex guards the client list, the started flags and the clock values, and it
 * is released around calls into the host.
 */
#include "hosted_io.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "device_io.hpp"

namespace core_audio {

namespace {

constexpr UInt32 kHostedChannels = 2;

}  // namespace

// Turns the host's two callbacks per cycle into one procedure call. The host gets a reference to
// this object in start, so its address must stay fixed; clients_ therefore holds pointers rather
// than values.
class HostedIo::Client final : public audio_server_host::IoClient {
  public:
    Client(HostedIo& owner, AudioDeviceIOProc proc, void* client_data, UInt32 number)
        : owner_(owner), proc_(proc), client_data_(client_data), number_(number) {}

    void consume_input(const float* samples, UInt32 frames,
                       const AudioTimeStamp& input_time) override {
        // The samples are copied because the procedure reads them only later, in produce_output.
        // With 512 frames this stores 1024 interleaved floats.
        input_.assign(samples, samples + std::size_t{frames} * kHostedChannels);
        input_time_ = input_time;
    }
    void produce_output(float* samples, UInt32 frames, const AudioTimeStamp& output_time) override {
        AudioTimeStamp now = output_time;
        // The procedure's current sample time lies one buffer before its output time: output at
        // sample 1024 with 512 frames gives 512.
        now.mSampleTime = output_time.mSampleTime - frames;
        // Before any input has arrived input_ is empty, so the procedure sees a buffer of zero
        // bytes.
        AudioBufferList input{
            1,
            {{kHostedChannels, static_cast<UInt32>(input_.size() * sizeof(float)), input_.data()}}};
        AudioBufferList output{1, {{kHostedChannels, frames * kHostedChannels * 4, samples}}};
        proc_(owner_.device_, &now, &input, &input_time_, &output, &output_time, client_data_);
        owner_.cycle_ran(now.mSampleTime, now.mHostTime);
    }

    AudioDeviceIOProc proc() const { return proc_; }
    UInt32 number() const { return number_; }
    bool started = false;

  private:
    HostedIo& owner_;
    const AudioDeviceIOProc proc_;
    void* const client_data_;
    const UInt32 number_;
    std::vector<float> input_;
    AudioTimeStamp input_time_{};
};

HostedIo::HostedIo(audio_server_host::PlugInHost& host, AudioObjectID device,
                   AudioObjectID plugin_device)
    : host_(host), device_(device), plugin_device_(plugin_device) {}

// This runs before the members are destroyed, so the Client objects still exist while the host
// lets go of them.
HostedIo::~HostedIo() {
    for (const auto& client : clients_) host_.remove_client(plugin_device_, client->number());
}

HostedIo::Client* HostedIo::find(AudioDeviceIOProcID id) const {
    for (const auto& client : clients_)
        if (client->proc() == id) return client.get();
    return nullptr;
}

OSStatus HostedIo::create_proc(AudioDeviceIOProc proc, void* client_data, AudioDeviceIOProcID* id) {
    if (!proc || !id) return kAudioHardwareIllegalOperationError;
    std::unique_lock hold(lock_);
    // The procedure itself serves as the ID, so it can be registered only once per device, even
    // with different client data.
    if (find(proc)) return kAudioHardwareIllegalOperationError;
    // The host is called without this lock: its IO thread takes it in cycle_ran.
    hold.unlock();
    auto number = host_.add_client(plugin_device_, ::getpid(), "core-audio.io-proc");
    if (!number) return number.error();
    hold.lock();
    // Another thread may have registered the same procedure while the lock was released; the later
    // one gives its client number back to the host.
    if (find(proc)) {
        hold.unlock();
        host_.remove_client(plugin_device_, *number);
        return kAudioHardwareIllegalOperationError;
    }
    clients_.push_back(std::make_unique<Client>(*this, proc, client_data, *number));
    *id = proc;
    return kAudioHardwareNoError;
}

OSStatus HostedIo::destroy_proc(AudioDeviceIOProcID id) {
    std::unique_lock hold(lock_);
    Client* client = find(id);
    if (!client) return kAudioHardwareIllegalOperationError;
    const UInt32 number = client->number();
    auto owned =
        std::ranges::find_if(clients_, [&](const auto& each) { return each.get() == client; });
    // Ownership moves to a local so that the Client outlives the host call below, though find no
    // longer sees it.
    std::unique_ptr<Client> removed = std::move(*owned);
    clients_.erase(owned);
    hold.unlock();
    // Once the host has removed the client its IO thread calls it no more.
    return host_.remove_client(plugin_device_, number);
}

OSStatus HostedIo::start(AudioDeviceIOProcID id) {
    std::unique_lock hold(lock_);
    Client* client = find(id);
    if (!client) return kAudioHardwareIllegalOperationError;
    if (client->started) return kAudioHardwareNoError;
    hold.unlock();
    auto rate = host_.property<Float64>(plugin_device_, kAudioDevicePropertyNominalSampleRate);
    hold.lock();
    // The rate is read on each actual start; if the read fails, the previous value stays, at first
    // 48000.
    if (rate) nominal_rate_ = *rate;
    hold.unlock();
    const OSStatus status = host_.start_io(plugin_device_, client->number(), *client);
    hold.lock();
    if (status == 0) client->started = true;
    return status;
}

OSStatus HostedIo::stop(AudioDeviceIOProcID id) {
    std::unique_lock hold(lock_);
    Client* client = find(id);
    if (!client) return kAudioHardwareIllegalOperationError;
    if (!client->started) return kAudioHardwareNoError;
    // Cleared before the host is called, so running and current_time stop counting this client at
    // once, whatever the host then returns.
    client->started = false;
    hold.unlock();
    return host_.stop_io(plugin_device_, client->number());
}

bool HostedIo::running() const {
    std::lock_guard hold(lock_);
    return std::ranges::any_of(clients_, [](const auto& client) { return client->started; });
}

std::optional<AudioTimeStamp> HostedIo::current_time() const {
    std::lock_guard hold(lock_);
    if (!std::ranges::any_of(clients_, [](const auto& client) { return client->started; }))
        return std::nullopt;
    const std::int64_t now = host_time_now();
    AudioTimeStamp time{};
    // Until a first cycle has reported, the sample time is 0. Afterwards, a last cycle at sample
    // 48000 and 10,000,000 ns elapsed at 48000 Hz give 48480. The signed subtraction keeps a host
    // time ahead of now from wrapping; it yields a smaller sample time instead.
    time.mSampleTime =
        last_host_ == 0
            ? 0.0
            : std::floor(last_sample_ +
                         static_cast<double>(now - static_cast<std::int64_t>(last_host_)) *
                             nominal_rate_ / 1e9);
    time.mHostTime = static_cast<UInt64>(now);
    time.mRateScalar = 1.0;
    time.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid |
                  kAudioTimeStampRateScalarValid;
    return time;
}

void HostedIo::cycle_ran(Float64 sample_time, UInt64 host_time) {
    std::lock_guard hold(lock_);
    last_sample_ = sample_time;
    last_host_ = host_time;
}

}  // namespace core_audio
