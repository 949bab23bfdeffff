// The notebook's page change, which fills each page from what it shows, and the links the
// Settings page's controller reaches the rest of the window through.
#include "frame/PictavoBaseFrame.h"

#include "core/AppFolders.h"
#include "audio/AudioTrack.h"
#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/TreeNavigation.h"
#include "platform/Shell.h"
#include "show/ShowDurations.h"
#include "threads/BaseWorkerThread.h"

#include <algorithm>
#include <climits>
#include <wx/msgdlg.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

// Copies the stored settings into the controls of the page now showing. Pages 0 and 2 are handled,
// page 1 needs nothing from here, and without a notebook page 0 is assumed. Controls that do not
// exist are passed over.
void PictavoBaseFrame::RefreshPageFromSettings()
{
    // SetValue/SetPath/SetSelection raise no change events, so no handler runs.
    const Settings& settings = settings_->Current();
    const int page = m_notebook ? m_notebook->GetSelection() : 0;
    if (page == 0) {
        if (m_videoHoursSpin) m_videoHoursSpin->SetValue(settings.defaultVideoDurationHours);
        if (m_videoMinutesSpin) m_videoMinutesSpin->SetValue(settings.defaultVideoDurationMinutes);
        if (m_videoSecondsSpin) m_videoSecondsSpin->SetValue(settings.defaultVideoDurationSeconds);
        if (m_imagesNeededSpin) {
            // Worked out in 64 bits, so 1 hour, 2 minutes and 3 seconds give 3600 + 120 + 3 =
            // 3723. A sum above INT_MAX is cut to that limit before the cast, which could not hold
            // it.
            const long long seconds = settings.defaultVideoDurationHours * 3600LL +
                                      settings.defaultVideoDurationMinutes * 60LL +
                                      settings.defaultVideoDurationSeconds;
            // Rounded up like every other slide count, so the slides cover the duration.
            m_imagesNeededSpin->SetValue(ComputeImagesNeeded(
                static_cast<int>(std::min<long long>(seconds, INT_MAX)), settings.defaultImageDuration, 0.0));
        }
        if (m_defaultImageDurationSpin) m_defaultImageDurationSpin->SetValue(settings.defaultImageDuration);
    } else if (page == 2) {
        // The Settings page has its own controller, which fills the page itself.
        settings_->OnPageShown(ViewPage::Settings);
    }
}

// ---------------------------------------------------------------- helpers

namespace {

int Box(const wxString& message, const wxString& caption, long style)
{
    return wxMessageBox(message, caption, style);
}

} // namespace

// ---------------------------------------------------------------- page change

void PictavoBaseFrame::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    // The cast gives null when the event comes from another kind of book control; the page numbers
    // below would mean nothing there.
    auto* notebook = dynamic_cast<wxNotebook*>(event.GetEventObject());
    if (!notebook) {
        LoggerUtils::LogError("Failed to get the notebook from the event.");
        return;
    }
    const int page = event.GetSelection();
    if (page == 0) {
        // Written only when it differs, so a matching value is not set again on each visit to the
        // page.
        if (m_defaultImageDurationSpin &&
            m_defaultImageDurationSpin->GetValue() != settings_->Current().defaultImageDuration)
            m_defaultImageDurationSpin->SetValue(settings_->Current().defaultImageDuration);
        shows_->UpdateCalculatedDuration();
        image_->OnPageShown(ViewPage::Image);
    } else if (page == 1) {
        // Has to be a named object: it lives until the end of this branch and so spans the loading
        // and refreshing below. A temporary would be gone before the first call.
        const SharedLibraryRead oneRead(*audio_);
        audio_->EnsureAudioDataLoaded();
        audio_->PopulateGenreChoice();
        // The views are refreshed only when the genre choice, filled just above, exists and has
        // entries.
        if (m_genreCombo && m_genreCombo->GetCount() > 0) {
            audio_->RefreshAudioViews();
        } else {
            audio_->EnsureAudioDataLoaded();
        }
        // Runs on each visit to the page while the flag is set, so the reminder keeps coming back
        // until the trash is emptied.
        if (settings_->Current().hasAudioTrash) {
            if (m_emptyAudioTrashButton) {
                m_emptyAudioTrashButton->SetBackgroundColour(wxColour(255, 255, 0));
                m_emptyAudioTrashButton->Refresh();
            }
            Box(_("There are audio items in the trash.\nUse 'Empty Audio Trash' to remove them."),
                _("Audio Trash"), wxOK | wxICON_INFORMATION);
        }
    } else if (page == 2) {
        RefreshPageFromSettings();
    }
    // Lets other handlers of the page change, including the control's own, see the event too.
    event.Skip();
}

// ---------------------------------------------------------------- the Settings page's links

SettingsLinks PictavoBaseFrame::LinksForSettings()
{
    // The functions run later, when the settings controller calls them, and reach everything
    // through this frame. The frame must therefore outlive whoever holds the links.
    SettingsLinks links;
    links.databaseFolderActivity = [this] {
        DatabaseFolderActivity activity;
        activity.playing = playback_->Playing();
        // An active session counts as a scan even when no worker thread is alive at that moment.
        activity.scanRunning = scan_->Session().Active() || scan_->ScanWorkerRunning() ||
                               audioLibrary_->AudioScanRunning();
        activity.otherWorkRunning =
            audioLibrary_->CopyRunning() || settings_->UpdateCheckRunning() ||
            playback_->WorkerRunning() || workers.TrackedWorkerCount() > 0;
        return activity;
    };
    links.databaseFolderMoved = [this](bool moved) {
        // Whichever folder is in use now, the songs are read from it again (the export's
        // song names follow the store's revision by themselves).
        audio_->Browser().SetLibrary({});
        // After a failed move just the song list has been reset; the view, the available list and
        // the image page are left alone.
        if (!moved) return;
        audio_->Browser().ResetView(audio_->LastViewMode());
        audio_->ShowAvailableList(true);
        // The folder is read from the settings when the link is called, so the new one must be
        // stored by then.
        image_->DatabaseFolderMoved(settings_->Current().databaseFolder);
    };
    links.durationSettingsChanged = [this] { shows_->UpdateCalculatedDuration(); };
    // False while the window is still being constructed, so the controller can tell setup from
    // later use.
    links.windowBuilt = [this] { return !constructing; };
    // Belongs with fontsChanged: this one is called before the fonts change, the other one
    // afterwards to fit the window to its pages.
    links.fontsChanging = [this] {
        fit_->NoteFontsChanging();
    };
    links.fontsChanged = [this] { fit_->FitToPages(); };
    return links;
}
