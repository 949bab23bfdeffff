#include "frame/FolderFieldCommit.h"

#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <memory>

namespace {

/// What a field knows between its events: whether the user has edited it since the last
/// delivery, and whether a delivery is under way.
struct DraftState {
    bool edited = false;
    bool delivering = false;
};

/// Delivers the field's draft as the picker's change event when the user has edited it
/// and it is not what the picker already holds. The picker takes the draft as its path
/// first, as it does for a browsed folder.
void DeliverDraft(wxDirPickerCtrl* picker, DraftState& state)
{
    wxTextCtrl* text = picker->GetTextCtrl();
    if (!text || state.delivering || !state.edited) return;
    // A window on its way out (closing, hidden while it waits for its workers) takes no
    // folder: the focus leaves the field because the window goes, not because the user
    // committed the path.
    const wxWindow* top = wxGetTopLevelParent(picker);
    if (top && (top->IsBeingDeleted() || !top->IsShown())) return;
    const wxString draft = text->GetValue();
    if (draft == picker->GetPath()) {
        state.edited = false;
        return;
    }
    // The handler's message box takes the focus from the field: that is no second commit.
    state.delivering = true;
    picker->SetPath(draft);
    wxFileDirPickerEvent changed(wxEVT_DIRPICKER_CHANGED, picker, picker->GetId(), draft);
    picker->GetEventHandler()->ProcessEvent(changed);
    // Checked once: a refused draft left as it is is not delivered again.
    state.edited = false;
    state.delivering = false;
}

} // namespace

void CommitTypedFolderOnly(wxDirPickerCtrl* picker)
{
    wxTextCtrl* text = picker ? picker->GetTextCtrl() : nullptr;
    if (!text) return;
    auto state = std::make_shared<DraftState>();

    // The picker follows every change of its field and reports each one as a new folder.
    // This handler is bound after the picker's own and so runs before it; it ends the
    // change event here, and the picker's path stays the committed one while the user types.
    text->Bind(wxEVT_TEXT, [state](wxCommandEvent&) { state->edited = true; });

    text->Bind(wxEVT_KEY_DOWN, [picker, state](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
            DeliverDraft(picker, *state);
            return;
        }
        event.Skip();
    });

    text->Bind(wxEVT_KILL_FOCUS, [picker, state](wxFocusEvent& event) {
        event.Skip(); // the field keeps its own focus handling
        // Delivered once the focus has moved: a box shown inside a focus change upsets it.
        picker->CallAfter([picker, state] { DeliverDraft(picker, *state); });
    });
}
