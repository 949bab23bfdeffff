// An ordinary session leaves the terminal quiet: walking the main window's pages, its
// sizes and every dialog and wizard page of the program writes no GTK/GLib critical and
// no pixman complaint (a control given a negative or zero size, or an event sent to a
// control that is not realized yet).
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/BatchNextActionDialog.h"
#include "dialogs/EDLHelperDialog.h"
#include "dialogs/FixAudioFilenamesWizard.h"
#include "dialogs/FontColourDialog.h"
#include "dialogs/GenreEditorDialog.h"
#include "dialogs/ImageRotateDialog.h"
#include "dialogs/LogViewerDialog.h"
#include "dialogs/ResumeScansDialog.h"
#include "dialogs/ScanLogViewerDialog.h"
#include "dialogs/UsedSongsDialog.h"
#include "dialogs/ViewGenresDialog.h"
#include "frame/PictavoBaseFrame.h"
#include "support/ImageFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/StderrCapture.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "trivia/TriviaWizard.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/filepicker.h>
#include <wx/notebook.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using pictavo_test::PumpFor;

/// Shows a dialog without a modal loop, lets it draw, and destroys it.
void ShowAndClose(wxDialog* dialog)
{
    dialog->Show();
    PumpFor(150);
    // A small size is where a control is squeezed to nothing.
    dialog->SetSize(dialog->GetMinSize());
    PumpFor(100);
    pictavo_test::DisposeWindow(dialog);
}

/// Shows every page of a wizard in turn, as Next would, and destroys it.
void WalkWizard(wxWizard* wizard, const std::vector<wxWizardPage*>& pages)
{
    wizard->ShowPage(pages.front());
    wizard->Show();
    PumpFor(150);
    for (std::size_t i = 1; i < pages.size(); ++i) {
        wizard->ShowPage(pages[i]);
        PumpFor(150);
    }
    for (std::size_t i = pages.size() - 1; i-- > 0;) {
        wizard->ShowPage(pages[i], false);
        PumpFor(80);
    }
    pictavo_test::DisposeWindow(wizard);
}

class QuietConsoleTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};

    void SetUp() override { pictavo_test::UseSettingsFoldersIn(docs); }
};

TEST_F(QuietConsoleTest, EveryPageAndDialogLeavesNoToolkitCriticalOnStderr)
{
    pictavo_test::StderrCapture capture;
    // A dialog that asks on opening (the EDL helper's folder chooser) is answered Cancel.
    pictavo_test::CountingDialogHook answerCancel;

    // A first start writes settings.json; the session under test runs with a larger font,
    // as a user who set one has it.
    pictavo_test::DisposeWindow(pictavo_test::OpenMainWindow());
    nlohmann::json saved = nlohmann::json::parse(pictavo_test::ReadFile(pictavo_test::MainSettingsPath()));
    saved["fontSize"] = 12;
    pictavo_test::WriteFile(pictavo_test::MainSettingsPath(), saved.dump(4));

    PictavoBaseFrame* frame = pictavo_test::OpenMainWindow();
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(docs.file("database"));
    db->initAudioDB();

    // The pages, at the size the window opens with, at its smallest and larger again.
    const wxSize opened = frame->GetSize();
    for (const wxSize& size : {opened, frame->GetMinSize(), opened + wxSize(200, 100)}) {
        frame->SetSize(size);
        for (size_t page = 0; page < frame->m_notebook->GetPageCount(); ++page) {
            frame->m_notebook->SetSelection(page);
            PumpFor(120);
        }
    }

    // The font changed again while the window is open, as the Settings page does it.
    frame->Parts().PrefsSession().SetFontAndColours(FontArea::Labels, {frame->Parts().Prefs().font, 14, "", ""});
    frame->Parts().SettingsPage().ApplyAllFonts();
    PumpFor(200);

    const std::string picture = docs.file("pictures/one.jpg");
    pictavo_test::WriteImageFile(picture, 640, 480, false);
    const std::vector<std::string> builtIns = {"Rock", "Jazz"};
    std::vector<std::string> users = {"Chill & Ambient"};
    const std::vector<std::function<wxDialog*()>> dialogs = {
        [&] { return new LogViewerDialog(frame, "/tmp/app.log", "one\ntwo\n"); },
        [&] { return new ScanLogViewerDialog(frame, "/tmp/scan.log", "one\ntwo\n"); },
        [&] { return new GenreEditorDialog(frame, db, builtIns, users, {}); },
        [&] { return new UsedSongsDialog(frame, frame->Parts().Audio().UsedSongs().Store()); },
        [&] {
            return new ViewGenresDialog(frame, {"Jazz", "Rock"});
        },
        [&] { return new ViewGenresDialog(frame, {}); },
        [&] {
            nlohmann::json entry = {{"db", "Holiday"}, {"source_folder", docs.file("pictures")}};
            return new ResumeScansDialog(frame, {entry});
        },
        [&] { return new BatchNextActionDialog(frame); },
        [&] { return new ImageRotateDialog(frame, wxString::FromUTF8(picture), 0, wxSize(500, 400)); },
        [&] { return new EDLHelperDialog(frame, docs.file("export")); },
        [&] { return new FontColourDialog(frame, "Font", *wxNORMAL_FONT, *wxBLACK, true, *wxWHITE); },
    };
    for (const auto& make : dialogs) ShowAndClose(make());

    AudioFilenameFixItem item;
    item.trackId = 1;
    item.filePath = docs.file("audio/Salt & Pepper.mp3");
    item.fileName = "Salt & Pepper.mp3";
    auto* fix = new FixAudioFilenamesWizard(frame, {item});
    WalkWizard(fix, {fix->introPage, fix->reviewPage, fix->progressPage});

    TriviaSettings settings;
    PrepareTriviaSettings(settings, docs.file("Trivia/"), 30);
    pictavo_test::WriteFile(docs.file("in/Quiz.txt"), "Question?\nAnswer.\n");
    TriviaWizardWindows trivia = CreateTriviaWizard(frame, &settings);
    trivia.source->TextFilePicker()->SetPath(wxString::FromUTF8(docs.file("in/Quiz.txt")));
    WalkWizard(trivia.wizard, {trivia.source, trivia.design, trivia.output});

    pictavo_test::DisposeWindow(frame);
    for (const std::string& line : pictavo_test::ToolkitFaultLines(capture.Stop()))
        ADD_FAILURE() << "stderr: " << line;
}

} // namespace
