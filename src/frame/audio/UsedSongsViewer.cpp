// "View Used Songs": how much of the library is used, and the viewer in which the user
// searches, removes and clears used songs. The record is saved once the viewer closes.
#include "frame/audio/UsedSongsController.h"

#include "audio/UsedSongsView.h"
#include "database/DatabaseManager.h"
#include "dialogs/UsedSongsDialog.h"
#include "frame/HandlerGuard.h"

#include <algorithm>

void UsedSongsController::ShowUsedSongsStatus()
{
    std::size_t total = links_.loadedLibrary().size();
    try {
        if (db_) {
            db_->initAudioDB();
            total = db_->getAllAudio().size(); // songs in the audio trash count too
        }
    } catch (const std::exception& e) {
        // An unreadable library is counted from what the page has loaded.
        LoggerUtils::LogWarning(std::string("OnViewUsedSongsButtonClick: ") + e.what());
        total = links_.loadedLibrary().size();
    }
    view_.SetStatusText(wxString::FromUTF8(FormatUsedSongsStatus(store_.Entries().size(), total)), 0);
}

void UsedSongsController::OnViewUsedSongsButtonClick(wxCommandEvent&)
{
    RunGuardedHandler(&view_, "OnViewUsedSongsButtonClick", [&] {
        UsedSongsDialog dialog(&view_, store_);
        ShowUsedSongsStatus();
        const wxSize frameSize = view_.GetSize();
        dialog.SetSize(std::max(600, frameSize.x * 3 / 4), std::max(400, frameSize.y * 3 / 4));
        dialog.SetMinSize(wxSize(500, 300));
        dialog.CentreOnParent();
        const std::size_t before = store_.Entries().size();
        dialog.ShowModal();
        SaveUsedSongs();
        // Marks removed in the viewer leave the list's "(Used)" texts and totals at once.
        if (store_.Entries().size() != before && !links_.noGenre()) links_.refreshViews();
        ShowUsedSongsStatus();
    });
}
