#include "media/AudioOutput.h"

#include "core/TextUtil.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <exception>

namespace audio_output {

namespace {

// Change notifications of the device manager go through JUCE's message queue,
// which must exist on the user-interface thread. The program runs the toolkit's
// own loop, so the queue is only set up, never run: nothing waits on it.
struct JuceMessageThread {
    juce::ScopedJuceInitialiser_GUI juceMessages;
};

// Bases are built in declaration order and destroyed in reverse, so JUCE's
// message thread outlives the manager, its destructor included; the last
// manager to go takes JUCE's singletons with it and leaves nothing behind.
class OwnedDeviceManager : private JuceMessageThread, public juce::AudioDeviceManager {};

juce::String FromUtf8(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace

std::unique_ptr<juce::AudioDeviceManager> CreateDeviceManager()
{
    return std::make_unique<OwnedDeviceManager>();
}

std::vector<DeviceEntry> ListOutputDevices(juce::AudioDeviceManager& manager)
{
    std::vector<DeviceEntry> devices;
    try {
        // The manager's own types: a type list made apart from it would leave the
        // manager without types, and a device of it could not be made current.
        for (juce::AudioIODeviceType* type : manager.getAvailableDeviceTypes()) {
            if (!type) continue;
            type->scanForDevices();
            const std::string typeName = type->getTypeName().toStdString();
            for (const juce::String& name : type->getDeviceNames(false))
                devices.emplace_back(typeName, name.toStdString());
        }
    } catch (const std::exception&) {
        // A device layer that fails to list offers no devices.
    }
    return devices;
}

bool HasOpenDevice(juce::AudioDeviceManager& manager)
{
    juce::AudioIODevice* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen();
}

std::string OpenOutputDevice(juce::AudioDeviceManager& manager, const std::string& type,
                             const std::string& device)
{
    try {
        const juce::String typeName = FromUtf8(type);
        bool typeKnown = false;
        // Creates and scans the manager's device types when nothing has yet.
        for (juce::AudioIODeviceType* candidate : manager.getAvailableDeviceTypes())
            typeKnown = typeKnown || (candidate && candidate->getTypeName() == typeName);
        // The manager would otherwise "open" the device on whatever type is current
        // and report success with nothing open.
        if (!typeKnown) return "No such device type: " + type;

        manager.setCurrentAudioDeviceType(typeName, true);
        juce::AudioDeviceManager::AudioDeviceSetup setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = FromUtf8(device);
        setup.inputDeviceName = juce::String();
        setup.useDefaultInputChannels = false;
        setup.useDefaultOutputChannels = true;
        const juce::String error = manager.setAudioDeviceSetup(setup, true);
        if (error.isNotEmpty()) {
            manager.closeAudioDevice();
            return error.toStdString();
        }
        if (!HasOpenDevice(manager)) {
            manager.closeAudioDevice();
            return "No such device: " + device;
        }
        return std::string();
    } catch (const std::exception& e) {
        manager.closeAudioDevice();
        return std::string("Audio device layer failed: ") + e.what();
    }
}

std::string OpenDefaultOutputDevice(juce::AudioDeviceManager& manager)
{
    try {
        const juce::String error = manager.initialise(0, 2, nullptr, true, juce::String(), nullptr);
        if (error.isNotEmpty()) return error.toStdString();
        if (!HasOpenDevice(manager)) return "No audio output device is available.";
        return std::string();
    } catch (const std::exception& e) {
        return std::string("Audio device layer failed: ") + e.what();
    }
}

std::string DeviceEntryText(const std::string& type, const std::string& device)
{
    return type + " | " + device;
}

int FindDeviceEntry(const std::vector<std::string>& entries, const std::string& text)
{
    // ASCII folding only: the result must not depend on the process locale.
    for (size_t i = 0; i < entries.size(); ++i)
        if (EqualsIgnoringAsciiCase(entries[i], text)) return static_cast<int>(i);
    return -1;
}

} // namespace audio_output
