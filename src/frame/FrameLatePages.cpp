// The Audio Management and Settings pages, which a start does not show, are built after the
// window has opened: on idle time, a row or a section at a time, or at once when the user or
// a worker reaches for the window before that. Everything the constructor does for the image
// page is done for them here, once they exist.
#include "frame/PictavoBaseFrame.h"

#include "threads/BaseWorkerThread.h"

#include <wx/eventfilter.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

/// The events that mean someone needs the whole window now: the user's clicks, keys and
/// commands, and the workers' reports.
bool NeedsEveryPage(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == EVT_WORKER_PROGRESS || type == EVT_WORKER_DONE) return true;
    if (event.GetEventCategory() != wxEVT_CATEGORY_USER_INPUT) return false;
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
        type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_KEY_DOWN ||
        type == wxEVT_CHAR_HOOK || type == wxEVT_CONTEXT_MENU)
        return true;
    // Commands the user gives; the start's own programmatic changes raise none of these.
    static const wxEventType kCommands[] = {wxEVT_BUTTON,
                                            wxEVT_MENU,
                                            wxEVT_CHOICE,
                                            wxEVT_COMBOBOX,
                                            wxEVT_CHECKBOX,
                                            wxEVT_RADIOBOX,
                                            wxEVT_SPINCTRL,
                                            wxEVT_TEXT_ENTER,
                                            wxEVT_LISTBOX,
                                            wxEVT_LISTBOX_DCLICK,
                                            wxEVT_DIRPICKER_CHANGED,
                                            wxEVT_NOTEBOOK_PAGE_CHANGING};
    return std::find(std::begin(kCommands), std::end(kCommands), type) != std::end(kCommands);
}

class BuildLatePagesOnFirstUse : public wxEventFilter {
public:
    explicit BuildLatePagesOnFirstUse(PictavoBaseFrame* frame) : frame_(frame)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~BuildLatePagesOnFirstUse() override { wxEvtHandler::RemoveFilter(this); }
    BuildLatePagesOnFirstUse(const BuildLatePagesOnFirstUse&) = delete;
    BuildLatePagesOnFirstUse& operator=(const BuildLatePagesOnFirstUse&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        // Events that a part raises while it builds find a part under way and build nothing.
        if (!frame_->LatePagesBuilt() && NeedsEveryPage(event) && MeantForFrame(event))
            frame_->BuildLatePages();
        return Event_Skip;
    }

private:
    bool MeantForFrame(const wxEvent& event) const
    {
        if (event.GetEventType() == EVT_WORKER_PROGRESS || event.GetEventType() == EVT_WORKER_DONE)
            return true;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        return window && wxGetTopLevelParent(window) == frame_;
    }

    PictavoBaseFrame* frame_;
};

} // namespace

void PictavoBaseFrame::WatchForFirstUseOfLatePages()
{
    if (!LatePagesBuilt() && !latePagesOnFirstUse)
        latePagesOnFirstUse = std::make_unique<BuildLatePagesOnFirstUse>(this);
}

void PictavoBaseFrame::OnLatePagesTimer(wxTimerEvent&)
{
    if (!LatePagesBuilt()) PICTAVO_ROUTE(this, wxEVT_IDLE, PictavoBaseFrame::OnIdleBuildLatePages);
}

void PictavoBaseFrame::OnLatePagesStarting()
{
    audio_->BeginFirstSongList();
}

void PictavoBaseFrame::OnIdleBuildLatePages(wxIdleEvent& event)
{
    event.Skip();
    if (!heldForLatePages && !LatePagesBuilt()) {
        Freeze();
        heldForLatePages = true;
    }
    // One part per idle time: the loop answers whatever came meanwhile before the next.
    if (BuildNextLatePart() && !LatePagesBuilt()) {
        event.RequestMore();
        return;
    }
    eventRoutes.Remove(this, wxEVT_IDLE, "OnIdleBuildLatePages");
}

void PictavoBaseFrame::AddLateFinishingParts(std::vector<std::function<void()>>& parts)
{
    settings_->AddLateParts(ViewPage::Settings, parts);
    parts.push_back([this] {
        // The Settings page's controls take part in the busy state like the image page's.
        if (WorkerSet::IsAlive(workers.imageScanThread)) m_defaultImageDurationSpin->Disable();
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
        if (Prefs().hasAudioTrash) {
            m_emptyAudioTrashButton->SetBackgroundColour(wxColour(255, 255, 0));
            m_emptyAudioTrashButton->Refresh();
        }
    });
    parts.push_back([this] {
        // A list being prepared brings its genre box with it.
        if (!audio_->SongListPending()) audio_->PopulateGenreChoice();
        audio_->UpdateNoGenreButton();
        Shows().UpdateVideoDurationLabel();
    });
    playback_->AddLateParts(ViewPage::Audio, parts);
    playback_->AddLateParts(ViewPage::Settings, parts);
    parts.push_back([this] { FitLatePage(m_audioPanel); });
    parts.push_back([this] { FitLatePage(m_settingsPanel); });
    // The window grows only where the new pages need more room than it has.
    parts.push_back([this] { GrowToPagesNeed(false); });
}

void PictavoBaseFrame::OnPageBodyShown(wxWindow* body)
{
    // What was measured while the page was hidden from the toolkit is dropped.
    InvalidateBestSizeRecursive(body);
    GrowToPagesNeed(false);
    body->Layout();
}

void PictavoBaseFrame::OnLatePagesBuilt()
{
    CallAfter([this] { audio_->ShowFirstSongList(); });
    if (heldForLatePages) {
        heldForLatePages = false;
        Thaw();
    }
    // Every event goes past the filter until it is gone; it goes once the event that may
    // have built the pages through it has been handled.
    CallAfter([this] { latePagesOnFirstUse.reset(); });
}
