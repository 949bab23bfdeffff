/*
 * Runs a three-page wizard that collects trivia text files, slide design and output settings, then
 * starts image generation when the user finishes. The pages share one settings record through a
 * pointer: the source page fills in files, entries, subject and pattern, the design page writes
 * the look and renders a preview from the first entry, and the output page derives a folder from
 * the subject and passes folder and pattern to the run. The record has to be prepared before the
 * pages are built, because their constructors take starting values from it. It also has to stay
 * alive while the wizard runs.
 */
#include "trivia/TriviaWizard.h"

#include "gui/FolderChoosers.h"
#include "gui/LabelText.h"
#include "platform/FontFallback.h"
#include "trivia/TriviaFiles.h"
#include "trivia/TriviaPlan.h"
#include "trivia/TriviaRun.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/filedlg.h>
#include <wx/filepicker.h>
#include <wx/fontpicker.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// wxWidgets file filters alternate description and mask, separated by bars, with semicolons
// between the masks of one filter.
const char* const kTextWildcard = "Text files (*.txt)|*.txt|All files|*.*";
const char* const kImageWildcard = "Images (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg|All files|*.*";

// The record holds UTF-8 strings, which is what fs::u8path expects when the paths are used later.
// The buffer from utf8_str() is temporary, so its bytes are copied into the returned string before
// it goes.
std::string ToUtf8(const wxString& s)
{
    return std::string(s.utf8_str());
}
wxString FromUtf8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// Only builds the path, so "/data" gives "/data/Images". Callers pass the result to
// EnsureTriviaFolder when the folder is needed.
std::string ImagesFolderOf(const std::string& root)
{
    return (fs::u8path(root) / "Images").u8string();
}

std::string FileNameOf(const std::string& path)
{
    return fs::u8path(path).filename().u8string();
}

// The starting value is clamped into the range first, so a stored margin of 900 with limits 0 to
// 500 starts at 500. The parent window owns the control, and min must not exceed max.
wxSpinCtrl* MakeSpin(wxWindow* parent, int min, int max, int value)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                          min, max, std::clamp(value, min, max));
}

} // namespace

// ---- SourcePage --------------------------------------------------------------

SourcePage::SourcePage(wxWizard* parent, TriviaSettings* settings)
    : wxWizardPageSimple(parent), settings_(settings)
{
    // Controls are created as children of the page, so wxWidgets deletes them with it and the
    // member pointers need no cleanup.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "1) Choose trivia text file(s) (blank line = new entry)"), 0,
                wxALL, 8);

    textPicker_ = new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, "Select trivia text file",
                                       kTextWildcard, wxDefaultPosition, wxDefaultSize,
                                       wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    column->Add(textPicker_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* multiRow = new wxBoxSizer(wxHORIZONTAL);
    multiButton_ = new wxButton(this, wxID_ANY, "Select multiple files...");
    selectionSummary_ =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    multiRow->Add(multiButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    multiRow->Add(selectionSummary_, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(multiRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    column->Add(new wxStaticText(this, wxID_ANY, "Optional background image (defaults to <root>/Images)"), 0,
                wxLEFT | wxRIGHT | wxBOTTOM, 8);
    backgroundPicker_ =
        new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, "Select background image", kImageWildcard,
                             wxDefaultPosition, wxDefaultSize, wxFLP_OPEN | wxFLP_USE_TEXTCTRL);
    column->Add(backgroundPicker_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* maxRow = new wxBoxSizer(wxHORIZONTAL);
    maxRow->Add(new wxStaticText(this, wxID_ANY, "Max entries:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    maxEntriesSpin_ = MakeSpin(this, 1, 500, settings_->maxEntries);
    maxRow->Add(maxEntriesSpin_, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(maxRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    SetSizerAndFit(column);

    multiButton_->Bind(wxEVT_BUTTON, &SourcePage::OnSelectMultipleFiles, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &SourcePage::OnPageShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &SourcePage::OnPageChanging, this);
}

SourcePage::~SourcePage() = default;

// Runs each time the page appears, so the Images folder is ensured again before the background
// picker is pointed at it. Skip lets other handlers of the event run as well.
void SourcePage::OnPageShown(wxWizardEvent& event)
{
    const std::string images = EnsureTriviaFolder(ImagesFolderOf(settings_->rootFolder));
    backgroundPicker_->SetInitialDirectory(FromUtf8(images));
    event.Skip();
}

// Replaces the earlier selection rather than adding to it. Three paths ending in a.txt, b.txt and
// c.txt read "3 file(s) selected | First: a.txt, Next: b.txt". An empty list reads "0 file(s)
// selected" and makes OnPageChanging fall back to the single-file picker.
void SourcePage::SetMultipleFiles(const std::vector<std::string>& paths)
{
    multiFiles_ = paths;
    std::string summary = std::to_string(paths.size()) + " file(s) selected";
    if (!paths.empty()) summary += " | First: " + FileNameOf(paths[0]);
    if (paths.size() >= 2) summary += ", Next: " + FileNameOf(paths[1]);
    selectionSummary_->ChangeValue(FromUtf8(summary));
}

void SourcePage::OnSelectMultipleFiles(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Select trivia text file(s)", wxEmptyString, wxEmptyString, kTextWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    // Cancelling the dialog keeps the previous selection and its summary.
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    std::vector<std::string> paths;
    for (const wxString& p : chosen) paths.push_back(ToUtf8(p));
    SetMultipleFiles(paths);
}

// Checks the input before leaving forwards. Nothing is written to the record until both checks
// pass, so a vetoed move leaves the settings as they were.
void SourcePage::OnPageChanging(wxWizardEvent& event)
{
    // Going back needs no valid input, so it passes without checks and without storing anything.
    if (!event.GetDirection()) return;

    std::vector<std::string> files = multiFiles_;
    // A multiple selection takes precedence; the single picker counts only while that list is
    // empty.
    if (files.empty() && !textPicker_->GetPath().empty()) files.push_back(ToUtf8(textPicker_->GetPath()));
    if (files.empty()) {
        wxMessageBox("Please select one or more trivia text files.", "Missing input", wxOK | wxICON_WARNING,
                     this);
        event.Veto();
        return;
    }

    // Only the first file is parsed here, to catch unusable input early and to supply the preview
    // text. A batch run parses every file again and skips those without entries, so a later empty
    // file does not block the wizard.
    std::vector<std::string> entries = ParseTriviaFile(files[0]);
    if (entries.empty()) {
        wxMessageBox("No trivia entries found in the first file. Use blank lines to separate entries.",
                     "Parse error", wxOK | wxICON_ERROR, this);
        event.Veto();
        return;
    }

    settings_->files = files;
    // One file chosen through the multiple-file dialog is still a single run; batch mode starts at
    // two files.
    settings_->batchMode = files.size() > 1;
    settings_->textFile = files[0];
    settings_->backgroundImage = ToUtf8(backgroundPicker_->GetPath());
    settings_->maxEntries = maxEntriesSpin_->GetValue();
    settings_->entries = std::move(entries);

    // The stem drops folder and extension, so "/quiz/History.txt" yields "History". Each forward
    // move derives subject and pattern again, replacing what the record held.
    const std::string baseName = fs::u8path(files[0]).stem().u8string();
    if (!baseName.empty()) {
        settings_->subject = SanitizeTriviaSubject(baseName);
        // Needs the sanitized subject and the batch flag, so both are assigned before this call.
        settings_->pattern = DefaultTriviaPattern(settings_->subject, settings_->batchMode);
        // Tells the design page to load the new subject into its text field the next time it is
        // shown.
        settings_->subjectFromFile = true;
    }
}

// ---- DesignPage --------------------------------------------------------------

DesignPage::DesignPage(wxWizard* parent, TriviaSettings* settings)
    : wxWizardPageSimple(parent), settings_(settings)
{
    // Controls take their starting values from the record, and their change handlers are bound at
    // the very end. UpdatePreview reads nearly all of them, so none of those handlers may run
    // while some are still missing.
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    // Returns the row so that a caller can append a second control, as the height spin does beside
    // the width. A stretching control needs both settings: proportion 1 inside the row and
    // wxEXPAND on the row itself.
    auto addRow = [this, left](const wxString& label, wxWindow* control, bool stretch = false) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        row->Add(control, stretch ? 1 : 0, wxALIGN_CENTER_VERTICAL);
        left->Add(row, 0, (stretch ? wxEXPAND : 0) | wxBOTTOM, 8);
        return row;
    };

    widthSpin_ = MakeSpin(this, 320, 7680, settings_->width);
    heightSpin_ = MakeSpin(this, 240, 4320, settings_->height);
    auto* sizeRow = addRow("Output size (px):", widthSpin_);
    sizeRow->Add(heightSpin_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);

    marginSpin_ = MakeSpin(this, 0, 500, settings_->margin);
    addRow("Margin (px):", marginSpin_);

    // The record's percentage goes through the shared clamp first, then through the limits of the
    // spin control.
    bgPercentSpin_ = MakeSpin(this, 1, 50, ClampTriviaBgPercent(settings_->bgPercent));
    addRow("Background % (blank slides):", bgPercentSpin_);

    left->Add(new wxStaticText(this, wxID_ANY, "Font:"), 0, wxBOTTOM, 6);
    // The button names the face the slides are drawn in: a face that is not installed
    // (the default "Segoe UI" off Windows) would read "None".
    fontPicker_ = new wxFontPickerCtrl(this, wxID_ANY, platform::ResolveInstalledFont(settings_->font));
    left->Add(fontPicker_, 0, wxEXPAND | wxBOTTOM, 8);

    left->Add(new wxStaticText(this, wxID_ANY, "Text color:"), 0, wxBOTTOM, 6);
    colourPicker_ = new wxColourPickerCtrl(this, wxID_ANY, settings_->textColour);
    left->Add(colourPicker_, 0, wxBOTTOM, 8);

    shadowCheck_ = new wxCheckBox(this, wxID_ANY, "Enable text shadow");
    shadowCheck_->SetValue(settings_->shadowEnabled);
    left->Add(shadowCheck_, 0, wxBOTTOM, 8);

    shadowOffsetSpin_ = MakeSpin(this, 0, 20, settings_->shadowOffset);
    addRow("Shadow offset:", shadowOffsetSpin_);

    subjectField_ = new wxTextCtrl(this, wxID_ANY, FromUtf8(settings_->subject));
    addRow("Subject:", subjectField_, true);

    wxArrayString horizontal, vertical;
    // List positions are the values stored in hAlign and vAlign, from 0 for the first label to 3
    // for "Random". Reordering the labels would change what stored numbers mean.
    for (const char* s : {"Left", "Center", "Right", "Random"}) horizontal.Add(s);
    for (const char* s : {"Top", "Middle", "Bottom", "Random"}) vertical.Add(s);
    hAlignChoice_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, horizontal);
    // Clamped because SetSelection needs a valid index; a stored 7 would select 3, "Random".
    hAlignChoice_->SetSelection(std::clamp(settings_->hAlign, 0, 3));
    addRow("Horizontal:", hAlignChoice_);
    vAlignChoice_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, vertical);
    vAlignChoice_->SetSelection(std::clamp(settings_->vAlign, 0, 3));
    addRow("Vertical:", vAlignChoice_);

    auto* seedRow = new wxBoxSizer(wxHORIZONTAL);
    randomizeCheck_ = new wxCheckBox(this, wxID_ANY, "Randomize per image");
    randomizeCheck_->SetValue(settings_->randomizePerImage);
    // The upper limit is the largest 32-bit signed integer, matching the int that holds the seed.
    seedSpin_ = MakeSpin(this, 0, 2147483647, settings_->seed);
    seedRow->Add(randomizeCheck_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    seedRow->Add(new wxStaticText(this, wxID_ANY, "Seed:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    seedRow->Add(seedSpin_, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(seedRow, 0, wxBOTTOM, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Live preview (first entry):"), 0, wxBOTTOM, 6);
    // The slide is shown whole, scaled down to the area as it will look, and follows the
    // area when the wizard is resized.
    previewArea_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(440, 280), wxBORDER_THEME);
    previewArea_->SetMinSize(wxSize(440, 280));
    previewArea_->SetBackgroundColour(*wxBLACK);
    const TriviaPixelSize fit = FitTriviaPreviewSize(settings_->width, settings_->height, 440, 280);
    // A black image of the fitted size fills the place until the first slide is rendered.
    preview_ = new wxStaticBitmap(previewArea_, wxID_ANY, wxBitmap(wxImage(fit.width, fit.height)));
    auto* previewSizer = new wxBoxSizer(wxVERTICAL);
    // Equal stretch spacers above and below keep the bitmap vertically centred in whatever height
    // the area gets.
    previewSizer->AddStretchSpacer();
    previewSizer->Add(preview_, 0, wxALIGN_CENTER_HORIZONTAL);
    previewSizer->AddStretchSpacer();
    previewArea_->SetSizer(previewSizer);
    // The fitting below may already send size events. ShowScaledPreview returns at once then,
    // since no slide has been rendered yet.
    previewArea_->Bind(wxEVT_SIZE, &DesignPage::OnPreviewAreaSize, this);
    right->Add(previewArea_, 1, wxEXPAND);

    columns->Add(left, 0, wxALL, 8);
    columns->Add(right, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(columns);

    for (wxSpinCtrl* spin :
         {widthSpin_, heightSpin_, marginSpin_, bgPercentSpin_, shadowOffsetSpin_, seedSpin_})
        spin->Bind(wxEVT_SPINCTRL, &DesignPage::OnControlChanged, this);
    // The picker may display a substitute for a face that is not installed. The flag makes
    // UpdatePreview copy the picker's font only after the user has chosen one, so until then the
    // record keeps the font it was given.
    fontPicker_->Bind(wxEVT_FONTPICKER_CHANGED, [this](wxFontPickerEvent&) {
        fontChosen_ = true;
        UpdatePreview();
    });
    colourPicker_->Bind(wxEVT_COLOURPICKER_CHANGED, &DesignPage::OnControlChanged, this);
    shadowCheck_->Bind(wxEVT_CHECKBOX, &DesignPage::OnControlChanged, this);
    randomizeCheck_->Bind(wxEVT_CHECKBOX, &DesignPage::OnControlChanged, this);
    subjectField_->Bind(wxEVT_TEXT, &DesignPage::OnControlChanged, this);
    hAlignChoice_->Bind(wxEVT_CHOICE, &DesignPage::OnControlChanged, this);
    vAlignChoice_->Bind(wxEVT_CHOICE, &DesignPage::OnControlChanged, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &DesignPage::OnPageShown, this);
}

DesignPage::~DesignPage()
{
    // The area outlives this part of the page while the children are destroyed.
    previewArea_->Unbind(wxEVT_SIZE, &DesignPage::OnPreviewAreaSize, this);
}

// Resizing rescales the slide already rendered instead of drawing it again. Skip lets the normal
// size handling of wxWidgets continue.
void DesignPage::OnPreviewAreaSize(wxSizeEvent& event)
{
    ShowScaledPreview();
    event.Skip();
}

void DesignPage::OnPageShown(wxWizardEvent& event)
{
    // The field must be loaded before UpdatePreview, which copies the field back into the record;
    // otherwise the old text would overwrite the subject taken from the file. Clearing the flag
    // keeps a subject typed here when the user returns from the output page.
    if (settings_->subjectFromFile) {
        subjectField_->ChangeValue(FromUtf8(settings_->subject));
        settings_->subjectFromFile = false;
    }
    UpdatePreview();
    event.Skip();
}

// Takes the base event class so that spin, colour, checkbox, text and choice events can share one
// handler.
void DesignPage::OnControlChanged(wxEvent&)
{
    UpdatePreview();
}

// Copies the controls into the record and then renders the first entry. The page has no handler
// for leaving it, so these copies, made on showing and on each change, are what carries the design
// to the output page and the run.
void DesignPage::UpdatePreview()
{
    settings_->width = widthSpin_->GetValue();
    settings_->height = heightSpin_->GetValue();
    settings_->margin = marginSpin_->GetValue();
    // Guarded so that a substituted display font does not replace the requested one.
    if (fontChosen_) settings_->font = fontPicker_->GetSelectedFont();
    settings_->textColour = colourPicker_->GetColour();
    settings_->shadowEnabled = shadowCheck_->GetValue();
    settings_->shadowOffset = shadowOffsetSpin_->GetValue();
    const std::string subject = ToUtf8(subjectField_->GetValue());
    // An emptied field becomes "General", so the folder built from the subject on the output page
    // still has a name.
    settings_->subject = subject.empty() ? "General" : SanitizeTriviaSubject(subject);
    settings_->hAlign = hAlignChoice_->GetSelection();
    settings_->vAlign = vAlignChoice_->GetSelection();
    settings_->randomizePerImage = randomizeCheck_->GetValue();
    settings_->seed = seedSpin_->GetValue();
    settings_->bgPercent = ClampTriviaBgPercent(bgPercentSpin_->GetValue());

    // Comes after the copies, so the settings are stored even when there is no text to preview.
    if (settings_->entries.empty()) return;
    // Rendered at the full output size with the renderer the run uses, so the preview is a true
    // reduction of a slide. It is kept as a wxImage because scaling works on that type. The page's
    // own background object is passed to every render.
    slide_ = RenderTriviaImage(*settings_, settings_->entries[0], -1, false, &background_).ConvertToImage();
    shownSize_ = wxSize(); // a new slide is scaled again whatever its size
    ShowScaledPreview();
    Refresh();
}

// Fits the stored slide into the preview area. Called after each render and on each resize of the
// area.
void DesignPage::ShowScaledPreview()
{
    if (!slide_.IsOk()) return;
    const wxSize area = previewArea_->GetClientSize();
    // Before the page is first laid out the area has no size yet: use its minimum.
    const wxSize room = area.x > 0 && area.y > 0 ? area : previewArea_->GetMinSize();
    const TriviaPixelSize fit = FitTriviaPreviewSize(slide_.GetWidth(), slide_.GetHeight(), room.x, room.y);
    // When the height limits the fit, for example, widening the area leaves the size unchanged, so
    // the costly scaling is skipped. UpdatePreview resets shownSize_ to get past this test for a
    // new slide.
    if (shownSize_ == wxSize(fit.width, fit.height)) return; // a resize that keeps the fit
    // Always scales from the full-size slide, never from the bitmap on display, so repeated
    // resizing does not add up losses.
    preview_->SetBitmap(wxBitmap(slide_.Scale(fit.width, fit.height, wxIMAGE_QUALITY_BOX_AVERAGE)));
    shownSize_ = wxSize(fit.width, fit.height);
    // The bitmap's size has changed, so the sizer has to centre it again.
    previewArea_->Layout();
}

// ---- OutputPage --------------------------------------------------------------

OutputPage::OutputPage(wxWizard* parent, TriviaSettings* settings)
    : wxWizardPageSimple(parent), settings_(settings)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    // A plain ampersand in a static text label is taken as a mnemonic marker, so this text goes
    // through LabelFromText first.
    column->Add(
        new wxStaticText(this, wxID_ANY, LabelFromText(wxString("3) Confirm output folder & pattern."))),
        0, wxALL, 8);

    folderPicker_ =
        new wxDirPickerCtrl(this, wxID_ANY, wxEmptyString, "Select output folder", wxDefaultPosition,
                            wxDefaultSize, wxDIRP_DIR_MUST_EXIST | wxDIRP_USE_TEXTCTRL);
    KeepPickerChooserInRealFolder(folderPicker_);
    column->Add(folderPicker_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* patternRow = new wxBoxSizer(wxHORIZONTAL);
    patternRow->Add(new wxStaticText(this, wxID_ANY, "Pattern:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    patternField_ = new wxTextCtrl(this, wxID_ANY, FromUtf8(settings_->pattern));
    patternRow->Add(patternField_, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(patternRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    column->Add(new wxStaticText(this, wxID_ANY, "Use ${num} for 1-based index. Also supports ${subject}."),
                0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    column->Add(new wxStaticText(this, wxID_ANY, "Summary:"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The height is a minimum; the proportion of 1 below gives the summary the page's spare
    // height.
    summaryField_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 140),
                                   wxTE_MULTILINE | wxTE_READONLY);
    column->Add(summaryField_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(column);

    Bind(wxEVT_WIZARD_PAGE_SHOWN, &OutputPage::OnPageShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &OutputPage::OnPageChanging, this);
}

OutputPage::~OutputPage() = default;

// Sets the folder afresh on every showing. With subject "History" a single file goes to
// Images/History under the root, while a batch gets Images itself, because the run creates one
// sub-folder per file there.
void OutputPage::OnPageShown(wxWizardEvent& event)
{
    const fs::path images = fs::u8path(ImagesFolderOf(settings_->rootFolder));
    const std::string folder = settings_->batchMode
                                   ? EnsureTriviaFolder(images.u8string())
                                   : EnsureTriviaFolder((images / fs::u8path(settings_->subject)).u8string());
    settings_->outputFolder = folder;
    // The folder is ensured before this, since the picker is set up for directories that exist.
    // Both fields are filled before UpdateSummary, which reads them.
    folderPicker_->SetPath(FromUtf8(folder));
    patternField_->ChangeValue(FromUtf8(settings_->pattern));
    UpdateSummary();
    event.Skip();
}

// Folder and pattern come from the controls, the rest from the record. In a batch the entries are
// those of the first file alone, so entryCount does not cover the whole batch.
void OutputPage::UpdateSummary()
{
    TriviaSummaryInput in;
    in.batchMode = settings_->batchMode;
    in.fileCount = static_cast<int>(settings_->files.size());
    in.entryCount = static_cast<int>(settings_->entries.size());
    in.maxEntries = settings_->maxEntries;
    in.bgPercent = settings_->bgPercent;
    in.subject = settings_->subject;
    in.outputFolder = ToUtf8(folderPicker_->GetPath());
    in.pattern = ToUtf8(patternField_->GetValue());
    in.width = settings_->width;
    in.height = settings_->height;
    in.margin = settings_->margin;
    summaryField_->ChangeValue(FromUtf8(BuildTriviaSummary(in)));
}

void OutputPage::OnPageChanging(wxWizardEvent& event)
{
    // Finish counts as a forward move too, so the veto below also keeps the wizard open and
    // prevents generation from starting.
    if (!event.GetDirection()) return;
    if (folderPicker_->GetPath().empty()) {
        wxMessageBox("Choose an output directory.", "Validation", wxOK | wxICON_WARNING, this);
        event.Veto();
    }
}

// Reads folder and pattern straight from the controls, so edits made on this page reach the run,
// which stores them in the record. It blocks until the run has finished or been cancelled.
void OutputPage::GenerateImages()
{
    auto progress = MakeTriviaProgressDialog(this);
    const TriviaRunOutcome outcome = RunTriviaGeneration(*settings_, ToUtf8(folderPicker_->GetPath()),
                                                         ToUtf8(patternField_->GetValue()), *progress);
    // Destroying the progress object closes any progress dialog still open before the closing
    // message appears.
    progress.reset();
    wxMessageBox(FromUtf8(outcome.message), FromUtf8(outcome.caption), wxOK | wxICON_INFORMATION, this);
}

// ---- the wizard --------------------------------------------------------------

void PrepareTriviaSettings(TriviaSettings& settings, const std::string& root, int bgPercent)
{
    // Resets the whole record, so it must come before the other assignments and before any page
    // reads its starting values.
    settings = TriviaSettings();
    settings.bgPercent = ClampTriviaBgPercent(bgPercent);
    // An empty root selects the default; any other root is resolved first. The stored result is
    // the base of all Images paths in the wizard.
    settings.rootFolder = root.empty() ? DefaultTriviaRoot() : ResolveTriviaRoot(root);
    EnsureTriviaFolder(ImagesFolderOf(settings.rootFolder));
}

// The pages keep the settings pointer, so the record must outlive their use of it. The wizard owns
// the pages, and the caller must destroy the wizard.
TriviaWizardWindows CreateTriviaWizard(wxWindow* parent, TriviaSettings* settings)
{
    TriviaWizardWindows w;
    w.wizard = new wxWizard(parent, wxID_ANY, "Trivia Image Generator",
                            wxArtProvider::GetBitmapBundle(wxART_TIP, wxART_OTHER, wxSize(64, 64)),
                            wxDefaultPosition, wxDEFAULT_DIALOG_STYLE);
    w.source = new SourcePage(w.wizard, settings);
    w.design = new DesignPage(w.wizard, settings);
    w.output = new OutputPage(w.wizard, settings);
    // Chain links both directions, giving source, design, output. The output page has no
    // successor, which makes its forward button Finish.
    wxWizardPageSimple::Chain(w.source, w.design);
    wxWizardPageSimple::Chain(w.design, w.output);
    // All three pages in the page area: it is sized to the largest and keeps its size while
    // any page shows, so the buttons stay below the shown page.
    for (wxWizardPage* page : {static_cast<wxWizardPage*>(w.source), static_cast<wxWizardPage*>(w.design),
                               static_cast<wxWizardPage*>(w.output)})
        w.wizard->GetPageAreaSizer()->Add(page, 1, wxEXPAND);
    return w;
}

bool LaunchTriviaWizard(wxWindow* parent, const std::string& root, int bgPercent)
{
    // A local record is enough because RunWizard is modal and does not return until the user is
    // done.
    TriviaSettings settings;
    PrepareTriviaSettings(settings, root, bgPercent);
    TriviaWizardWindows w = CreateTriviaWizard(parent, &settings);
    OutputPage* output = w.output;
    // Finishing sends this event while the pages still exist, so the output controls can still be
    // read; cancelling the wizard sends a different one and generates nothing. The pointer is
    // captured by value and stays valid until the wizard is destroyed.
    w.wizard->Bind(wxEVT_WIZARD_FINISHED, [output](wxWizardEvent& event) {
        output->GenerateImages();
        event.Skip();
    });
    const bool finished = w.wizard->RunWizard(w.source);
    // Destroy on a top-level window usually defers deletion, so the pages can outlive the local
    // settings record. Their destructors must therefore not touch settings_.
    w.wizard->Destroy();
    // True means the wizard was finished, even if the user then cancelled the image run from its
    // progress dialog.
    return finished;
}
