#pragma once
// A real playback for tests that need one running: the machine has no sound card, so the
// window's device manager gets the stand-in device and plays a long tone on it. Header-only,
// and included only by GUI tests that link the window.
#include "audio/AudioTrack.h"
#include "frame/PictavoBaseFrame.h"
#include "media/AudioOutput.h"
#include "support/AudioFixtures.h"
#include "support/PullingAudioDevice.h"

#include <string>

namespace pictavo_test {

/// Opens the stand-in device on the window's device manager (adding its type once).
inline bool UseStandInDevice(PictavoBaseFrame& frame)
{
    juce::AudioDeviceManager* manager = frame.Parts().Playback().DeviceManager();
    if (!manager) return false;
    bool added = false;
    for (const juce::AudioIODeviceType* type : manager->getAvailableDeviceTypes())
        added = added || type->getTypeName() == "Pulling";
    if (!added) AddPullingDeviceType(*manager);
    return audio_output::OpenOutputDevice(*manager, "Pulling", "Puller").empty();
}

/// Plays a ten-minute tone written at path on the stand-in device; true once it plays.
inline bool StartStandInPlayback(PictavoBaseFrame& frame, const std::string& path)
{
    if (!UseStandInDevice(frame) || !WriteWavTone(path, 600, 8000)) return false;
    AudioTrack tone;
    tone.filePath = path;
    tone.fileName = "tone.wav";
    tone.title = "tone";
    tone.duration = 600;
    frame.Parts().Playback().Play({tone}, 0);
    return frame.Parts().Playback().Playing();
}

} // namespace pictavo_test
