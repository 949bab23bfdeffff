// "Fix Audio Filenames" driven as a user drives it: the button on the audio page opens the
// wizard, the mouse clicks Next, Next and Finish on the wizard's own buttons, and every page
// is laid out inside the page area above those buttons, with its texts shown whole ('&'
// included).
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "AudioLibraryWindowFixture.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/wizard.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

using pictavo_test::PumpFor;
using pictavo_test::PumpUntil;

/// Shows the wizard on screen instead of running it modally and hands it to drive, which
/// returns the code the modal run would have ended with.
class DriveWizard : public wxExpectModalBase<wxWizard, DriveWizard> {
public:
    explicit DriveWizard(std::function<int(wxWizard*)> drive) : drive_(std::move(drive)) {}

protected:
    int OnInvoked(wxWizard* wizard) const override
    {
        wizard->Show();
        PumpUntil([&] { return wizard->IsShownOnScreen(); });
        PumpFor(100);
        const int code = drive_(wizard);
        wizard->Hide();
        return code;
    }

private:
    std::function<int(wxWizard*)> drive_;
};

/// Clicks a button with the real mouse pointer, at its centre.
void ClickWithMouse(wxWindow* button)
{
    wxUIActionSimulator sim;
    const wxRect r = button->GetScreenRect();
    sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
    PumpFor(30);
    sim.MouseClick();
    PumpFor(30);
}

std::vector<wxStaticText*> TextsOf(wxWindow* page)
{
    std::vector<wxStaticText*> texts;
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text);
    return texts;
}

/// The page fills the area above the buttons and shows each of its controls whole inside it.
void ExpectLaidOutAboveTheButtons(wxWizard* wizard, wxWizardPage* page)
{
    SCOPED_TRACE(page->GetClassInfo()->GetClassName());
    ASSERT_TRUE(page->IsShown());
    const wxRect area = page->GetRect();
    for (int id : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL}) {
        wxWindow* button = wizard->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_GT(button->GetPosition().y, area.GetBottom()) << "button " << id << " overlaps the page";
    }
    const wxRect inside(page->GetClientSize());
    for (wxWindow* child : page->GetChildren()) {
        if (!child->IsShown()) continue;
        const wxRect r = child->GetRect();
        EXPECT_TRUE(inside.Contains(r))
            << child->GetClassInfo()->GetClassName() << " " << r.x << "," << r.y << " " << r.width << "x"
            << r.height << " outside " << inside.width << "x" << inside.height;
        EXPECT_GE(r.height, child->GetBestSize().y) << child->GetClassInfo()->GetClassName();
    }
    for (wxStaticText* text : TextsOf(page)) EXPECT_FALSE(text->GetLabelText().empty());
}

class FixAudioFilenamesWizardWindowTest : public pictavo_test::AudioLibraryWindowTest {
protected:
    /// The audio page's "Fix Audio Filenames" button, clicked as the toolkit delivers it.
    void ClickFixButton()
    {
        wxCommandEvent click(wxEVT_BUTTON, frame->m_fixAudioFilenamesButton->GetId());
        click.SetEventObject(frame->m_fixAudioFilenamesButton);
        frame->m_fixAudioFilenamesButton->ProcessWindowEvent(click);
    }
};

TEST_F(FixAudioFilenamesWizardWindowTest, MouseClicksThroughAllThreePagesAndFinishes)
{
    const std::string amp = AddSong("Band/Salt & Pepper.mp3");
    std::vector<wxWizardPage*> seen;
    bool finishedEventSeen = false;
    const auto drive = [&](wxWizard* wizard) {
        wizard->Bind(wxEVT_WIZARD_FINISHED, [&](wxWizardEvent& e) {
            finishedEventSeen = true;
            e.Skip();
        });
        for (int step = 0; step < 3; ++step) {
            wxWizardPage* page = wizard->GetCurrentPage();
            if (!page) break;
            seen.push_back(page);
            ExpectLaidOutAboveTheButtons(wizard, page);
            wxWindow* next = wizard->FindWindow(wxID_FORWARD);
            if (step == 2) {
                EXPECT_EQ(static_cast<wxButton*>(next)->GetLabelText(), "Finish");
            }
            ClickWithMouse(next);
            if (step < 2)
                EXPECT_TRUE(PumpUntil([&] { return wizard->GetCurrentPage() != page; }, 3000))
                    << "Next on page " << step + 1 << " did not move on";
            else
                EXPECT_TRUE(PumpUntil([&] { return finishedEventSeen; }, 3000)) << "Finish was not taken";
        }
        return wizard->GetReturnCode();
    };
    pictavo_test::SeenMessageBox summary;
    wxTEST_DIALOG(ClickFixButton(), DriveWizard(drive), pictavo_test::ExpectMessageBox(&summary),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(finishedEventSeen);
    EXPECT_EQ(summary.message.rfind("Rename complete.", 0), 0u) << summary.message;
    EXPECT_TRUE(fs::exists(fs::u8path(docs.file("audio") + "/Band/Salt and Pepper.mp3")));
    wxTEST_DIALOG(PumpUntil([&] { return !frame->Parts().AudioLibrary().AudioScanRunning(); }, 10000),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
}

TEST_F(FixAudioFilenamesWizardWindowTest, BackAndCancelWithTheMouseRenameNothing)
{
    const std::string amp = AddSong("Band/Tom & Jerry.mp3");
    const auto drive = [&](wxWizard* wizard) {
        wxWizardPage* intro = wizard->GetCurrentPage();
        ClickWithMouse(wizard->FindWindow(wxID_FORWARD));
        EXPECT_TRUE(PumpUntil([&] { return wizard->GetCurrentPage() != intro; }, 3000));
        ClickWithMouse(wizard->FindWindow(wxID_BACKWARD));
        EXPECT_TRUE(PumpUntil([&] { return wizard->GetCurrentPage() == intro; }, 3000));
        ClickWithMouse(wizard->FindWindow(wxID_FORWARD));
        EXPECT_TRUE(PumpUntil([&] { return wizard->GetCurrentPage() != intro; }, 3000));
        ClickWithMouse(wizard->FindWindow(wxID_CANCEL));
        EXPECT_TRUE(PumpUntil([&] { return !wizard->IsShown(); }, 3000)) << "Cancel did not close";
        return wxID_CANCEL;
    };
    wxTEST_DIALOG(ClickFixButton(), DriveWizard(drive));
    EXPECT_TRUE(fs::exists(fs::u8path(amp)));
}

TEST_F(FixAudioFilenamesWizardWindowTest, AmpersandsInThePageTextsAreShown)
{
    AddSong("Band/Salt & Pepper.mp3");
    std::vector<wxString> shown;
    const auto drive = [&](wxWizard* wizard) {
        for (int step = 0; step < 2; ++step) {
            for (wxStaticText* text : TextsOf(wizard->GetCurrentPage()))
                shown.push_back(text->GetLabelText());
            wxWizardPage* page = wizard->GetCurrentPage();
            ClickWithMouse(wizard->FindWindow(wxID_FORWARD));
            PumpUntil([&] { return wizard->GetCurrentPage() != page; }, 3000);
        }
        return wxID_CANCEL;
    };
    wxTEST_DIALOG(ClickFixButton(), DriveWizard(drive));
    const auto anyContains = [&](const wxString& part) {
        return std::any_of(shown.begin(), shown.end(), [&](const wxString& s) { return s.Contains(part); });
    };
    EXPECT_TRUE(anyContains("ampersand '&'")) << "the intro lost its '&'";
    EXPECT_TRUE(anyContains("Found 1 audio files with '&' in the filename."))
        << "the review page lost its '&'";
}

} // namespace
