// The window opens on the image page and builds the other two later. A user who clicks
// another page's tab before then gets that page built and shown by the click itself. A page
// not shown is kept from the toolkit; leaving one from the keyboard still moves the focus
// into the page chosen.
#include "support/MainWindowFixture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>

namespace {

using LatePageTabTest = pictavo_test::MainWindowFolders;

TEST_F(LatePageTabTest, ClickingTheTabOfAPageNotBuiltYetBuildsAndShowsIt)
{
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->Show();
    frame->Raise();
    // Opened and idle; the build it would start a moment later is held back for the test.
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return frame->LatePagesTimer().IsRunning(); }));
    frame->LatePagesTimer().Stop();
    pictavo_test::PumpFor(100);
    ASSERT_FALSE(frame->LatePagesBuilt());
    ASSERT_EQ(frame->m_notebook->GetSelection(), 0);

    // The "Audio Management" tab, wherever the theme put it.
    wxNotebook* const notebook = frame->m_notebook;
    wxPoint tab(wxDefaultCoord, wxDefaultCoord);
    for (int y = 2; y < 60 && tab.x < 0; y += 3)
        for (int x = 2; x < notebook->GetSize().x && tab.x < 0; x += 3)
            if (notebook->HitTest(wxPoint(x, y)) == 1) tab = wxPoint(x + 6, y + 3);
    ASSERT_GE(tab.x, 0) << "no tab of the second page found";

    wxUIActionSimulator sim;
    sim.MouseMove(notebook->ClientToScreen(tab));
    pictavo_test::PumpFor(50);
    sim.MouseClick();
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return notebook->GetSelection() == 1; }, 3000));
    EXPECT_TRUE(frame->LatePagesBuilt());
    pictavo_test::PumpFor(100);
    EXPECT_TRUE(frame->m_playButton->IsShownOnScreen());
    // The page left for later is kept from the toolkit until it is chosen.
    EXPECT_FALSE(gtk_widget_get_visible(frame->m_settingsPageBody->m_widget));
    EXPECT_EQ(frame->m_audioPanel->GetSize(), frame->m_imagePanel->GetSize());
    pictavo_test::DisposeWindow(frame);
}

TEST_F(LatePageTabTest, LeavingAPageFromTheKeyboardTakesTheFocusIntoThePageChosen)
{
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->BuildLatePages();
    frame->Show();
    frame->Raise();
    frame->m_notebook->SetSelection(2);
    pictavo_test::PumpFor(200);

    wxUIActionSimulator sim;
    sim.MouseMove(frame->m_showSplashScreenCheck->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    pictavo_test::PumpFor(50);
    frame->m_showSplashScreenCheck->SetFocus();
    ASSERT_TRUE(
        pictavo_test::PumpUntil([&] { return wxWindow::FindFocus() == frame->m_showSplashScreenCheck; }));

    // Ctrl+Page Up: the notebook's own key for the page before.
    sim.Char(WXK_PAGEUP, wxMOD_CONTROL);
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return frame->m_notebook->GetSelection() == 1; }, 3000));
    pictavo_test::PumpFor(100);
    wxWindow* const focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr) << "the focus went with the page left";
    EXPECT_TRUE(frame->m_audioPageBody->IsDescendant(focus));
    EXPECT_FALSE(gtk_widget_get_visible(frame->m_settingsPageBody->m_widget));
    pictavo_test::DisposeWindow(frame);
}

} // namespace
