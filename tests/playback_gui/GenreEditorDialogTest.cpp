// "Manage Genres" on a real audio library: the buttons follow the selection, the search
// filters, and add, rename onto an existing name and remove go through the prompts.
#include "database/DatabaseManager.h"
#include "dialogs/GenreEditorDialog.h"
#include "support/MessageBoxExpect.h"
#include "support/ModalAnswers.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

class GenreEditorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the manager is one shared instance, so it is pointed at this test's
        // folder before the library is created there, and the genre needs that library. Chill then
        // exists in the library and in the user list, Ambient in the list alone.
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(dir.path());
        db->initAudioDB();
        int id = 0;
        ASSERT_TRUE(db->getOrCreateGenreId("Chill", id));
        dialog = new GenreEditorDialog(nullptr, db, builtIns, users, [this] { ++changes; });
    }
    // Destroy() instead of delete, because wxWidgets frees a top-level window itself once it is
    // done with its events.
    void TearDown() override { dialog->Destroy(); }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (unsigned i = 0; i < dialog->list->GetCount(); ++i)
            rows.push_back(dialog->list->GetString(i).utf8_string());
        return rows;
    }
    // SetSelection sends no event in wxWidgets, so the handler is called by hand to let the
    // buttons follow.
    void Select(int row)
    {
        dialog->list->SetSelection(row);
        wxCommandEvent e(wxEVT_LISTBOX);
        dialog->OnListSelection(e);
    }
    /// The status line as the user reads it (an '&' taken as a mnemonic would be missing).
    std::string Status() const { return dialog->status->GetLabelText().utf8_string(); }

    pictavo_test::TempDir dir;
    DatabaseManager* db = nullptr;
    const std::vector<std::string> builtIns = {"Rock", "Jazz"};
    // The dialog changes this very vector, which is how the tests see an add or a removal. Its
    // entries come after the two built-in rows, so users[0] is row 2.
    std::vector<std::string> users = {"Chill", "Ambient"};
    GenreEditorDialog* dialog = nullptr;
    int changes = 0;
    wxCommandEvent click{wxEVT_BUTTON};
};

TEST_F(GenreEditorDialogTest, ButtonsFollowTheSelectionAndSearchFilters)
{
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Rock  (built-in)", "Jazz  (built-in)", "Chill", "Ambient"}));
    EXPECT_TRUE(dialog->addButton->IsEnabled());
    EXPECT_FALSE(dialog->renameButton->IsEnabled());
    Select(0);
    EXPECT_FALSE(dialog->removeButton->IsEnabled());
    Select(2);
    EXPECT_TRUE(dialog->renameButton->IsEnabled());
    EXPECT_TRUE(dialog->removeButton->IsEnabled());

    // The search ignores letter case: "AM" finds Ambient, and no other row has those letters in
    // sequence.
    dialog->searchBox->SetValue("AM"); // raises the text event
    EXPECT_EQ(Rows(), std::vector<std::string>{"Ambient"});
    dialog->OnClearSearch(click);
    EXPECT_EQ(dialog->searchBox->GetValue(), "");
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(GenreEditorDialogTest, AmpersandInAGenreNameIsShownInTheStatusLine)
{
    wxTEST_DIALOG(dialog->OnAddGenre(click), pictavo_test::ExpectTextEntry("Chiptune & Synth"));
    EXPECT_EQ(Status(), "Added genre 'Chiptune & Synth'");
    EXPECT_EQ(users.back(), "Chiptune & Synth");
    EXPECT_EQ(Rows().back(), "Chiptune & Synth");
}

TEST_F(GenreEditorDialogTest, AddRenameOntoAnExistingNameAndRemove)
{
    // The blanks around the typed name are trimmed before it is stored and shown.
    wxTEST_DIALOG(dialog->OnAddGenre(click), pictavo_test::ExpectTextEntry("  Lo-Fi "));
    EXPECT_EQ(Status(), "Added genre 'Lo-Fi'");
    EXPECT_EQ(users.back(), "Lo-Fi");
    EXPECT_EQ(changes, 1);
    // Adding leaves nothing selected, so the next step has to select the new row itself: two
    // built-ins and users[2] make it row 4.
    EXPECT_EQ(dialog->list->GetSelection(), wxNOT_FOUND);

    Select(4); // Lo-Fi
    // "chill" collides with "Chill" because names are compared without regard to case. The refusal
    // comes before the callback, so the count stays at 1.
    wxTEST_DIALOG(dialog->OnRenameGenre(click), pictavo_test::ExpectTextEntry("chill"));
    EXPECT_EQ(Status(), "Another genre already uses that name.");
    EXPECT_EQ(changes, 1);

    Select(2); // Chill, assigned in the library
    pictavo_test::SeenMessageBox seen;
    wxTEST_DIALOG(dialog->OnRemoveGenre(click), pictavo_test::ExpectMessageBox(&seen, wxID_YES));
    EXPECT_EQ(seen.message, "Remove genre 'Chill'? All assignments will be cleared.");
    EXPECT_EQ(seen.caption, "Confirm");
    EXPECT_EQ(Status(), "Removed genre 'Chill'");
    EXPECT_EQ(users, (std::vector<std::string>{"Ambient", "Lo-Fi"}));
    for (const auto& [id, name] : db->getAllGenres()) EXPECT_NE(name, "Chill");

    // A built-in genre cannot be removed: the buttons stay off and the handler does nothing.
    Select(0);
    dialog->OnRemoveGenre(click);
    EXPECT_EQ(Status(), "Removed genre 'Chill'");
    // The two changes are the add and the confirmed removal; the refused rename and the attempt on
    // a built-in genre add none.
    EXPECT_EQ(changes, 2);
}

} // namespace
