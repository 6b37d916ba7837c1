#pragma once
// Audio capture devices: the CoreAudio stand-in's devices that have input channels, each with
// its 'uid ' as unique id and its 'name' as localized name, and the input that records one of
// them on its IO thread.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "av_capture/capture_input.hpp"

namespace av_capture {

class CaptureDevice {
  public:
    // Audio: the HAL's input devices in its order; video: none (screens are inputs of their own).
    static std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(MediaType type);
    static std::shared_ptr<CaptureDevice> deviceWithUniqueID(const std::string& uniqueID);

    CaptureDevice(std::uint32_t objectID, std::string uniqueID, std::string localizedName)
        : objectID_(objectID),
          uniqueID_(std::move(uniqueID)),
          localizedName_(std::move(localizedName)) {}
    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    bool hasMediaType(MediaType type) const { return type == MediaType::audio; }
    std::uint32_t audioObjectID() const { return objectID_; }
    std::string description() const;

  private:
    std::uint32_t objectID_;
    std::string uniqueID_;
    std::string localizedName_;
};

class CaptureDeviceInput : public CaptureInput {
  public:
    // Fails (with the HAL's status in the text) when the device has no input format.
    static std::expected<std::shared_ptr<CaptureDeviceInput>, std::string> create(
        const std::shared_ptr<CaptureDevice>& device);
    ~CaptureDeviceInput() override;

    const std::shared_ptr<CaptureDevice>& device() const { return device_; }
    double sampleRate() const { return sampleRate_; }
    std::uint32_t channels() const { return channels_; }
    MediaType mediaType() const override { return MediaType::audio; }
    std::string description() const override;
    // The stand-in's devices stay while the process runs: the input never fails.
    void startDelivering(SampleSink sink, InputFailure failed) override;
    void stopDelivering() override;

  private:
    CaptureDeviceInput(std::shared_ptr<CaptureDevice> device, double rate, std::uint32_t channels);
    struct Delivery;

    std::shared_ptr<CaptureDevice> device_;
    double sampleRate_;
    std::uint32_t channels_;
    std::unique_ptr<Delivery> delivery_;
};

}  // namespace av_capture
