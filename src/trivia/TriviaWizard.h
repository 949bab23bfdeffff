#pragma once
#include "trivia/TriviaRender.h"
#include "trivia/TriviaSettings.h"

#include <wx/wizard.h>

#include <string>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxDirPickerCtrl;
class wxFilePickerCtrl;
class wxFontPickerCtrl;
class wxPanel;
class wxSpinCtrl;
class wxStaticBitmap;
class wxTextCtrl;

/// Page one: the trivia file(s), an optional background picture and how many entries to use.
class SourcePage : public wxWizardPageSimple {
public:
    SourcePage(wxWizard* parent, TriviaSettings* settings);
    ~SourcePage() override;

    void OnPageShown(wxWizardEvent& event);
    void OnSelectMultipleFiles(wxCommandEvent& event);
    void OnPageChanging(wxWizardEvent& event);

    /// Takes a multi-selection as the file dialog would hand it over and shows its summary.
    void SetMultipleFiles(const std::vector<std::string>& paths);

    wxFilePickerCtrl* TextFilePicker() const { return textPicker_; }
    wxFilePickerCtrl* BackgroundPicker() const { return backgroundPicker_; }
    wxSpinCtrl* MaxEntriesSpin() const { return maxEntriesSpin_; }
    wxTextCtrl* SelectionSummary() const { return selectionSummary_; }

private:
    TriviaSettings* settings_;
    wxFilePickerCtrl* textPicker_ = nullptr;
    wxFilePickerCtrl* backgroundPicker_ = nullptr;
    wxSpinCtrl* maxEntriesSpin_ = nullptr;
    wxButton* multiButton_ = nullptr;
    wxTextCtrl* selectionSummary_ = nullptr;
    std::vector<std::string> multiFiles_;
};

/// Page two: the slide design with a live preview of the first entry.
class DesignPage : public wxWizardPageSimple {
public:
    DesignPage(wxWizard* parent, TriviaSettings* settings);
    ~DesignPage() override;

    void OnPageShown(wxWizardEvent& event);
    void OnControlChanged(wxEvent& event);
    void UpdatePreview();
    /// Shows the last rendered slide whole, scaled to the preview area's current size.
    void ShowScaledPreview();
    void OnPreviewAreaSize(wxSizeEvent& event);

    wxSpinCtrl* WidthSpin() const { return widthSpin_; }
    wxSpinCtrl* HeightSpin() const { return heightSpin_; }
    wxSpinCtrl* BgPercentSpin() const { return bgPercentSpin_; }
    wxTextCtrl* SubjectField() const { return subjectField_; }
    wxChoice* HAlignChoice() const { return hAlignChoice_; }
    wxChoice* VAlignChoice() const { return vAlignChoice_; }
    wxStaticBitmap* Preview() const { return preview_; }
    wxPanel* PreviewArea() const { return previewArea_; }
    wxFontPickerCtrl* FontPicker() const { return fontPicker_; }

private:
    TriviaSettings* settings_;
    wxSpinCtrl* widthSpin_ = nullptr;
    wxSpinCtrl* heightSpin_ = nullptr;
    wxSpinCtrl* marginSpin_ = nullptr;
    wxFontPickerCtrl* fontPicker_ = nullptr;
    wxColourPickerCtrl* colourPicker_ = nullptr;
    wxCheckBox* shadowCheck_ = nullptr;
    wxSpinCtrl* shadowOffsetSpin_ = nullptr;
    wxTextCtrl* subjectField_ = nullptr;
    wxPanel* previewArea_ = nullptr;
    wxStaticBitmap* preview_ = nullptr;
    wxChoice* hAlignChoice_ = nullptr;
    wxChoice* vAlignChoice_ = nullptr;
    wxCheckBox* randomizeCheck_ = nullptr;
    wxSpinCtrl* seedSpin_ = nullptr;
    wxSpinCtrl* bgPercentSpin_ = nullptr;
    bool fontChosen_ = false; // the record keeps its face name until the user picks a font
    TriviaBackground background_;
    wxImage slide_;    // the last rendered slide at full output size
    wxSize shownSize_; // the size the slide is shown at; empty when not shown yet
};

/// Page three: output folder, file-name pattern and a summary; Finish runs the generation.
class OutputPage : public wxWizardPageSimple {
public:
    OutputPage(wxWizard* parent, TriviaSettings* settings);
    ~OutputPage() override;

    void OnPageShown(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void UpdateSummary();
    /// Renders and saves the slides, then shows the result message.
    void GenerateImages();

    wxDirPickerCtrl* FolderPicker() const { return folderPicker_; }
    wxTextCtrl* PatternField() const { return patternField_; }
    wxTextCtrl* SummaryField() const { return summaryField_; }

private:
    TriviaSettings* settings_;
    wxDirPickerCtrl* folderPicker_ = nullptr;
    wxTextCtrl* patternField_ = nullptr;
    wxTextCtrl* summaryField_ = nullptr;
};

/// The wizard window and its three chained pages.
struct TriviaWizardWindows {
    wxWizard* wizard = nullptr;
    SourcePage* source = nullptr;
    DesignPage* design = nullptr;
    OutputPage* output = nullptr;
};

/// Fills a fresh record for a wizard run: the blank-slide percentage given (held to its range),
/// the resolved root.
void PrepareTriviaSettings(TriviaSettings& settings, const std::string& root, int bgPercent);

/// Creates the wizard "Trivia Image Generator" with its pages over settings (not yet shown).
TriviaWizardWindows CreateTriviaWizard(wxWindow* parent, TriviaSettings* settings);

/// Runs the trivia wizard modally, starting from the blank-slide percentage given; true when the
/// user finished it (the slides were generated).
bool LaunchTriviaWizard(wxWindow* parent, const std::string& root, int bgPercent);
