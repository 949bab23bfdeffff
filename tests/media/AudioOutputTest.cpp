// Output devices without a window: listing, opening and failing politely on a
// machine without a sound card, the success path on a stand-in device type, the
// combo entry texts, and JUCE's message thread living exactly as long as managers.
#include "media/AudioOutput.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace audio_output;

// ---------------------------------------------------------------- a stand-in device layer

/// An output device that opens unless its name says otherwise.
class StandInDevice : public juce::AudioIODevice {
public:
    explicit StandInDevice(const juce::String& name) : juce::AudioIODevice(name, "Stand-in") {}
    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {512}; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        if (getName().contains("Broken")) return "stand-in refuses to open";
        open_ = true;
        outputs_ = outputs;
        return {};
    }
    void close() override { open_ = false; }
    bool isOpen() override { return open_; }
    void start(juce::AudioIODeviceCallback*) override { playing_ = true; }
    void stop() override { playing_ = false; }
    bool isPlaying() override { return playing_; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 16; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs_; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    bool open_ = false;
    bool playing_ = false;
    juce::BigInteger outputs_;
};

class StandInType : public juce::AudioIODeviceType {
public:
    explicit StandInType(juce::StringArray outputs) : juce::AudioIODeviceType("Stand-in"), outputs_(outputs)
    {
    }
    void scanForDevices() override { ++scans; }
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : outputs_;
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        return device && !asInput ? outputs_.indexOf(device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String&) override
    {
        return outputs_.contains(outputName) ? new StandInDevice(outputName) : nullptr;
    }
    int scans = 0;

private:
    juce::StringArray outputs_;
};

// ---------------------------------------------------------------- tests

TEST(AudioOutputTest, EntryTextsAndCaseBlindLookup)
{
    EXPECT_EQ(DeviceEntryText("ALSA", "Default ALSA Output"), "ALSA | Default ALSA Output");
    EXPECT_EQ(DeviceEntryText("", ""), " | ");

    const std::vector<std::string> entries = {"ALSA | Default ALSA Output",
                                              "ALSA HW | HDA Intel, ALC3246 Analog", "ALSA | Ünïcode Kärte"};
    struct Case {
        std::string text;
        int expected;
    } cases[] = {
        {"ALSA | Default ALSA Output", 0},
        {"alsa | default alsa output", 0},
        {"ALSA HW | hda intel, alc3246 analog", 1},
        {"alsa | Ünïcode Kärte", 2},         // letters beyond ASCII compare as they are
        {"ALSA | Default ALSA Output ", -1}, // no trimming: the text must match whole
        {"ALSA|Default ALSA Output", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindDeviceEntry(entries, c.text), c.expected) << c.text;
    EXPECT_EQ(FindDeviceEntry({}, "ALSA | x"), -1);
}

TEST(AudioOutputTest, TheSystemsDevicesListAndFailToOpenPolitely)
{
    auto manager = CreateDeviceManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(HasOpenDevice(*manager));

    // Whatever this machine has (here: no sound card, so usually nothing), every
    // entry names its type and device, and listing twice gives the same list.
    const std::vector<DeviceEntry> devices = ListOutputDevices(*manager);
    for (const auto& [type, name] : devices) {
        EXPECT_FALSE(type.empty());
        EXPECT_FALSE(name.empty());
    }
    EXPECT_EQ(ListOutputDevices(*manager), devices);

    // An unknown type or device is refused with a reason, and nothing stays open.
    EXPECT_EQ(OpenOutputDevice(*manager, "No Such Layer", "x"), "No such device type: No Such Layer");
    EXPECT_FALSE(HasOpenDevice(*manager));
    const juce::String firstType = manager->getAvailableDeviceTypes().isEmpty()
                                       ? juce::String()
                                       : manager->getAvailableDeviceTypes()[0]->getTypeName();
    if (firstType.isNotEmpty()) {
        const std::string error = OpenOutputDevice(*manager, firstType.toStdString(), "No Such Card 9");
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(HasOpenDevice(*manager));
    }

    // The default output: either it opens, or the reason comes back; never both,
    // never neither. Without any listed device it cannot open.
    const std::string defaultError = OpenDefaultOutputDevice(*manager);
    EXPECT_EQ(defaultError.empty(), HasOpenDevice(*manager)) << defaultError;
    if (devices.empty()) {
        EXPECT_FALSE(defaultError.empty());
    }

    // Each listed device: open means no error, error means nothing open.
    for (const auto& [type, name] : devices) {
        const std::string error = OpenOutputDevice(*manager, type, name);
        EXPECT_EQ(error.empty(), HasOpenDevice(*manager)) << type << " | " << name << ": " << error;
    }
}

TEST(AudioOutputTest, OpensAStandInDeviceForOutputOnly)
{
    auto manager = CreateDeviceManager();
    auto* standIn = new StandInType({"Speakers", "Broken Jack"});
    manager->addAudioDeviceType(std::unique_ptr<juce::AudioIODeviceType>(standIn));

    const std::vector<DeviceEntry> devices = ListOutputDevices(*manager);
    EXPECT_EQ(devices, (std::vector<DeviceEntry>{{"Stand-in", "Speakers"}, {"Stand-in", "Broken Jack"}}));
    EXPECT_GE(standIn->scans, 1);

    EXPECT_EQ(OpenOutputDevice(*manager, "Stand-in", "Speakers"), "");
    ASSERT_TRUE(HasOpenDevice(*manager));
    juce::AudioIODevice* open = manager->getCurrentAudioDevice();
    EXPECT_EQ(open->getName(), "Speakers");
    EXPECT_EQ(open->getActiveOutputChannels().countNumberOfSetBits(), 2);
    EXPECT_EQ(open->getActiveInputChannels().countNumberOfSetBits(), 0);
    EXPECT_EQ(manager->getCurrentAudioDeviceType(), "Stand-in");

    // A device of the type that refuses, or that the type does not list: the
    // reason comes back and the previous device is closed, not kept half-open.
    EXPECT_EQ(OpenOutputDevice(*manager, "Stand-in", "Broken Jack"), "stand-in refuses to open");
    EXPECT_FALSE(HasOpenDevice(*manager));
    EXPECT_EQ(OpenOutputDevice(*manager, "Stand-in", "Headphones"), "No such device: Headphones");
    EXPECT_FALSE(HasOpenDevice(*manager));

    // Opening again after failures works.
    EXPECT_EQ(OpenOutputDevice(*manager, "Stand-in", "Speakers"), "");
    EXPECT_TRUE(HasOpenDevice(*manager));
}

TEST(AudioOutputTest, JuceMessageThreadLivesAsLongAsTheManagers)
{
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    {
        auto first = CreateDeviceManager();
        ASSERT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
        EXPECT_TRUE(juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread());
        auto second = CreateDeviceManager();
        first.reset();
        // A change notification of the remaining manager still has a queue to go to.
        EXPECT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
        ListOutputDevices(*second);
        OpenDefaultOutputDevice(*second);
    }
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    // A later window sets it up again.
    auto again = CreateDeviceManager();
    EXPECT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    again.reset();
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
}

} // namespace
