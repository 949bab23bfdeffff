// The generated list's reordering menu, the check that refuses playback while a scan or
// copy runs, and the "Unique Songs" setting. The transport itself is the playback controller's
// (audio/PlaybackController.cpp); the reordering rules live in audio/PlaybackQueue.
#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"

#include "audio/PlaybackQueue.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/menu.h>

bool PictavoBaseFrame::IsAnyWorkerRunning() const
{
    return WorkerSet::IsAlive(workers.imageScanThread) || WorkerSet::IsAlive(workers.audioScanThread) ||
           audioLibrary_->CopyRunning();
}

void PictavoBaseFrame::OnUniqueSongsChanged(wxCommandEvent&)
{
    const SessionOutcome outcome =
        PrefsSession().SetUniqueSongs(m_uniqueSongsCheck && m_uniqueSongsCheck->GetValue());
    SetStatusText(wxString::FromUTF8(outcome.status), 0);
}

// ---------------------------------------------------------------- generated list menu

namespace {
enum GeneratedMenuId {
    MoveTopId = 9199,
    MoveBottomId = 9200,
    MoveUpId = 9201,
    MoveDownId = 9202,
    SelectAllId = 9203,
    DeselectAllId = 9204
};
}

void PictavoBaseFrame::ShowGeneratedListMenu(wxContextMenuEvent&)
{
    if (!m_generatedAudioList) return;
    const bool anySelected = !SelectedListRows(m_generatedAudioList).empty();
    wxMenu menu;
    menu.Append(MoveTopId, _("Move to Top"), wxString());
    menu.Append(MoveUpId, _("Move Up"), wxString());
    menu.Append(MoveDownId, _("Move Down"), wxString());
    menu.AppendSeparator();
    menu.Append(MoveBottomId, _("Move to Bottom"), wxString());
    menu.AppendSeparator();
    menu.Append(SelectAllId, _("Select All"), wxString());
    menu.Append(DeselectAllId, _("Deselect All"), wxString());
    for (int id : {MoveTopId, MoveUpId, MoveDownId, MoveBottomId}) menu.Enable(id, anySelected);
    PopupMenu(&menu);
}

void PictavoBaseFrame::MoveGeneratedItems(int mode)
{
    if (!m_generatedAudioList || audio.generatedTracks.empty() || mode < 0 || mode > 3) return;
    audio.generatedTracks = MoveGeneratedSongs(audio.generatedTracks, SelectedListRows(m_generatedAudioList),
                                               static_cast<GeneratedMove>(mode));
}

void PictavoBaseFrame::OnGeneratedListMenuCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case MoveTopId:
    case MoveBottomId:
    case MoveUpId:
    case MoveDownId: {
        const int mode = event.GetId() == MoveTopId      ? 0
                         : event.GetId() == MoveBottomId ? 1
                         : event.GetId() == MoveUpId     ? 2
                                                         : 3;
        MoveGeneratedItems(mode);
        RefreshGeneratedList();
        UpdateSelectedAudioDuration();
        UpdateRemainingTimeLabel();
        break;
    }
    case SelectAllId:
        if (m_generatedAudioList)
            for (unsigned i = 0; i < m_generatedAudioList->GetCount(); ++i)
                m_generatedAudioList->SetSelection(static_cast<int>(i), true);
        if (m_generatedAudioList) m_generatedAudioList->Refresh();
        break;
    case DeselectAllId:
        if (m_generatedAudioList) {
            m_generatedAudioList->DeselectAll();
            m_generatedAudioList->Refresh();
        }
        break;
    default: event.Skip();
    }
}
