#pragma once
// The question between two songs of a Random Single Song batch: Pause, Finish with
// Selected or Stop.
#include "show/SingleSongBatch.h"

#include <wx/dialog.h>

class BatchNextActionDialog : public wxDialog {
public:
    explicit BatchNextActionDialog(wxWindow* parent);

    /// The answer a dialog result stands for: wxID_YES Pause, wxID_NO Finish with Selected,
    /// anything else (Stop, closing, Escape) Stop.
    static NextAction ActionFor(int result);

private:
    void OnButton(wxCommandEvent& event);
};

/// Shows the dialog modally over parent and returns the answer.
NextAction AskBatchNextAction(wxWindow* parent);
