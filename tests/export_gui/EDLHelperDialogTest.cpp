/*
 * Runs a real EDLHelperDialog with scripted folder choices and checks what it reads from a
 * project's "-sum.txt" summaries. A dialog's first folder choice is deferred, so nothing loads
 * until a test calls wxYield; later choices come from direct OnSelectProject calls. Button presses
 * are sent as events, and message boxes are answered by wxTEST_DIALOG, so no test waits for a
 * person.
 */
#include "dialogs/EDLHelperDialog.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <memory>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

// wxWidgets top-level windows are released with Destroy(), which lets pending events finish before
// the object goes; the default deleter's plain delete would skip that.
struct DialogCloser {
    void operator()(EDLHelperDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<EDLHelperDialog, DialogCloser>;

// A dialog whose folder chooser answers from a list instead of a person.
DialogPtr MakeDialog(const std::string& base, std::vector<std::string> answers)
{
    DialogPtr dlg(new EDLHelperDialog(wxTheApp->GetTopWindow(), base));
    // A lambda's call operator is const, so a vector captured by value could not be shortened
    // here. Through the shared pointer, copies of the lambda also use up one common list.
    auto queue = std::make_shared<std::vector<std::string>>(std::move(answers));
    dlg->chooseFolder = [queue](const wxString&, std::string& chosen) {
        // Returning false stands for a cancelled chooser; an exhausted list and an empty answer
        // both count as one.
        if (queue->empty()) return false;
        chosen = queue->front();
        queue->erase(queue->begin());
        return !chosen.empty();
    };
    return dlg;
}

// Handles the event before returning, so results can be checked on the next line. ProcessEvent
// does not look at whether the button is enabled, so a disabled button's handler runs too.
void Click(wxButton* button)
{
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(ev);
}

} // namespace

TEST(EDLHelperDialog, LoadsNewestSummaryStepsAndCopies)
{
    TempDir dir;
    const std::string project = dir.file("Show");
    WriteFile(project + "/old-sum.txt", "Session: old.fcpxml\n\n001 Old - Nobody\n");
    WriteFile(
        project + "/Show-sum.txt",
        "Session: Show.fcpxml\n"
        "This is a copy and paste helper summary for the user. The first column are the marker numbers.\n"
        "\n"
        "001 05_My_Song - The_Band\n"
        "002 Second Song\n"
        "003 1-02 Third - Artist C\n");
    const auto now = fs::file_time_type::clock::now();
    // Both files are written moments apart, so their times could tie; setting one back an hour
    // makes the newest unmistakable.
    fs::last_write_time(project + "/old-sum.txt", now - std::chrono::hours(1));

    DialogPtr dlg = MakeDialog(dir.path(), {project});
    wxYield(); // the deferred first step opens the chooser
    EXPECT_EQ(dlg->ProjectFolder(), project);
    EXPECT_EQ(dlg->ProjectText()->GetValue().utf8_string(), project);
    ASSERT_EQ(dlg->Tracks().size(), 3u);
    ASSERT_EQ(dlg->TrackList()->GetCount(), 3u);
    // The list keeps the song text as written after the marker number, while the fields get a
    // tidied form: "05_My_Song" loses its "05_" and its underscores become spaces.
    EXPECT_EQ(dlg->TrackList()->GetString(0), "05_My_Song - The_Band");
    EXPECT_EQ(dlg->TrackList()->GetSelection(), 0);
    EXPECT_EQ(dlg->TitleText()->GetValue(), "My Song");
    EXPECT_EQ(dlg->ArtistText()->GetValue(), "The Band");
    EXPECT_FALSE(dlg->PreviousButton()->IsEnabled());
    EXPECT_TRUE(dlg->NextButton()->IsEnabled());

    Click(dlg->NextButton());
    Click(dlg->NextButton());
    EXPECT_EQ(dlg->TrackList()->GetSelection(), 2);
    EXPECT_EQ(dlg->TitleText()->GetValue(), "Third");
    EXPECT_EQ(dlg->ArtistText()->GetValue(), "Artist C");
    EXPECT_FALSE(dlg->NextButton()->IsEnabled());
    Click(dlg->NextButton()); // nothing beyond the last
    EXPECT_EQ(dlg->TrackList()->GetSelection(), 2);
    Click(dlg->PreviousButton());
    EXPECT_EQ(dlg->TitleText()->GetValue(), "Second Song");
    EXPECT_EQ(dlg->ArtistText()->GetValue(), "");
    EXPECT_TRUE(dlg->PreviousButton()->IsEnabled());

    // "Copy" takes the field as the user edited it.
    std::vector<wxString> copied;
    dlg->copyText = [&](const wxString& t) { copied.push_back(t); };
    dlg->TitleText()->SetValue("Edited Title");
    // The title's button is expected to come before the artist's among the children, which fixes
    // the order of the copied texts.
    for (wxWindow* child : dlg->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == "Copy") Click(b);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], "Edited Title");
    EXPECT_EQ(copied[1], "");
}

TEST(EDLHelperDialog, CancellingTheFirstChoiceCloses)
{
    TempDir dir;
    DialogPtr dlg = MakeDialog(dir.path(), {});
    dlg->Show();
    wxYield();
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_CLOSE);
}

TEST(EDLHelperDialog, FoldersWithoutUsableSummaries)
{
    TempDir dir;
    const std::string good = dir.file("good");
    WriteFile(good + "/a-sum.txt", "001 A - B\n");
    const std::string none = dir.file("none");
    fs::create_directories(none);
    const std::string headers = dir.file("headers");
    WriteFile(headers + "/h-sum.txt", "Session: h.fcpxml\n\n");

    // Each choice uses up one answer: the deferred first step takes good, then the OnSelectProject
    // calls below take the rest in order.
    DialogPtr dlg = MakeDialog(dir.path(), {good, none, headers, ""});
    wxYield();
    ASSERT_EQ(dlg->Tracks().size(), 1u);

    wxTEST_DIALOG(dlg->OnSelectProject(), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("no summary"));
    EXPECT_TRUE(dlg->Tracks().empty());
    EXPECT_EQ(dlg->TrackList()->GetCount(), 0u);
    EXPECT_EQ(dlg->TitleText()->GetValue(), "");
    EXPECT_FALSE(dlg->NextButton()->IsEnabled());

    wxTEST_DIALOG(dlg->OnSelectProject(), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("no song lines"));
    EXPECT_TRUE(dlg->Tracks().empty());

    // A later cancel keeps the chosen project.
    dlg->OnSelectProject();
    // The headers folder became the project although it gave no tracks.
    EXPECT_EQ(dlg->ProjectFolder(), headers);
}

TEST(EDLHelperDialog, UnreadableProjectFolderIsReportedNotFatal)
{
    TempDir dir;
    // A "folder" that cannot be listed: a plain file stands where the folder should be.
    const std::string notAFolder = dir.file("project");
    WriteFile(notAFolder, "x");
    DialogPtr dlg = MakeDialog(dir.path(), {});
    // Replacing the chooser here is early enough, because the deferred first step runs only inside
    // the wxYield below.
    dlg->chooseFolder = [&](const wxString&, std::string& chosen) {
        chosen = notAFolder;
        return true;
    };
    wxTEST_DIALOG(wxYield(), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("listing error"));
    EXPECT_TRUE(dlg->Tracks().empty());
    EXPECT_EQ(dlg->ProjectFolder(), notAFolder);
}
