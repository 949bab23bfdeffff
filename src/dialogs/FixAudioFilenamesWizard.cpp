/*
 * Builds a three-page wizard that explains the renaming, lists the affected files with their
 * proposed names and asks for Finish. The pages only display what they are given and rename
 * nothing themselves. The wizard creates the pages, chains them in order and then adds each to the
 * page area, after ShowTextsAsWritten has gone over the labels made by the page's constructor.
 */
#include "dialogs/FixAudioFilenamesWizard.h"

#include <wx/artprov.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <filesystem>

namespace {

// The font is changed on a copy, so it has to be set back on the label to take effect.
wxStaticText* BoldText(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    wxFont font = label->GetFont();
    font.MakeBold();
    label->SetFont(font);
    return label;
}

/// The pages' texts are read, not keyboard shortcuts: an '&' in them is shown as it is.
void ShowTextsAsWritten(wxWindow* page)
{
    // SetLabelText escapes each '&' as "&&", which is drawn as one plain '&'; unescaped, it would
    // mark the next character as a shortcut. This may run only once per page: a second pass would
    // escape the doubled characters again and show "&&". Only direct children are visited, so a
    // text nested in a panel would be missed.
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) text->SetLabelText(text->GetLabel());
}

} // namespace

FixAudioFilenamesWizard::IntroPage::IntroPage(wxWizard* wizard) : wxWizardPageSimple(wizard)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(new wxStaticBitmap(this, wxID_ANY,
                                    wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER, wxSize(32, 32))),
                 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    heading->Add(BoldText(this, _("Why this tool?")), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(heading, 0, wxALL, 8);
    top->Add(
        new wxStaticText(
            this, wxID_ANY,
            _("Some video editors reject audio files whose names contain the ampersand '&' character.\n\n"
              "This wizard finds such files under your audio source folder, and prepares a safe rename:\n"
              " - '&' is replaced by the word 'and' within the filename (extension preserved)\n"
              " - You will see the list before making any changes\n"
              " - After renaming, each song keeps its library entry, updated in place: its genres and "
              "used mark stay, its title follows the new name\n"
              " - Finally, an Audio Update Scan runs to refresh the database\n\n"
              "Click Next to review the affected files.")),
        1, wxEXPAND | wxALL, 8);
    SetSizer(top);
}

FixAudioFilenamesWizard::ReviewPage::ReviewPage(wxWizard* wizard,
                                                const std::vector<AudioFilenameFixItem>& items_)
    : wxWizardPageSimple(wizard), items(items_)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(
        new wxStaticText(this, wxID_ANY,
                         wxString::Format(_("Found %zu audio files with '&' in the filename. They will be "
                                            "renamed as shown below."),
                                          items.size())),
        0, wxEXPAND | wxALL, 8);
    listCtrl =
        new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(700, 260), wxLC_REPORT | wxLC_SINGLE_SEL);
    // The columns take 280 + 200 + 200 = 680 pixels, which fits the list's initial width of 700.
    // Their order fixes the column numbers 0 to 2 that FillList writes to.
    listCtrl->AppendColumn(_("Folder"), wxLIST_FORMAT_LEFT, 280);
    listCtrl->AppendColumn(_("Current Name"), wxLIST_FORMAT_LEFT, 200);
    listCtrl->AppendColumn(_("Proposed New Name"), wxLIST_FORMAT_LEFT, 200);
    top->Add(listCtrl, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticText(this, wxID_ANY, _("Click Next to proceed to rename. Click Cancel to abort.")),
             0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);
    // Comes last because it needs the list control and its columns in place.
    FillList();
}

void FixAudioFilenamesWizard::ReviewPage::FillList()
{
    // Emptying the list first makes a repeated call rebuild the rows instead of adding them twice.
    listCtrl->DeleteAllItems();
    long row = 0;
    for (const AudioFilenameFixItem& item : items) {
        // An item at "music/a/Rock & Roll.mp3" gives the folder "music/a". u8path and u8string
        // keep the text in UTF-8, as FromUTF8 expects; a plain path constructor would read the
        // bytes in the system code page on Windows.
        const std::string folder = std::filesystem::u8path(item.filePath).parent_path().u8string();
        // InsertItem creates the row with its first column and returns the index that the other
        // two columns are set by. Rows keep the order of items.
        const long index = listCtrl->InsertItem(row++, wxString::FromUTF8(folder));
        listCtrl->SetItem(index, 1, wxString::FromUTF8(item.fileName));
        listCtrl->SetItem(index, 2, wxString::FromUTF8(item.newName));
    }
}

FixAudioFilenamesWizard::ProgressPage::ProgressPage(wxWizard* wizard) : wxWizardPageSimple(wizard)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(BoldText(this, _("Renaming files and updating database...")), 0, wxALL, 8);
    // The rename runs once Finish is pressed; its summary follows in a message box.
    statusText = new wxStaticText(this, wxID_ANY, _("Press Finish to rename the files listed before."));
    top->Add(statusText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);
}

FixAudioFilenamesWizard::FixAudioFilenamesWizard(wxWindow* parent,
                                                 const std::vector<AudioFilenameFixItem>& items)
    : wxWizard(parent, wxID_ANY, _("Fix Audio Filenames (Replace '&' with 'and')"))
{
    // The pages are child windows of the wizard, which destroys them with itself, so these
    // pointers are never deleted by hand.
    introPage = new IntroPage(this);
    reviewPage = new ReviewPage(this, items);
    progressPage = new ProgressPage(this);
    // Chain links both ways, so Back works as well as Next. The progress page gets no successor,
    // which makes wxWizard show Finish there in place of Next.
    wxWizardPageSimple::Chain(introPage, reviewPage);
    wxWizardPageSimple::Chain(reviewPage, progressPage);
    // Every page goes into the page area: the area then always holds the shown page, so it
    // keeps its size and the buttons stay below it on every page (with the intro alone, the
    // area collapsed once the intro was hidden and the buttons rose over the next pages).
    for (wxWizardPage* page : {static_cast<wxWizardPage*>(introPage), static_cast<wxWizardPage*>(reviewPage),
                               static_cast<wxWizardPage*>(progressPage)}) {
        ShowTextsAsWritten(page);
        GetPageAreaSizer()->Add(page, 1, wxEXPAND);
    }
}
