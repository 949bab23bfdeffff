#pragma once
// The output-device side of playback, kept apart from the window: the device
// manager with the JUCE set-up it relies on, the list of output devices, and
// opening one of them. Nothing here shows anything; failures come back as text.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace juce {
class AudioDeviceManager;
}

namespace audio_output {

/// (device type name, device name) of one output device.
using DeviceEntry = std::pair<std::string, std::string>;

/// A device manager with nothing opened yet. JUCE's message thread is set up
/// (on the calling thread) before the manager and shut down after it, so
/// deleting the manager is all its owner has to do.
std::unique_ptr<juce::AudioDeviceManager> CreateDeviceManager();

/// Every output device of every device type the manager knows, in the device
/// layer's order. Scans the manager's own device types, which it needs before
/// it can open any of them.
std::vector<DeviceEntry> ListOutputDevices(juce::AudioDeviceManager& manager);

/// Makes type current and opens device for output only (no inputs, the default
/// output channels). Returns "" when the device is open, else why not; never
/// throws, and nothing is left open after a failure.
std::string OpenOutputDevice(juce::AudioDeviceManager& manager, const std::string& type,
                             const std::string& device);

/// Opens the system's default output with two channels and no inputs. Returns
/// "" when a device is open, else why not; never throws.
std::string OpenDefaultOutputDevice(juce::AudioDeviceManager& manager);

/// True when the manager holds an open output device.
bool HasOpenDevice(juce::AudioDeviceManager& manager);

/// The text of one device combo entry: the type, " | " and the device name.
std::string DeviceEntryText(const std::string& type, const std::string& device);

/// Index of the entry equal to text without regard to letter case (ASCII letters; others
/// compare as they are); -1 when none.
int FindDeviceEntry(const std::vector<std::string>& entries, const std::string& text);

} // namespace audio_output
