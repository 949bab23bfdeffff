#pragma once
// A stand-in output device for playback tests: this machine has no sound card, so a
// device that pulls audio from its callback on its own thread, without waiting for
// hardware, lets songs really play through the device manager.
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace pictavo_test {

/// An output device whose callback runs on its own thread without waiting for a sound
/// card, a few times faster than real time.
class PullingDevice : public juce::AudioIODevice {
public:
    PullingDevice() : juce::AudioIODevice("Puller", "Pulling") {}
    ~PullingDevice() override { close(); }
    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {512}; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        open_ = true;
        return {};
    }
    void close() override
    {
        stop();
        open_ = false;
    }
    bool isOpen() override { return open_; }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        stop();
        if (!callback) return;
        callback->audioDeviceAboutToStart(this);
        running_ = true;
        thread_ = std::thread([this, callback] {
            std::vector<float> left(512), right(512);
            float* outs[2] = {left.data(), right.data()};
            while (running_) {
                callback->audioDeviceIOCallbackWithContext(nullptr, 0, outs, 2, 512, {});
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    void stop() override
    {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    bool isPlaying() override { return running_; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 44100.0; }
    int getCurrentBitDepth() override { return 16; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    bool open_ = false;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

/// The device type that offers the "Puller" device.
class PullingType : public juce::AudioIODeviceType {
public:
    PullingType() : juce::AudioIODeviceType("Pulling") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputs) const override
    {
        return wantInputs ? juce::StringArray() : juce::StringArray("Puller");
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* d, bool asInput) const override
    {
        return d && !asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& name, const juce::String&) override
    {
        return name == "Puller" ? new PullingDevice() : nullptr;
    }
};

/// Adds the "Pulling" type to manager; open it as ("Pulling", "Puller").
inline void AddPullingDeviceType(juce::AudioDeviceManager& manager)
{
    manager.addAudioDeviceType(std::make_unique<PullingType>());
}

} // namespace pictavo_test
