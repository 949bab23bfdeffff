// The Audio Management and Settings pages are built after the window opens. Until then the
// settings they show are kept as they were loaded, and a close at any step of the build
// leaves settings.json as it was; the loop builds them once the
// window is idle, and the first click, key or command that could need them builds them
// before its handler runs. Once built, a page not shown is hidden from the toolkit (not from
// the program) until it is chosen, so that it costs nothing when the window's state changes.
#include "support/MainWindowFixture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <filesystem>

using json = nlohmann::json;
using pictavo_test::DisposeWindow;
using pictavo_test::MainSettingsPath;

namespace {

class LatePagesTest : public pictavo_test::MainWindowFolders {
protected:
    /// settings.json as a first start writes it, with the given keys changed.
    static void WriteSettings(const json& changes)
    {
        DisposeWindow(new PictavoBaseFrame(nullptr));
        json doc = json::parse(pictavo_test::ReadFile(MainSettingsPath()));
        doc.update(changes);
        pictavo_test::WriteFile(MainSettingsPath(), doc.dump(4));
    }

    static json SavedSettings() { return json::parse(pictavo_test::ReadFile(MainSettingsPath())); }
};

TEST_F(LatePagesTest, SettingsOfPagesNotYetBuiltAreKeptAndShownOnceBuilt)
{
    WriteSettings({{"exportEDL", false}, {"edlMarkerColor", "lavender"}, {"triviaBgPercent", 12}});

    auto* frame = new PictavoBaseFrame(nullptr);
    ASSERT_FALSE(frame->LatePagesBuilt());
    EXPECT_EQ(frame->m_exportEdlCheck, nullptr);
    EXPECT_FALSE(frame->Parts().Prefs().exportEDL);
    EXPECT_EQ(frame->Parts().Prefs().edlMarkerColor, "Lavender");
    frame->Parts().SettingsPage().Save(false);
    json saved = SavedSettings();
    EXPECT_EQ(saved["exportEDL"], false);
    EXPECT_EQ(saved["edlMarkerColor"], "Lavender");
    EXPECT_EQ(saved["triviaBgPercent"], 12);

    // Built later, the page shows what was loaded.
    frame->BuildLatePages();
    EXPECT_FALSE(frame->m_exportEdlCheck->GetValue());
    EXPECT_EQ(frame->m_markerColorChoice->GetStringSelection(), "Lavender");
    EXPECT_EQ(frame->m_triviaBgPercentSpin->GetValue(), 12);
    EXPECT_DOUBLE_EQ(frame->m_transitionDurationSpin->GetMin(), 0.5);
    DisposeWindow(frame);
}

TEST_F(LatePagesTest, ClosingAtAnyStepOfTheLateBuildLeavesTheFileAsItWas)
{
    // A user's settings, each unlike the first value its Settings control holds.
    WriteSettings({{"exportEDL", false},
                   {"edlMarkerColor", "Red"},
                   {"triviaBgPercent", 10},
                   {"transitionMode", 0},
                   {"transitionDurationSecondsSetting", 1.5},
                   {"defaultImageDuration", 7},
                   {"defaultVideoDurationMinutes", 3},
                   {"showSplashScreen", false},
                   {"useUniqueSongs", true}});
    const std::string before = pictavo_test::ReadFile(MainSettingsPath());

    // How many parts the late build has: a window builds them one by one.
    int parts = 0;
    {
        auto* counting = new PictavoBaseFrame(nullptr);
        while (!counting->LatePagesBuilt() && counting->BuildNextLatePart()) ++parts;
        ASSERT_TRUE(counting->LatePagesBuilt());
        DisposeWindow(counting);
    }
    ASSERT_GT(parts, 3);
    ASSERT_EQ(pictavo_test::ReadFile(MainSettingsPath()), before);

    // The user closes the window after any number of parts (none, some, all).
    for (int built = 0; built <= parts; ++built) {
        auto* frame = new PictavoBaseFrame(nullptr);
        frame->Show();
        for (int i = 0; i < built; ++i) frame->BuildNextLatePart();
        wxWeakRef<PictavoBaseFrame> ref(frame);
        frame->Close();
        ASSERT_TRUE(pictavo_test::PumpUntil([&] { return !ref; })) << built;
        EXPECT_EQ(pictavo_test::ReadFile(MainSettingsPath()), before) << "closed after " << built << " parts";
        EXPECT_FALSE(std::filesystem::exists(MainSettingsPath() + ".corrupt")) << built;
    }
}

TEST_F(LatePagesTest, TheShownWindowBuildsThemWhenIdleAndEndsAsIfBuiltFirst)
{
    // The window as it was when every page was built before it was shown.
    auto* first = new PictavoBaseFrame(nullptr);
    first->BuildLatePages();
    first->Show();
    pictavo_test::PumpFor(300);
    const wxSize builtFirst = first->GetSize();
    const wxSize pageBuiltFirst = first->m_settingsPanel->GetSize();
    DisposeWindow(first);

    auto* frame = new PictavoBaseFrame(nullptr);
    frame->Show();
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return frame->LatePagesBuilt(); }, 5000));
    pictavo_test::PumpFor(300);
    EXPECT_EQ(frame->GetSize(), builtFirst);
    // The pages fill the notebook like the one shown, and their lists are filled.
    EXPECT_EQ(frame->m_settingsPanel->GetSize(), pageBuiltFirst);
    EXPECT_EQ(frame->m_audioPanel->GetSize(), frame->m_imagePanel->GetSize());
    EXPECT_EQ(frame->m_settingsPanel->GetSize(), frame->m_imagePanel->GetSize());
    EXPECT_GT(frame->m_genreCombo->GetCount(), 0u);
    for (const std::string& line : pictavo_test::TakeLoggedMessages())
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    DisposeWindow(frame);
}

TEST_F(LatePagesTest, TheFirstClickKeyOrCommandBuildsThemBeforeItsHandler)
{
    struct Case {
        const char* what;
        std::function<void(PictavoBaseFrame*)> deliver;
        bool builds;
    };
    const Case cases[] = {
        {"a button",
         [](PictavoBaseFrame* f) {
             wxCommandEvent click(wxEVT_BUTTON, f->m_clearSearchButton->GetId());
             click.SetEventObject(f->m_clearSearchButton);
             f->m_clearSearchButton->ProcessWindowEvent(click);
         },
         true},
        {"a key in the tree",
         [](PictavoBaseFrame* f) {
             wxKeyEvent key(wxEVT_KEY_DOWN);
             key.m_keyCode = WXK_DOWN;
             key.SetEventObject(f->m_imageTree);
             f->m_imageTree->ProcessWindowEvent(key);
         },
         true},
        {"the pointer passing over",
         [](PictavoBaseFrame* f) {
             wxMouseEvent motion(wxEVT_MOTION);
             motion.SetEventObject(f->m_imageTree);
             f->m_imageTree->ProcessWindowEvent(motion);
         },
         false},
    };
    pictavo_test::CountingDialogHook noBoxes; // a handler may find nothing to do and say so
    for (const Case& c : cases) {
        auto* frame = new PictavoBaseFrame(nullptr);
        ASSERT_FALSE(frame->LatePagesBuilt()) << c.what;
        c.deliver(frame);
        EXPECT_EQ(frame->LatePagesBuilt(), c.builds) << c.what;
        DisposeWindow(frame);
    }
}

TEST_F(LatePagesTest, APageNotShownIsHiddenFromTheToolkitUntilItIsChosen)
{
    WriteSettings({{"panelBgColor", "#112233"}, {"tabsBgColor", "#AABBCC"}});
    const auto toolkitShows = [](wxWindow* w) { return gtk_widget_get_visible(w->m_widget) != FALSE; };
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->BuildLatePages();
    // What holds a page's controls covers the page and shows the page's colour.
    EXPECT_EQ(frame->m_audioPageBody->GetBackgroundColour(), wxColour(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(frame->m_settingsPageBody->GetBackgroundColour(), wxColour(0xAA, 0xBB, 0xCC));
    frame->Show();
    pictavo_test::PumpFor(100);
    wxWindow* const audio = frame->m_audioPageBody;
    wxWindow* const settings = frame->m_settingsPageBody;
    EXPECT_FALSE(toolkitShows(audio));
    EXPECT_FALSE(toolkitShows(settings));
    // The program still sees them shown and placed on their pages.
    EXPECT_TRUE(audio->IsShown());
    EXPECT_TRUE(settings->IsShown());
    EXPECT_EQ(settings->GetSize(), frame->m_settingsPanel->GetClientSize());
    const wxSize window = frame->GetSize();

    // Chosen in code, without an event, a page comes back before it is drawn.
    frame->m_notebook->ChangeSelection(2);
    EXPECT_TRUE(toolkitShows(settings));
    EXPECT_FALSE(toolkitShows(audio));
    pictavo_test::PumpFor(100);
    EXPECT_TRUE(frame->m_saveSettingsButton->IsShownOnScreen());
    EXPECT_EQ(settings->GetSize(), frame->m_settingsPanel->GetClientSize());

    frame->m_notebook->SetSelection(1);
    EXPECT_TRUE(toolkitShows(audio));
    EXPECT_FALSE(toolkitShows(settings));
    pictavo_test::PumpFor(100);
    // Measured again as shown, the pages need no more room than the window gave them.
    EXPECT_EQ(frame->GetSize(), window);
    frame->m_notebook->SetSelection(0);
    EXPECT_FALSE(toolkitShows(audio));
    DisposeWindow(frame);
}

} // namespace
