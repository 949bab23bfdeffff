// The audio output device of the audio page: opening the saved device (or the first one)
// at start-up, the device choice's entries and switching to another device. A machine
// without a sound card keeps a usable window and says why in app.log only.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "media/AudioOutput.h"
#include "threads/BaseWorkerThread.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <wx/combobox.h>
#include <wx/gauge.h>

void PictavoBaseFrame::InitAudioDevices()
{
    if (!audioDeviceManager) audioDeviceManager = audio_output::CreateDeviceManager().release();
    audio.audioDevices = audio_output::ListOutputDevices(*audioDeviceManager);
    FillAudioDeviceChoice();

    std::string failure;
    if (!Prefs().audioDeviceType.empty() && !Prefs().audioDeviceName.empty()) {
        failure = SetAudioDevice(Prefs().audioDeviceType, Prefs().audioDeviceName, false);
        // The saved entry is shown even when it could not be opened; the status bar says why.
        if (m_audioDeviceCombo) {
            std::vector<std::string> entries;
            for (const auto& [type, device] : audio.audioDevices)
                entries.push_back(audio_output::DeviceEntryText(type, device));
            const int index = audio_output::FindDeviceEntry(
                entries, audio_output::DeviceEntryText(Prefs().audioDeviceType, Prefs().audioDeviceName));
            if (index >= 0 && static_cast<unsigned>(index) < m_audioDeviceCombo->GetCount())
                m_audioDeviceCombo->SetSelection(index);
        }
    } else if (audio.audioDevices.empty()) {
        failure = audio_output::OpenDefaultOutputDevice(*audioDeviceManager);
    } else {
        failure = SetAudioDevice(audio.audioDevices.front().first, audio.audioDevices.front().second, true);
        if (m_audioDeviceCombo && m_audioDeviceCombo->GetCount() > 0) m_audioDeviceCombo->SetSelection(0);
    }

    // Machines without a sound card are normal: the window stays usable without
    // playback, and the reason goes to app.log only.
    if (!audio_output::HasOpenDevice(*audioDeviceManager)) {
        if (failure.empty()) failure = "no output device found";
        LoggerUtils::LogWarning("No audio output device opened; playback is unavailable: " + failure);
    }
}

void PictavoBaseFrame::FillAudioDeviceChoice()
{
    if (!m_audioDeviceCombo) return;
    m_audioDeviceCombo->Clear();
    for (const auto& [type, device] : audio.audioDevices)
        m_audioDeviceCombo->Append(wxString::FromUTF8(audio_output::DeviceEntryText(type, device)));
}

std::string PictavoBaseFrame::SetAudioDevice(const std::string& type, const std::string& device, bool persist)
{
    if (!audioDeviceManager) return "no audio device manager";
    StopPlayback(false);
    const std::string error = audio_output::OpenOutputDevice(*audioDeviceManager, type, device);
    if (!error.empty()) {
        SetStatusText(wxString::Format(_("Audio device error: %s"), wxString::FromUTF8(error)), 0);
        return error;
    }
    // The device opened at start is the one stored already.
    if (persist) PrefsSession().SetAudioDevice(type, device);
    SetStatusText(
        wxString::Format(_("Audio device: %s | %s"), wxString::FromUTF8(type), wxString::FromUTF8(device)),
        0);
    return std::string();
}

// Enter in the search field needs no reaction; the event goes no further.
void PictavoBaseFrame::OnAudioSearchTextEnter(wxCommandEvent&) {}
