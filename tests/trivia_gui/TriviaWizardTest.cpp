/*
 * Drives the trivia wizard through its source, design and output pages and checks how their
 * controls and the shared settings object follow each other. Most steps call a page's event
 * handlers directly, in the order the user would meet them, because later pages read what earlier
 * ones stored. The preview test instead shows the real window and pumps events, since it depends
 * on actual layout and sizes. The settings are passed to the wizard by address and must outlive
 * it.
 */
#include "core/Settings.h"
#include "platform/FontFallback.h"
#include "trivia/TriviaPlan.h"
#include "trivia/TriviaWizard.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/filepicker.h>
#include <wx/fontenum.h>
#include <wx/fontpicker.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Calls the page's handler directly and reports whether it allowed the change. The wizard itself
// doesn't move to another page, so a test still has to call Show for the next one.
template <typename Page>
bool Forward(Page* page)
{
    wxWizardEvent event(wxEVT_WIZARD_PAGE_CHANGING, wxID_ANY, true, page);
    page->OnPageChanging(event);
    return event.IsAllowed();
}

// Runs the handler that prepares a page as it appears, without putting a window on screen.
template <typename Page>
void Show(Page* page)
{
    wxWizardEvent event(wxEVT_WIZARD_PAGE_SHOWN, wxID_ANY, true, page);
    page->OnPageShown(event);
}

} // namespace

// Follows one settings object through a full pass: rejected input, a single file, edits to the
// subject, the output summary, and then a return to the first page to switch to batch mode.
TEST(TriviaWizardTest, PagesConstructAndCarryTheFileThrough)
{
    TempDir dir;
    TriviaSettings settings;
    PrepareTriviaSettings(settings, dir.file("base/Trivia/"), 75);
    // The 75 passed in ends up as 50, and the spin control below must show that same limited
    // value.
    EXPECT_EQ(settings.bgPercent, 50);
    // The temporary directory may be reached through a symbolic link, so the expected path is
    // resolved before the comparison.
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
        // The macro answers the modal message box with OK while the statement runs, and reports a
        // failure if no such box appears. Without it the test would wait for a user.
        wxTEST_DIALOG(EXPECT_FALSE(Forward(w.source)),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Missing input"));
    }
    // Holds only line ends and a space, so the file exists and can be read but gives no entries.
    // That is a different message from having no file at all.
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
    EXPECT_LE(w.design->Preview()->GetBitmap().GetWidth(), w.design->PreviewArea()->GetMinSize().x);
    // Setting the value sends a text event, so the settings follow at once. The colon is removed
    // from the subject, and an empty field falls back to "General".
    w.design->SubjectField()->SetValue("Time: Zones");
    EXPECT_EQ(settings.subject, "Time Zones");
    w.design->SubjectField()->SetValue("");
    EXPECT_EQ(settings.subject, "General");
    // Puts the subject back, because the folder, pattern and summary checked on the output page
    // are built from it.
    w.design->SubjectField()->SetValue("World History");

    Show(w.output);
    EXPECT_TRUE(fs::is_directory(settings.rootFolder + "Images/World History"));
    EXPECT_EQ(w.output->PatternField()->GetValue(), "World History-${num}.png");
    const wxString summary = w.output->SummaryField()->GetValue();
    EXPECT_TRUE(summary.Contains("Entries parsed (for preview file): 2\n")) << summary;
    // Two entries at 50 percent give one blank, hence three images.
    EXPECT_TRUE(summary.Contains("Will generate: 3 image(s) (1 blank)\n")) << summary;
    EXPECT_TRUE(Forward(w.output));

    // A multi-selection overrides the single picker and switches to batch mode.
    WriteFile(dir.file("in/Sports.txt"), "Q\n");
    w.source->SetMultipleFiles({dir.file("in/Sports.txt"), dir.file("in/World History.txt")});
    EXPECT_EQ(w.source->SelectionSummary()->GetValue(),
              "2 file(s) selected | First: Sports.txt, Next: World History.txt");
    EXPECT_TRUE(Forward(w.source));
    EXPECT_TRUE(settings.batchMode);
    // In batch mode the subject comes from the first selected file, and the pattern keeps
    // ${subject} as a placeholder so that it can be filled in for each file.
    EXPECT_EQ(settings.subject, "Sports");
    EXPECT_EQ(settings.pattern, "${subject}-${num}.png");
    Show(w.output);
    EXPECT_TRUE(w.output->SummaryField()->GetValue().StartsWith("Batch mode: 2 file(s) selected\n"));

    // Top-level windows are released through Destroy, not delete, so that wxWidgets can finish
    // pending events for them first.
    w.wizard->Destroy();
}

namespace {

/// Share of pixels brighter than mid-grey: where the text is.
double BrightShare(const wxImage& img)
{
    // The channels are summed and compared with 384: white gives 765 and counts, pure red gives
    // 255 and doesn't. An image without pixels gives 0 instead of a division by zero.
    const unsigned char* p = img.GetData();
    const long n = static_cast<long>(img.GetWidth()) * img.GetHeight();
    long bright = 0;
    for (long i = 0; i < n; ++i, p += 3)
        if (p[0] + p[1] + p[2] > 3 * 128) ++bright;
    return n ? static_cast<double>(bright) / n : 0.0;
}

/// Mean absolute difference per channel of two images of one size.
double MeanDifference(const wxImage& a, const wxImage& b)
{
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    // The loop length comes from the first image alone, so a smaller second image would be read
    // past its end. Callers scale to equal sizes first.
    const long n = 3L * a.GetWidth() * a.GetHeight();
    double sum = 0;
    for (long i = 0; i < n; ++i) sum += std::abs(int(p[i]) - int(q[i]));
    return n ? sum / n : 0.0;
}

} // namespace

TEST(TriviaWizardTest, PreviewShowsTheWholeSlideScaledToItsAreaInTheFontInUse)
{
    // Pumping runs this test's own loop, never one an earlier test's dialog may take away.
    wxGUIEventLoop loop;
    // Makes the loop the active one for this scope. It is declared after the loop, so it is
    // destroyed first and the previous loop is active again before this one goes away.
    wxEventLoopActivator activeLoop(&loop);
    TempDir dir;
    TriviaSettings settings;
    PrepareTriviaSettings(settings, dir.file("Trivia/"), 30);
    WriteFile(dir.file("in/Capitals.txt"), "Which city is the capital of France?\nParis\n\nOslo?\n");
    TriviaWizardWindows w = CreateTriviaWizard(nullptr, &settings);
    w.source->TextFilePicker()->SetPath(wxString::FromUTF8(dir.file("in/Capitals.txt")));
    // Centred text at the default 1920 x 1080 lies wholly outside the top-left 440 x 280.
    w.design->HAlignChoice()->SetSelection(TriviaHAlignCenter);
    w.design->VAlignChoice()->SetSelection(TriviaVAlignMiddle);

    // The wizard on screen, moved to the design page as Next moves it.
    ASSERT_TRUE(w.wizard->ShowPage(w.source));
    w.wizard->Show();
    ASSERT_TRUE(w.wizard->ShowPage(w.design));
    // Layout and the preview update depend on events, so sizes are read only after these have been
    // processed.
    pictavo_test::PumpFor(200);
    ASSERT_EQ(w.wizard->GetCurrentPage(), w.design);
    // The page keeps the page area, the buttons stay below it.
    EXPECT_GT(w.wizard->FindWindow(wxID_FORWARD)->GetPosition().y, w.design->GetRect().GetBottom());

    // Renders the first entry again on each call and compares it with what the page shows, so the
    // same checks serve before and after resizing. An ASSERT in here leaves only the lambda, not
    // the whole test.
    const auto expectWholeSlide = [&] {
        const wxImage slide = RenderTriviaImage(settings, settings.entries[0], -1, false).ConvertToImage();
        ASSERT_EQ(slide.GetWidth(), 1920);
        const wxImage shown = w.design->Preview()->GetBitmap().ConvertToImage();
        const wxSize area = w.design->PreviewArea()->GetClientSize();
        ASSERT_TRUE(shown.IsOk());
        // Inside the area, filling it in one direction, in the slide's proportions.
        EXPECT_LE(shown.GetWidth(), area.x);
        EXPECT_LE(shown.GetHeight(), area.y);
        // For an area of 440 x 280 the width limits the scale: 440 / 1920 is about 0.229 and 280 /
        // 1080 about 0.259, so the preview would be about 440 x 247, filling the width and leaving
        // space in the height.
        EXPECT_TRUE(shown.GetWidth() == area.x || shown.GetHeight() == area.y)
            << shown.GetWidth() << "x" << shown.GetHeight() << " in " << area.x << "x" << area.y;
        EXPECT_NEAR(double(shown.GetWidth()) / shown.GetHeight(), 1920.0 / 1080.0, 0.02);
        // The pixels are the slide's, scaled: the text is there and in the same share.
        EXPECT_GT(BrightShare(shown), 0.001);
        // Shrinking blends thin white strokes with the black around them, so the share may shift.
        // A share of 0.02 on the slide allows a difference of 0.012.
        EXPECT_NEAR(BrightShare(shown), BrightShare(slide), BrightShare(slide) * 0.5 + 0.002);
        // The reference is shrunk to the preview's exact size, which MeanDifference needs. The
        // limit of 2 levels out of 255 allows for rounding or a different scaling method, but not
        // for shifted or cropped text.
        const wxImage scaled = slide.Scale(shown.GetWidth(), shown.GetHeight(), wxIMAGE_QUALITY_BOX_AVERAGE);
        EXPECT_LT(MeanDifference(shown, scaled), 2.0);
    };
    expectWholeSlide();

    // A larger wizard gives a larger area, and the preview follows it.
    const int before = w.design->Preview()->GetBitmap().GetWidth();
    // The old width was read first, as the resize replaces the preview bitmap once events are
    // pumped.
    w.wizard->SetSize(w.wizard->GetSize() + wxSize(300, 200));
    pictavo_test::PumpFor(200);
    EXPECT_GT(w.design->Preview()->GetBitmap().GetWidth(), before);
    expectWholeSlide();

    // The font button names the face the slide is drawn in, which is installed; the record
    // keeps the chosen face until the user picks another.
    const wxString face = w.design->FontPicker()->GetSelectedFont().GetFaceName();
    EXPECT_TRUE(wxFontEnumerator::IsValidFacename(face)) << face;
    EXPECT_EQ(face, platform::ResolveInstalledFont(settings.font).GetFaceName());
    EXPECT_EQ(settings.font.GetFaceName(), "Segoe UI");

    w.wizard->Hide();
    w.wizard->Destroy();
}

// In a wxWidgets label a single ampersand marks a shortcut letter and isn't displayed, so a
// literal one has to be written twice.
TEST(TriviaWizardTest, AmpersandInTheOutputPageHeadingIsShown)
{
    TempDir dir;
    TriviaSettings settings;
    PrepareTriviaSettings(settings, dir.file("Trivia/"), 30);
    TriviaWizardWindows w = CreateTriviaWizard(nullptr, &settings);
    std::vector<wxString> shown;
    // GetLabelText returns the text without shortcut marks, as the user sees it, so a heading with
    // an unescaped ampersand wouldn't match. Only direct children of the page are searched.
    for (wxWindow* child : w.output->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) shown.push_back(text->GetLabelText());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "3) Confirm output folder & pattern."), shown.end());
    w.wizard->Destroy();
}
