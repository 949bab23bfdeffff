// The main window as a user meets it on a screen: the whole frame inside the work area after
// every page and font change, every label beside its neighbours with room for its text, the
// and the labels made from text shown as written.
#include "audio/AvailableAudioMenu.h"
#include "audio/GeneratedList.h"
#include "core/FontLimits.h"
#include "core/Settings.h"
#include "dialogs/FontColourDialog.h"
#include "frame/PictavoBaseFrame.h"
#include "gui/LabelText.h"
#include "support/MainWindowFixture.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/fontpicker.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/tokenzr.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using pictavo_test::PumpFor;
using pictavo_test::PumpUntil;

/// Answers the font dialog with the face it shows at the given size.
class PickFontSize : public wxExpectModalBase<FontColourDialog, PickFontSize> {
public:
    explicit PickFontSize(int size) : size_(size) {}

protected:
    int OnInvoked(FontColourDialog* dlg) const override
    {
        wxFont font = dlg->GetFontPicker()->GetSelectedFont();
        font.SetPointSize(size_);
        dlg->GetFontPicker()->SetSelectedFont(font);
        return wxID_OK;
    }

private:
    int size_;
};

void Click(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

/// Shows a page as a click on its tab does and waits until the notebook has it.
void ShowPage(PictavoBaseFrame* frame, size_t page)
{
    frame->m_notebook->SetSelection(page);
    PumpUntil([&] { return frame->m_notebook->GetSelection() == static_cast<int>(page); }, 3000);
    PumpFor(60);
}

std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

void CollectShown(wxWindow* root, std::vector<wxWindow*>& out)
{
    for (wxWindow* child : root->GetChildren()) {
        if (!child->IsShown()) continue;
        out.push_back(child);
        CollectShown(child, out);
    }
}

/// The width a label's text takes in the label's own font, its widest line.
int TextWidth(wxStaticText* label)
{
    int widest = 0;
    wxStringTokenizer lines(label->GetLabelText(), "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) widest = std::max(widest, label->GetTextExtent(lines.GetNextToken()).x);
    return widest;
}

/// Every shown label of the page has room for its text and overlaps none of its shown
/// neighbours (the frames of sections, drawn around their contents, aside).
void ExpectLabelsFit(wxWindow* page, const std::string& when)
{
    std::vector<wxWindow*> shown;
    CollectShown(page, shown);
    int labels = 0;
    for (wxWindow* w : shown) {
        auto* label = dynamic_cast<wxStaticText*>(w);
        if (!label || label->GetLabelText().empty()) continue;
        ++labels;
        const std::string name = label->GetLabelText().utf8_string();
        EXPECT_GE(label->GetSize().x + 1, TextWidth(label)) << when << ": \"" << name << "\" is cut";
        for (wxWindow* other : label->GetParent()->GetChildren()) {
            if (other == label || !other->IsShown() || dynamic_cast<wxStaticBox*>(other)) continue;
            EXPECT_FALSE(label->GetRect().Intersects(other->GetRect()))
                << when << ": \"" << name << "\" at " << Describe(label->GetRect()) << " runs into "
                << other->GetClassInfo()->GetClassName() << " \"" << other->GetLabel() << "\" at "
                << Describe(other->GetRect());
        }
    }
    EXPECT_GT(labels, 0) << when;
}

class WindowFitTest : public pictavo_test::MainWindowFolders {
protected:
    /// A window started with this labels font in settings.json, as after a restart.
    PictavoBaseFrame* OpenWithFontSize(int size)
    {
        pictavo_test::DisposeWindow(pictavo_test::OpenMainWindow());
        nlohmann::json saved = nlohmann::json::parse(pictavo_test::ReadFile(pictavo_test::MainSettingsPath()));
        saved["font"] = "Arial";
        saved["fontSize"] = size;
        pictavo_test::WriteFile(pictavo_test::MainSettingsPath(), saved.dump(4));
        return pictavo_test::OpenMainWindow();
    }
};

TEST_F(WindowFitTest, TheFrameStaysInTheWorkAreaAfterEveryPageAndFontChange)
{
    PictavoBaseFrame* frame = pictavo_test::OpenMainWindow();
    const wxRect area = wxDisplay(frame).GetClientArea();
    // The user puts the window low on the screen, where a taller window would pass its bottom.
    const wxPoint put(area.x + 60, area.y + 150);
    frame->Move(put);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetPosition() == put; }, 3000));

    const auto expectInside = [&](const std::string& step) {
        const wxRect r = frame->GetRect();
        EXPECT_TRUE(area.Contains(r)) << step << ": frame " << Describe(r) << ", work area " << Describe(area);
        EXPECT_EQ(r.x, put.x) << step; // there was room to its right: it stays where it was put
        EXPECT_LE(r.y, put.y) << step; // moved up only as far as it had to
    };
    for (const int size : {10, 11, kLargestFontSize, 10}) {
        // The Settings page's "Labels and Buttons Font", answered with this size.
        ShowPage(frame, 2);
        wxTEST_DIALOG(Click(frame->m_labelsButtonsFontButton), PickFontSize(size));
        PumpFor(60);
        EXPECT_EQ(frame->Parts().Prefs().fontSize, size);
        expectInside("font " + std::to_string(size));
        for (size_t page = 0; page < frame->m_notebook->GetPageCount(); ++page) {
            ShowPage(frame, page);
            expectInside("font " + std::to_string(size) + ", page " + std::to_string(page));
        }
    }
    pictavo_test::DisposeWindow(frame);
}

TEST_F(WindowFitTest, EveryLabelFitsBesideItsNeighboursAtTheOpeningSizeAndTheLargestFont)
{
    for (const int size : {10, kLargestFontSize}) {
        PictavoBaseFrame* frame = OpenWithFontSize(size);
        const std::string when = "font " + std::to_string(size);
        // The values the labels show while the program runs, set as the program sets them: a
        // count that grows after it was laid out short, and a genre with a long name.
        frame->m_selectedImagesValue->SetLabel(": 0");
        frame->m_imagePanel->Layout();
        frame->m_selectedImagesValue->SetLabel("295");
        frame->m_audioSelectedValue->SetLabel(": 01:02:03");
        GenreChoice genres;
        genres.items = {"All Genres", "Rock & Roll Classics", "Jazz"};
        genres.ids = {7, 8};
        genres.selection = 1;
        frame->Parts().Audio().ShowGenreChoice(genres);

        for (size_t page = 0; page < frame->m_notebook->GetPageCount(); ++page) {
            ShowPage(frame, page);
            ExpectLabelsFit(frame->m_notebook->GetPage(page), when + ", page " + std::to_string(page));
        }
        // The genre box has room for its longest name beside its drop-down button.
        frame->Parts().Audio().ShowGenreChoice(genres);
        frame->m_audioPageBody->Layout();
        wxComboBox* genre = frame->m_genreCombo;
        EXPECT_GE(genre->GetSize().x, genre->GetTextExtent("Rock & Roll Classics").x + 40) << when;
        pictavo_test::DisposeWindow(frame);
    }
}

TEST_F(WindowFitTest, EveryButtonAndMenuLabelBuiltFromTextShowsItAsWritten)
{
    // Every text the program turns into a button's or a menu item's label.
    std::vector<std::string> texts;
    AudioTrack used;
    used.title = "Salt & Pepper";
    const UniqueSongsQuestion question = MakeUniqueSongsQuestion(1, 2, {used}, {0});
    texts.push_back(question.yesLabel);
    texts.push_back(question.noLabel);
    const std::vector<std::string> builtIns(kBuiltInGenres.begin(), kBuiltInGenres.end());
    const std::vector<std::string> names = GenreMenuNames(builtIns, {"Drum & Bass", "Rock & Roll Classics"});
    std::function<void(const std::vector<AvailableMenuItem>&)> walk = [&](const auto& items) {
        for (const AvailableMenuItem& item : items) {
            if (item.kind != AvailableMenuItem::Kind::Separator) texts.push_back(item.label);
            walk(item.children);
        }
    };
    walk(BuildAvailableMenuItems(AvailableMenuState{0, 3, 1, false}, names));
    ASSERT_NE(std::find(texts.begin(), texts.end(), "Disable Unique & Add"), texts.end());
    ASSERT_NE(std::find(texts.begin(), texts.end(), "Drum & Bass"), texts.end());
    for (const std::string& text : texts) {
        const wxString shown = wxControl::RemoveMnemonics(LabelFromText(text));
        EXPECT_EQ(shown.utf8_string(), text);
        EXPECT_EQ(wxControl::RemoveMnemonics(LabelFromText(wxString::FromUTF8(text))).utf8_string(), text);
    }

    // The real menu of the song list shows each genre's name whole.
    PictavoBaseFrame* frame = pictavo_test::OpenMainWindow();
    frame->Parts().Audio().UsedSongs().UserGenres() = {"Drum & Bass"};
    const std::unique_ptr<wxMenu> menu = frame->Parts().Audio().BuildAvailableAudioMenu();
    std::vector<std::string> shown;
    std::function<void(wxMenu*)> read = [&](wxMenu* m) {
        for (wxMenuItem* item : m->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            shown.push_back(item->GetItemLabelText().utf8_string());
            if (item->GetSubMenu()) read(item->GetSubMenu());
        }
    };
    read(menu.get());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Drum & Bass"), shown.end());
    pictavo_test::DisposeWindow(frame);
}

} // namespace
