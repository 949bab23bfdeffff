/*
 * Exercises the steps that run before the main window opens: the single-instance check, loading
 * the splash picture and icons, reading the splash setting, and pausing the theme's animations.
 * The real functions run against temporary folders, embedded data and the live toolkit; the
 * message box is answered by a hook that records its text. Animation state belongs to the whole
 * process, so that test asserts it is on at the start and on again at the end.
 */
#include "app/Resources.h"
#include "app/Startup.h"
#include "platform/AppIcon.h"
#include "platform/SingleInstance.h"
#include "platform/StartupAnimations.h"
#include "support/MessageBoxExpect.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/testing.h>
#include <wx/time.h>
#include <wx/utils.h>

using pictavo_test::TempDir;
using pictavo_test::WriteFile;

TEST(StartupTest, SecondInstanceShowsTheMessageAndStops)
{
    TempDir dir;
    // Order matters: the guard made first takes the folder, and it has to stay in scope so that
    // the second one finds it taken.
    platform::SingleInstanceGuard first(dir.path());
    platform::SingleInstanceGuard second(dir.path());
    ASSERT_EQ(second.state(), platform::SingleInstanceGuard::State::AlreadyRunning);
    // Starts as true so that the later check proves the call itself returned false.
    bool goOn = true;
    pictavo_test::SeenMessageBox seen;
    wxTEST_DIALOG(goOn = CheckSingleInstance(second), pictavo_test::ExpectMessageBox(&seen));
    EXPECT_FALSE(goOn);
    EXPECT_EQ(seen.message, "Pictavo is already running.\nOnly one instance may run at a time.");
    EXPECT_EQ(seen.caption, "Pictavo");
    EXPECT_TRUE(seen.style & wxICON_INFORMATION);
    // Runs outside the dialog hook, since the guard that holds the folder is expected to pass
    // without a message.
    EXPECT_TRUE(CheckSingleInstance(first));
}

TEST(StartupTest, SplashAndIconComeFromTheEmbeddedTable)
{
    const wxBitmap splash = LoadSplashBitmap();
    ASSERT_TRUE(splash.IsOk());
    EXPECT_EQ(splash.GetWidth(), 512);
    EXPECT_EQ(splash.GetHeight(), 512);
    // The picture itself is an 8-bit RGBA PNG (IHDR bit depth 8, colour type 6).
    const EmbeddedResource* png = FindEmbeddedResource("mysplash_png");
    ASSERT_NE(png, nullptr);
    // Bytes 24 and 25 are read below: 8 of signature, 8 of chunk length and type, then 4 each of
    // width and height come before them.
    ASSERT_GT(png->size, 26u);
    EXPECT_EQ(png->data[24], 8);
    EXPECT_EQ(png->data[25], 6);

    const wxIconBundle icons = platform::LoadAppIconBundle(platform::kAppIconId);
    EXPECT_EQ(icons.GetIconCount(), 4u);
    // Without a fallback the bundle must hold the exact size; a neighbouring icon cannot stand in.
    for (int size : {48, 64, 128, 256})
        EXPECT_EQ(icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE).GetWidth(), size);
}

TEST(StartupTest, TheSplashDecodedWhileTheToolkitStartsIsThePictureItself)
{
    // The picture as the toolkit's own decoder reads it.
    const EmbeddedResource* png = FindEmbeddedResource("mysplash_png");
    ASSERT_NE(png, nullptr);
    // Handlers must be registered before the PNG stream can be decoded.
    wxInitAllImageHandlers();
    wxMemoryInputStream in(png->data, png->size);
    const wxImage expected(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(expected.IsOk());

    // Decoded on a thread of its own, then again on the window's thread when none was begun.
    BeginSplashDecode();
    // A braced list is evaluated left to right, so the first call meets the decode just begun and
    // the second finds none.
    for (const wxBitmap& splash : {LoadSplashBitmap(), LoadSplashBitmap()}) {
        ASSERT_TRUE(splash.IsOk());
        const wxImage shown = splash.ConvertToImage();
        ASSERT_EQ(shown.GetSize(), expected.GetSize());
        // wxImage keeps colour as three bytes per pixel, apart from any alpha, hence 512 * 512 * 3
        // bytes.
        EXPECT_EQ(std::memcmp(shown.GetData(), expected.GetData(), size_t(512) * 512 * 3), 0);
        // Opaque everywhere, it is drawn without an alpha channel.
        EXPECT_FALSE(shown.HasAlpha());
    }
}

TEST(StartupTest, SplashSettingIsReadOnlyFromABoolean)
{
    TempDir dir;
    struct Case {
        const char* content;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, true},
        {"not json", true},
        {R"({"showSplashScreen":"false"})", true},
        {R"({"showSplashScreen":0})", true},
        {R"([false])", true},
        {R"({"showSplashScreen":false})", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("settings.json");
        // Clears what the previous case wrote, so that a null content really means no file.
        std::remove(path.c_str());
        if (c.content) WriteFile(path, c.content);
        // Preset to the default: a true afterwards means the reader left it alone, and false can
        // come from the file alone.
        bool value = true;
        ReadSplashScreenSetting(path, value);
        EXPECT_EQ(value, c.expected) << (c.content ? c.content : "(no file)");
    }
}

// The window opens without the theme's fade and gives the animations back afterwards;
// where they were off already (the user's choice, here an outer pause) they stay off.
TEST(StartupTest, StartupAnimationPauseGivesBackWhatItTook)
{
    ASSERT_TRUE(platform::ThemeAnimationsOn()) << "the toolkit's default is animations on";
    {
        platform::StartupAnimationPause outer;
        EXPECT_TRUE(outer.Paused());
        EXPECT_FALSE(platform::ThemeAnimationsOn());
        {
            platform::StartupAnimationPause inner;
            // Animations were already off when this one was made, so it took nothing and its
            // Resume has nothing to give back.
            EXPECT_FALSE(inner.Paused());
            inner.Resume();
            EXPECT_FALSE(platform::ThemeAnimationsOn());
        }
        EXPECT_FALSE(platform::ThemeAnimationsOn());

        outer.ResumeAfter(50);
        const wxLongLong giveUp = wxGetLocalTimeMillis() + 5000;
        // The delayed resume needs events to be processed; the five-second limit turns a resume
        // that never comes into a failure rather than a hang.
        while (outer.Paused() && wxGetLocalTimeMillis() < giveUp) {
            wxYield();
            wxMilliSleep(5);
        }
        EXPECT_FALSE(outer.Paused());
        EXPECT_TRUE(platform::ThemeAnimationsOn());
    }
    {
        platform::StartupAnimationPause unfinished;
        // A minute is far beyond the life of this scope, so the end of the object has to do the
        // resuming.
        unfinished.ResumeAfter(60000);
    }
    EXPECT_TRUE(platform::ThemeAnimationsOn()) << "a pause that ends with its owner gives them back";
}
