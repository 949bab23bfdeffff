// The Audio Management and Settings pages, which a start does not show, are built after the
// window has opened (LatePageBuilder). Everything the constructor does for the image page is
// done for them here, once they exist: the window's parts and its page controllers' late parts.
#include "frame/PictavoBaseFrame.h"

#include "threads/BaseWorkerThread.h"

void PictavoBaseFrame::AddLateFinishingParts(std::vector<std::function<void()>>& parts)
{
    settings_->AddLateParts(ViewPage::Settings, parts);
    parts.push_back([this] {
        // The Settings page's controls take part in the busy state like the image page's.
        if (scan_->ScanWorkerRunning()) m_defaultImageDurationSpin->Disable();
    });
    // The pages' own colours, a page at a time: GTK restyles what they touch before the
    // next part. Their controls took the labels' font from their page when they were made.
    for (wxWindow* page : {static_cast<wxWindow*>(m_audioPanel), static_cast<wxWindow*>(m_settingsPanel)})
        parts.push_back([this, page] {
            settings_->ApplyLabelColors(page);
            settings_->ApplyBackgroundColors(page);
        });
    parts.push_back([this] {
        // The lists keep the toolkit's font unless a font of their own is set.
        const wxFont toolkitFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        if (m_audioPanel->GetFont() != toolkitFont) {
            m_availableAudioList->SetFont(toolkitFont);
            m_generatedAudioList->SetFont(toolkitFont);
        }
        settings_->ApplyListFonts();
        settings_->ApplyListColors();
        if (settings_->Current().hasAudioTrash) {
            m_emptyAudioTrashButton->SetBackgroundColour(wxColour(255, 255, 0));
            m_emptyAudioTrashButton->Refresh();
        }
    });
    parts.push_back([this] {
        // A list being prepared brings its genre box with it.
        if (!audio_->SongListPending()) audio_->PopulateGenreChoice();
        audio_->UpdateNoGenreButton();
        shows_->UpdateVideoDurationLabel();
    });
    playback_->AddLateParts(ViewPage::Audio, parts);
    playback_->AddLateParts(ViewPage::Settings, parts);
    // The pages are fitted after these parts (LatePageBuilder).
}
