#include "core/Settings.h"
#include "trivia/TriviaWizard.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

template <typename Page>
bool Forward(Page* page)
{
    wxWizardEvent event(wxEVT_WIZARD_PAGE_CHANGING, wxID_ANY, true, page);
    page->OnPageChanging(event);
    return event.IsAllowed();
}

template <typename Page>
void Show(Page* page)
{
    wxWizardEvent event(wxEVT_WIZARD_PAGE_SHOWN, wxID_ANY, true, page);
    page->OnPageShown(event);
}

} // namespace

TEST(TriviaWizardTest, PagesConstructAndCarryTheFileThrough)
{
    TempDir dir;
    const int savedPercent = triviaBgPercent;
    triviaBgPercent = 75;
    TriviaSettings settings;
    PrepareTriviaSettings(settings, dir.file("base/Trivia/"));
    triviaBgPercent = savedPercent;
    EXPECT_EQ(settings.bgPercent, 50);
    EXPECT_EQ(settings.rootFolder, fs::weakly_canonical(dir.path()).u8string() + "/base/Trivia/");
    EXPECT_TRUE(fs::is_directory(settings.rootFolder + "Images"));

    TriviaWizardWindows w = CreateTriviaWizard(nullptr, &settings);
    ASSERT_NE(w.wizard, nullptr);
    EXPECT_EQ(w.wizard->GetTitle(), "Trivia Image Generator");
    EXPECT_EQ(w.source->GetNext(), w.design);
    EXPECT_EQ(w.output->GetPrev(), w.design);
    EXPECT_EQ(w.design->BgPercentSpin()->GetValue(), 50);

    Show(w.source);
    {
        wxTEST_DIALOG(EXPECT_FALSE(Forward(w.source)),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Missing input"));
    }
    WriteFile(dir.file("in/Blank.txt"), "\n \n");
    w.source->TextFilePicker()->SetPath(wxString::FromUTF8(dir.file("in/Blank.txt")));
    {
        wxTEST_DIALOG(EXPECT_FALSE(Forward(w.source)),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Parse error"));
    }

    WriteFile(dir.file("in/World History.txt"), "Who?\nThem.\n\nWhen?\nThen.\n");
    w.source->TextFilePicker()->SetPath(wxString::FromUTF8(dir.file("in/World History.txt")));
    EXPECT_TRUE(Forward(w.source));
    EXPECT_FALSE(settings.batchMode);
    EXPECT_EQ(settings.entries.size(), 2u);
    EXPECT_EQ(settings.pattern, "World History-${num}.png");

    Show(w.design);
    EXPECT_EQ(w.design->SubjectField()->GetValue(), "World History");
    EXPECT_EQ(w.design->Preview()->GetBitmap().GetWidth(), 1920);
    w.design->SubjectField()->SetValue("Time: Zones");
    EXPECT_EQ(settings.subject, "Time Zones");
    w.design->SubjectField()->SetValue("");
    EXPECT_EQ(settings.subject, "General");
    w.design->SubjectField()->SetValue("World History");

    Show(w.output);
    EXPECT_TRUE(fs::is_directory(settings.rootFolder + "Images/World History"));
    EXPECT_EQ(w.output->PatternField()->GetValue(), "World History-${num}.png");
    const wxString summary = w.output->SummaryField()->GetValue();
    EXPECT_TRUE(summary.Contains("Entries parsed (for preview file): 2\n")) << summary;
    EXPECT_TRUE(summary.Contains("Will generate: 3 image(s) (1 blank)\n")) << summary;
    EXPECT_TRUE(Forward(w.output));

    // A multi-selection overrides the single picker and switches to batch mode.
    WriteFile(dir.file("in/Sports.txt"), "Q\n");
    w.source->SetMultipleFiles({dir.file("in/Sports.txt"), dir.file("in/World History.txt")});
    EXPECT_EQ(w.source->SelectionSummary()->GetValue(),
              "2 file(s) selected | First: Sports.txt, Next: World History.txt");
    EXPECT_TRUE(Forward(w.source));
    EXPECT_TRUE(settings.batchMode);
    EXPECT_EQ(settings.subject, "Sports");
    EXPECT_EQ(settings.pattern, "${subject}-${num}.png");
    Show(w.output);
    EXPECT_TRUE(w.output->SummaryField()->GetValue().StartsWith("Batch mode: 2 file(s) selected\n"));

    w.wizard->Destroy();
}
