#pragma once
// The three pages that show what "Fix Audio Filenames" will rename before anything is
// touched: why, the list of current and proposed names, and the start of the run.
#include "audio/AudioFilenameFix.h"

#include <wx/wizard.h>

#include <vector>

class wxListCtrl;
class wxStaticText;

class FixAudioFilenamesWizard : public wxWizard {
public:
    FixAudioFilenamesWizard(wxWindow* parent, const std::vector<AudioFilenameFixItem>& items);

    wxWizardPage* FirstPage() const { return introPage; }

    class IntroPage : public wxWizardPageSimple {
    public:
        explicit IntroPage(wxWizard* wizard);
    };
    class ReviewPage : public wxWizardPageSimple {
    public:
        ReviewPage(wxWizard* wizard, const std::vector<AudioFilenameFixItem>& items);
        void FillList();
        std::vector<AudioFilenameFixItem> items;
        wxListCtrl* listCtrl = nullptr;
    };
    class ProgressPage : public wxWizardPageSimple {
    public:
        explicit ProgressPage(wxWizard* wizard);
        wxStaticText* statusText = nullptr;
    };

    IntroPage* introPage = nullptr;
    ReviewPage* reviewPage = nullptr;
    ProgressPage* progressPage = nullptr;
};
