/*
 * Lets the user pick a project folder, loads the newest summary in it and offers each song's title
 * and artist for copying. OnSelectProject finds the file and LoadSummary fills tracks and the list
 * box in the same order, so a list index is also an index into tracks. The selection handlers rely
 * on that and go through ShowTrack, which fills the text fields and updates the navigation
 * buttons. These methods use the controls without a null check, so the constructor creates the
 * controls before it binds any handler.
 */
#include "dialogs/EDLHelperDialog.h"

#include "core/LoggerUtils.h"
#include "export/EdlHelper.h"
#include "gui/FolderChoosers.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dirdlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <exception>

namespace {
constexpr const char* kCaption = "EDL Edit Helper";

// Leaves chosen untouched on cancel. Paths cross between wxString and std::string as UTF-8 in both
// directions, so names outside the system code page survive.
bool ChooseWithDirDialog(wxWindow* parent, const wxString& start, std::string& chosen)
{
    wxDirDialog dlg(parent, "Select export project folder", FolderChooserStartFor(start.utf8_string()),
                    wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return false;
    chosen = dlg.GetPath().utf8_string();
    return true;
}
} // namespace

void CopyTextToClipboard(const wxString& text)
{
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it must not be deleted here. Each
        // successful Open needs its Close, or other programs stay locked out of the clipboard.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

EDLHelperDialog::EDLHelperDialog(wxWindow* parent, const std::string& exportBase_)
    : wxDialog(parent, wxID_ANY, "EDL Edit Helper", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      exportBase(exportBase_)
{
    // A replacement for this default has to be set before the event loop runs the CallAfter queued
    // at the end of this constructor, or the real folder dialog opens first.
    chooseFolder = [this](const wxString& start, std::string& chosen) {
        return ChooseWithDirDialog(this, start, chosen);
    };

    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxStaticText(this, wxID_ANY, "Project Folder:"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                   4);
    projectText_ =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    folderRow->Add(projectText_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* selectButton = new wxButton(this, wxID_ANY, "Select Project...");
    folderRow->Add(selectButton, 0, wxALL, 4);
    top->Add(folderRow, 0, wxEXPAND | wxALL, 4);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Tracks (Title - Artist)");
    trackList_ = new wxListBox(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(500, 260), 0, nullptr,
                               wxLB_SINGLE);
    box->Add(trackList_, 1, wxEXPAND | wxALL, 4);
    top->Add(box, 1, wxEXPAND | wxALL, 4);

    auto* navRow = new wxBoxSizer(wxHORIZONTAL);
    prevButton_ = new wxButton(this, wxID_ANY, "<< Previous");
    nextButton_ = new wxButton(this, wxID_ANY, "Next >>");
    navRow->Add(prevButton_, 0, wxALL, 4);
    navRow->Add(nextButton_, 0, wxALL, 4);
    top->Add(navRow, 0, wxALL, 4);

    auto* grid = new wxFlexGridSizer(2, 3, 6, 6);
    // Only the text column grows, so the labels and Copy buttons keep their width when the dialog
    // is resized.
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Title/Song:"), 0, wxALIGN_CENTER_VERTICAL);
    titleText_ = new wxTextCtrl(this, wxID_ANY);
    grid->Add(titleText_, 1, wxEXPAND);
    auto* copyTitle = new wxButton(this, wxID_ANY, "Copy");
    grid->Add(copyTitle, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Artist:"), 0, wxALIGN_CENTER_VERTICAL);
    artistText_ = new wxTextCtrl(this, wxID_ANY);
    grid->Add(artistText_, 1, wxEXPAND);
    auto* copyArtist = new wxButton(this, wxID_ANY, "Copy");
    grid->Add(copyArtist, 0);
    top->Add(grid, 0, wxEXPAND | wxALL, 4);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_CLOSE, "Close"));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 4);

    SetSizerAndFit(top);
    Centre();

    selectButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectProject(); });
    trackList_->Bind(wxEVT_LISTBOX, &EDLHelperDialog::OnTrackSelected, this);
    prevButton_->Bind(wxEVT_BUTTON, &EDLHelperDialog::OnPrevious, this);
    nextButton_->Bind(wxEVT_BUTTON, &EDLHelperDialog::OnNext, this);
    copyTitle->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The field is editable, so this copies what it shows now, including the user's changes,
        // and not the stored track. The test matters because calling an empty std::function
        // throws.
        if (copyText) copyText(titleText_->GetValue());
    });
    copyArtist->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (copyText) copyText(artistText_->GetValue());
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(); }, wxID_CLOSE);
    SetEscapeId(wxID_CLOSE);

    // The folder chooser opens as soon as the dialog is on screen.
    CallAfter([this] { OnSelectProject(); });
}

EDLHelperDialog::~EDLHelperDialog() = default;

void EDLHelperDialog::CloseDialog()
{
    // EndModal is valid only while ShowModal runs. Shown modelessly, the dialog stores the same
    // return code and hides, which does not destroy it.
    if (IsModal())
        EndModal(wxID_CLOSE);
    else {
        SetReturnCode(wxID_CLOSE);
        Hide();
    }
}

void EDLHelperDialog::ClearTracks()
{
    // The vector and the list box are emptied together to keep their indexes aligned. The buttons
    // are left alone, so callers follow up with UpdateNavButtons.
    tracks.clear();
    trackList_->Clear();
    titleText_->Clear();
    artistText_->Clear();
}

void EDLHelperDialog::OnSelectProject()
{
    std::string chosen;
    // An empty chooseFolder counts as a cancel.
    const bool picked = chooseFolder && chooseFolder(wxString::FromUTF8(exportBase), chosen);
    if (!picked) {
        // A cancel while no project is shown, as with the chooser that opens at the start, closes
        // the dialog. Later cancels keep the current project and its songs.
        if (projectText_->GetValue().empty()) CloseDialog();
        return;
    }
    // The folder is taken over before it is searched, so it stays shown even when no summary can
    // be loaded, and a later cancel then no longer closes the dialog.
    projectFolder = chosen;
    projectText_->SetValue(wxString::FromUTF8(chosen));
    try {
        std::string summary;
        if (FindNewestSummaryFile(projectFolder, summary)) {
            // On failure LoadSummary has already emptied the list and updated the buttons, so the
            // return below can skip the cleanup at the end.
            if (!LoadSummary(summary))
                wxMessageBox("Failed to load or parse the summary file.", kCaption, wxOK | wxICON_ERROR,
                             this);
            return;
        }
        wxMessageBox("No summary EDL file (\"*-sum.txt\") found in the selected folder.", kCaption,
                     wxOK | wxICON_INFORMATION, this);
    } catch (const std::exception& ex) {
        // A folder that cannot be listed (permissions, vanished) is reported, never fatal.
        LoggerUtils::LogError(std::string("OnSelectProject: ") + ex.what());
        wxMessageBox(wxString::FromUTF8(std::string("Failed to read the project folder:\n") + ex.what()),
                     kCaption, wxOK | wxICON_ERROR, this);
    }
    // Reached when no summary was found or an exception was caught: the previous project's songs
    // must not stay listed under the new folder.
    ClearTracks();
    UpdateNavButtons();
}

bool EDLHelperDialog::LoadSummary(const std::string& summaryPath)
{
    ClearTracks();
    std::vector<EdlHelperLine> lines;
    if (!ReadSummaryFile(summaryPath, lines)) {
        UpdateNavButtons();
        return false;
    }
    tracks.reserve(lines.size());
    for (const auto& line : lines)
        tracks.push_back({wxString::FromUTF8(line.label), wxString::FromUTF8(line.title),
                          wxString::FromUTF8(line.artist)});
    for (const auto& t : tracks) trackList_->Append(t.label);
    // Covers a summary without songs, where ShowTrack is not reached.
    UpdateNavButtons();
    if (!tracks.empty()) {
        // SetSelection sends no wxEVT_LISTBOX, so the fields have to be filled by an explicit
        // ShowTrack.
        trackList_->SetSelection(0);
        ShowTrack(0);
    }
    // A file that was read but held no songs also gives false, and OnSelectProject reports it with
    // the same message as an unreadable one.
    return !tracks.empty();
}

void EDLHelperDialog::ShowTrack(int index)
{
    if (index >= 0 && index < static_cast<int>(tracks.size())) {
        titleText_->SetValue(tracks[index].title);
        artistText_->SetValue(tracks[index].artist);
    } else {
        titleText_->Clear();
        artistText_->Clear();
    }
    // The buttons follow the list's selection and not index, so a caller moving to another track
    // selects it first.
    UpdateNavButtons();
}

void EDLHelperDialog::UpdateNavButtons()
{
    const EdlNavState st = ComputeEdlNavState(static_cast<int>(tracks.size()), trackList_->GetSelection());
    prevButton_->Enable(st.previous);
    nextButton_->Enable(st.next);
}

void EDLHelperDialog::OnTrackSelected(wxCommandEvent&)
{
    ShowTrack(trackList_->GetSelection());
}

void EDLHelperDialog::OnPrevious(wxCommandEvent&)
{
    const int s = trackList_->GetSelection();
    // wxNOT_FOUND is -1, so this one test rules out both a missing selection and the first track.
    if (s >= 1) {
        trackList_->SetSelection(s - 1);
        ShowTrack(s - 1);
    }
}

void EDLHelperDialog::OnNext(wxCommandEvent&)
{
    const int s = trackList_->GetSelection();
    // With three tracks, s = 1 moves to 2, while s = 2 stays because 3 < 3 is false. A missing
    // selection needs its own test, since -1 + 1 would otherwise select the first track.
    if (s != wxNOT_FOUND && s + 1 < static_cast<int>(tracks.size())) {
        trackList_->SetSelection(s + 1);
        ShowTrack(s + 1);
    }
}
