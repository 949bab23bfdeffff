// "View Used Songs": how much of the library is used, and the viewer in which the user
// searches, removes and clears used songs. The record is saved once the viewer closes.
#include "frame/PictavoBaseFrame.h"

#include "audio/UsedSongsView.h"
#include "database/DatabaseManager.h"
#include "dialogs/UsedSongsDialog.h"
#include "frame/HandlerGuard.h"

#include <algorithm>

void PictavoBaseFrame::ShowUsedSongsStatus()
{
    std::size_t total = audio.browser.Library().size();
    try {
        if (db) {
            db->initAudioDB();
            total = db->getAllAudio().size(); // songs in the audio trash count too
        }
    } catch (const std::exception& e) {
        // An unreadable library is counted from what the page has loaded.
        LoggerUtils::LogWarning(std::string("OnViewUsedSongsButtonClick: ") + e.what());
        total = audio.browser.Library().size();
    }
    SetStatusText(wxString::FromUTF8(FormatUsedSongsStatus(audio.usedSongStore.Entries().size(), total)), 0);
}

void PictavoBaseFrame::OnViewUsedSongsButtonClick(wxCommandEvent&)
{
    RunGuardedHandler(this, "OnViewUsedSongsButtonClick", [&] {
        UsedSongsDialog dialog(this, audio.usedSongStore);
        ShowUsedSongsStatus();
        const wxSize frameSize = GetSize();
        dialog.SetSize(std::max(600, frameSize.x * 3 / 4), std::max(400, frameSize.y * 3 / 4));
        dialog.SetMinSize(wxSize(500, 300));
        dialog.CentreOnParent();
        const std::size_t before = audio.usedSongStore.Entries().size();
        dialog.ShowModal();
        SaveUsedSongs();
        // Marks removed in the viewer leave the list's "(Used)" texts and totals at once.
        if (audio.usedSongStore.Entries().size() != before && !audio.browser.NoGenre()) RefreshAudioViews();
        ShowUsedSongsStatus();
    });
}
