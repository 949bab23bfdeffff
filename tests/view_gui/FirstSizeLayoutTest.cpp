// The real main window at the size it opens with: on every page, each shown
// control gets at least the size the toolkit asks for it.
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/scrolwin.h>

#include <string>
#include <vector>

namespace {

std::string Describe(wxWindow* w)
{
    wxString text = w->GetClassInfo()->GetClassName();
    const wxString label = w->GetLabel();
    text += label.empty() ? " named \"" + w->GetName() + "\"" : " \"" + label + "\"";
    return text.utf8_string();
}

std::string Text(const wxSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

/// One line for every shown descendant of root that is smaller than it asks to be.
std::vector<std::string> SquashedControls(wxWindow* root)
{
    std::vector<std::string> squashed;
    for (wxWindow* w : root->GetChildren()) {
        if (!w->IsShown()) continue;
        // A scrolled window shows by scrolling what it has no room for; its best
        // size is only its minimum plus room for both scroll bars. It needs its minimum.
        const wxSize wanted = dynamic_cast<wxScrolledWindow*>(w) ? w->GetMinSize() : w->GetBestSize();
        const wxSize size = w->GetSize();
        if (size.x < wanted.x || size.y < wanted.y)
            squashed.push_back(Describe(w) + " is " + Text(size) + ", asks for " + Text(wanted));
        for (const std::string& inner : SquashedControls(w)) squashed.push_back(inner);
    }
    return squashed;
}

class FirstSizeLayoutTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};

    void SetUp() override { pictavo_test::UseSettingsFoldersIn(docs); }
};

TEST_F(FirstSizeLayoutTest, NoShownControlIsSmallerThanItsBestSizeOnAnyPage)
{
    PictavoBaseFrame* frame = pictavo_test::OpenMainWindow();
    const wxRect area = wxDisplay(frame).GetClientArea();
    EXPECT_TRUE(area.Contains(frame->GetRect())) << Text(frame->GetSize()) << " on " << Text(area.GetSize());

    wxWindow* const pages[] = {frame->m_imagePanel, frame->m_audioPanel, frame->m_settingsPanel};
    for (size_t page = 0; page < 3; ++page) {
        frame->m_notebook->SetSelection(page);
        pictavo_test::PumpFor(50);
        frame->Layout();
        pictavo_test::PumpFor(20);
        for (const std::string& line : SquashedControls(pages[page]))
            ADD_FAILURE() << frame->m_notebook->GetPageText(page) << " page: " << line;
    }
    pictavo_test::DisposeWindow(frame);
}

} // namespace
