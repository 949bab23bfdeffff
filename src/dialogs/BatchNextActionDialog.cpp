/*
 * Asks the user between two songs of a batch how to go on and turns the answer into a NextAction.
 * Each button carries a stock wxWidgets id, OnButton ends the modal loop with that id, and
 * ActionFor maps what ShowModal returned to the answer.
 */
#include "dialogs/BatchNextActionDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

BatchNextActionDialog::BatchNextActionDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Random Single Song (Batch)", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(
        new wxStaticText(this, wxID_ANY,
                         "Continue with the next song?\n\n"
                         "Pause = Select a new image folder in the tree, then click Continue Next Song\n"
                         "Finish with Selected = Export the remaining songs using the current tree "
                         "selection\n"
                         "Stop = Stop the batch"),
        0, wxALL | wxEXPAND, 12);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* pause = new wxButton(this, wxID_YES, "Pause");
    row->Add(pause, 0);
    row->AddSpacer(8);
    row->Add(new wxButton(this, wxID_NO, "Finish with Selected"), 0);
    row->AddSpacer(8);
    row->Add(new wxButton(this, wxID_CANCEL, "Stop"), 0);
    column->Add(row, 0, wxALL | wxALIGN_RIGHT, 12);
    SetSizerAndFit(column);
    pause->SetDefault();
    // Escape and the title bar's close box act as a press of Stop, so leaving without a choice
    // stops the batch.
    SetEscapeId(wxID_CANCEL);
    // wxDialog closes by itself only for its affirmative and escape ids, so the Yes and No buttons
    // would do nothing without this binding.
    for (int id : {wxID_YES, wxID_NO, wxID_CANCEL})
        Bind(wxEVT_BUTTON, &BatchNextActionDialog::OnButton, this, id);
    Centre();
}

void BatchNextActionDialog::OnButton(wxCommandEvent& event)
{
    EndModal(event.GetId());
}

NextAction BatchNextActionDialog::ActionFor(int result)
{
    if (result == wxID_YES) return NextAction::Pause;
    if (result == wxID_NO) return NextAction::FinishWithSelected;
    return NextAction::Stop;
}

NextAction AskBatchNextAction(wxWindow* parent)
{
    BatchNextActionDialog dialog(parent);
    return BatchNextActionDialog::ActionFor(dialog.ShowModal());
}
