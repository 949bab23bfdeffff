// The notebook's page change, which fills each page from what it shows, the image page's
// work-folder button, and the links the Settings page's controller reaches the rest of the
// window through.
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

void PictavoBaseFrame::RefreshPageFromSettings()
{
    // SetValue/SetPath/SetSelection raise no change events, so no handler runs.
    const Settings& settings = Prefs();
    const int page = m_notebook ? m_notebook->GetSelection() : 0;
    if (page == 0) {
        if (m_videoHoursSpin) m_videoHoursSpin->SetValue(settings.defaultVideoDurationHours);
        if (m_videoMinutesSpin) m_videoMinutesSpin->SetValue(settings.defaultVideoDurationMinutes);
        if (m_videoSecondsSpin) m_videoSecondsSpin->SetValue(settings.defaultVideoDurationSeconds);
        if (m_imagesNeededSpin) {
            const long long seconds = settings.defaultVideoDurationHours * 3600LL +
                                      settings.defaultVideoDurationMinutes * 60LL +
                                      settings.defaultVideoDurationSeconds;
            // Rounded up like every other slide count, so the slides cover the duration.
            m_imagesNeededSpin->SetValue(ComputeImagesNeeded(
                static_cast<int>(std::min<long long>(seconds, INT_MAX)), settings.defaultImageDuration, 0.0));
        }
        if (m_defaultImageDurationSpin) m_defaultImageDurationSpin->SetValue(settings.defaultImageDuration);
    } else if (page == 2) {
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
    auto* notebook = dynamic_cast<wxNotebook*>(event.GetEventObject());
    if (!notebook) {
        LoggerUtils::LogError("Failed to get the notebook from the event.");
        return;
    }
    const int page = event.GetSelection();
    if (page == 0) {
        if (m_defaultImageDurationSpin &&
            m_defaultImageDurationSpin->GetValue() != Prefs().defaultImageDuration)
            m_defaultImageDurationSpin->SetValue(Prefs().defaultImageDuration);
        UpdateCalculatedDuration();
        // A running image or update scan writes into the active library: it stays active,
        // and its tree is not read until the scan has ended.
        const bool scanRunning = imageScanActive || WorkerSet::IsAlive(workers.imageScanThread);
        const std::optional<std::vector<std::string>> names =
            m_databaseChoice && m_databaseChoice->GetCount() > 0 ? Libraries().LibraryNames() : std::nullopt;
        if (names && !names->empty()) {
            // Without a registered library active, the first one becomes active.
            const bool listed =
                std::find(names->begin(), names->end(), Libraries().ActiveName()) != names->end();
            if (!listed && !scanRunning) {
                const SessionOutcome chosen = Libraries().Select(names->front());
                if (!chosen.ok)
                    LoggerUtils::LogError("Failed to re-set active database: " + chosen.message.text);
            }
            SyncLibrarySelector();
            const std::string& active = Libraries().ActiveName();
            const std::string scanLibrary = scanRunning ? active : std::string();
            if (m_imageTree && !active.empty()) {
                switch (TreeOnPageReturn(ImageTreeShows(), active, scanLibrary)) {
                case TreeOnReturn::Keep: break;
                case TreeOnReturn::Rebuild: PopulateImageTree(active); break;
                case TreeOnReturn::ShowScanning: ShowScanningTree(active); break;
                }
            }
        }
    } else if (page == 1) {
        const SharedLibraryRead oneRead(this);
        EnsureAudioDataLoaded();
        PopulateGenreChoice();
        if (m_genreCombo && m_genreCombo->GetCount() > 0) {
            RefreshAudioViews();
        } else {
            EnsureAudioDataLoaded();
        }
        if (Prefs().hasAudioTrash) {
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
    event.Skip();
}

// ---------------------------------------------------------------- image page

void PictavoBaseFrame::OnOpenImageWorkFolderClick(wxCommandEvent&)
{
    const std::string path = Prefs().imageDestinationFolder;
    std::error_code ec;
    if (path.empty() || !fs::exists(fs::u8path(path), ec)) {
        Box(_("The image destination folder does not exist or is not set."), _("Open Image Folder"),
            wxOK | wxICON_ERROR);
        return;
    }
    const auto failed = [path](const std::string& reason) {
        LoggerUtils::LogError("Failed to open the image destination folder: " + path + reason);
        Box(_("Failed to open the image destination folder."), _("Open Image Folder"), wxOK | wxICON_ERROR);
    };
    if (!IsExistingDirectory(path)) {
        failed(std::string());
        return;
    }
    // Success is said only once the opener has taken the folder.
    desktopOpener_.Open(path, [this, path, failed](const platform::OpenOutcome& outcome) {
        if (outcome.result != platform::OpenOutcome::Result::Opened) {
            failed(" | reason=" + platform::DescribeOpenFailure(outcome));
            return;
        }
        SetStatusText(wxString::Format(_("Opened image destination folder: %s"), wxString::FromUTF8(path)),
                      0);
    });
}

// ---------------------------------------------------------------- the Settings page's links

SettingsLinks PictavoBaseFrame::LinksForSettings()
{
    SettingsLinks links;
    links.databaseFolderActivity = [this] {
        DatabaseFolderActivity activity;
        activity.playing = Playback().Playing();
        activity.scanRunning = imageScanActive || WorkerSet::IsAlive(workers.imageScanThread) ||
                               WorkerSet::IsAlive(workers.audioScanThread);
        activity.otherWorkRunning =
            AudioLibrary().CopyRunning() || WorkerSet::IsAlive(workers.updateCheckThread) ||
            Playback().WorkerRunning() || workers.TrackedWorkerCount() > 0;
        return activity;
    };
    links.databaseFolderMoved = [this](bool moved) {
        // Whichever folder is in use now, the songs are read from it again (the export's
        // song names follow the store's revision by themselves).
        audio.browser.SetLibrary({});
        if (!moved) return;
        audio.browser.ResetView(lastAudioViewMode);
        ShowAvailableList(true);
        // The registry records the new folder; the active library stays active when it still
        // lists it, and the selector and the tree follow.
        const bool stillActive = Libraries().ReconcileAfterFolderMove(Prefs().databaseFolder);
        try {
            InitializeDatabaseSelection();
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("Failed to refill the library selector: ") + e.what());
        }
        SyncLibrarySelector();
        if (stillActive) {
            try {
                PopulateImageTree(Libraries().ActiveName());
            } catch (const std::exception& e) {
                LoggerUtils::LogError(std::string("Failed to re-select the active library: ") + e.what());
            }
        }
    };
    links.durationSettingsChanged = [this] { UpdateCalculatedDuration(); };
    links.windowBuilt = [this] { return !constructing; };
    links.fontsChanging = [this] {
        if (IsShown()) gtkMeasuredFont = GetFont();
    };
    links.fontsChanged = [this] { FitToPages(); };
    return links;
}
