// The audio page's song list as a screen reader meets it: the rows of a 20,000-row list
// read through the toolkit's accessibility interface (ATK on this platform), with their
// texts, their count and the selection; and as a user meets it, the list-box events its
// window binds (selection, double-click, context menu, keys) from the pointer and keyboard.
#include "gui/VirtualListBox.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string CellName(AtkTable* table, int row)
{
    AtkObject* cell = atk_table_ref_at(table, row, 0);
    if (!cell) return "(no cell)";
    const char* name = atk_object_get_name(cell);
    std::string text = name ? name : "(no name)";
    g_object_unref(cell);
    return text;
}

} // namespace

TEST(AccessibleListTest, RowsAreReadThroughTheAccessibilityInterface)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "songs", wxDefaultPosition, wxSize(500, 400));
    auto* list =
        new VirtualListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_EXTENDED | wxLB_HSCROLL);
    frame->Show();
    std::vector<std::string> rows;
    for (int i = 0; i < 20000; ++i) rows.push_back("Song " + std::to_string(i) + " - Band & Friends (03:20)");
    const std::vector<std::string> expected = rows;
    list->SetRows(std::move(rows));
    list->SetSelection(2);
    list->SetSelection(19999);
    pictavo_test::PumpFor(100);

    AtkObject* accessible = gtk_widget_get_accessible(list->NativeView()->GtkGetTreeView());
    ASSERT_NE(accessible, nullptr);
    ASSERT_TRUE(ATK_IS_TABLE(accessible));
    const AtkRole role = atk_object_get_role(accessible);
    EXPECT_TRUE(role == ATK_ROLE_TABLE || role == ATK_ROLE_TREE_TABLE) << atk_role_get_name(role);
    AtkTable* table = ATK_TABLE(accessible);
    EXPECT_EQ(atk_table_get_n_rows(table), 20000);
    for (int row : {0, 1, 2, 12345, 19999}) EXPECT_EQ(CellName(table, row), expected[row]) << row;
    EXPECT_TRUE(atk_table_is_row_selected(table, 2));
    EXPECT_TRUE(atk_table_is_row_selected(table, 19999));
    EXPECT_FALSE(atk_table_is_row_selected(table, 1));

    // A refill is seen at once.
    list->SetRows({"Only - One (01:00)"});
    pictavo_test::PumpFor(50);
    EXPECT_EQ(atk_table_get_n_rows(table), 1);
    EXPECT_EQ(CellName(table, 0), "Only - One (01:00)");
    EXPECT_FALSE(atk_table_is_row_selected(table, 0));

    pictavo_test::DisposeWindow(frame);
}

TEST(AccessibleListTest, PointerAndKeysRaiseTheListBoxEvents)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "songs", wxDefaultPosition, wxSize(500, 400));
    auto* list =
        new VirtualListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_EXTENDED | wxLB_HSCROLL);
    frame->Show();
    frame->Raise();
    list->SetRows({"Alpha - One (01:00)", "Beta - Two (02:00)", "Gamma - Three (03:00)"});
    pictavo_test::PumpFor(100);

    std::vector<int> selected, activated;
    int menus = 0, spaces = 0;
    list->Bind(wxEVT_LISTBOX, [&](wxCommandEvent& e) { selected.push_back(e.GetInt()); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent& e) { activated.push_back(e.GetInt()); });
    list->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent& e) {
        if (e.GetEventObject() == list) ++menus;
    });
    list->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_SPACE) ++spaces;
        e.Skip();
    });

    // Rows are found by asking the native view where they are drawn.
    wxDataViewCtrl* view = list->NativeView();
    const auto rowPoint = [&](unsigned row) {
        const wxRect rect = view->GetItemRect(wxDataViewItem(wxUIntToPtr(row + 1)));
        return view->ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2));
    };
    wxUIActionSimulator input;
    input.MouseMove(rowPoint(1));
    pictavo_test::PumpFor(50);
    input.MouseClick();
    EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !selected.empty(); }));
    EXPECT_EQ(selected.back(), 1);
    EXPECT_EQ(list->GetSelection(), 1);

    // Apart from the click before by more than the double-click time.
    pictavo_test::PumpFor(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) + 200);
    input.MouseMove(rowPoint(2));
    pictavo_test::PumpFor(50);
    input.MouseDblClick();
    EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !activated.empty(); }));
    EXPECT_EQ(activated, std::vector<int>{2});

    input.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(pictavo_test::PumpUntil([&] { return menus > 0; }));
    EXPECT_EQ(menus, 1);

    list->SetFocus();
    pictavo_test::PumpFor(50);
    input.Char(WXK_SPACE);
    EXPECT_TRUE(pictavo_test::PumpUntil([&] { return spaces > 0; }));

    // Selections made by the program send nothing, as in a list box.
    const std::size_t before = selected.size();
    list->SetSelection(0);
    list->DeselectAll();
    pictavo_test::PumpFor(50);
    EXPECT_EQ(selected.size(), before);

    pictavo_test::DisposeWindow(frame);
}

TEST(AccessibleListTest, RowsFromASharedTableAreReadAndDrawnWhole)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "songs", wxPoint(0, 0), wxSize(700, 300));
    auto* list =
        new VirtualListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_EXTENDED | wxLB_HSCROLL);
    frame->Show();
    frame->Raise();
    auto table = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{
        "Alpha - One (01:00)", "\xc3\x81gjy & Band - A long title, whole to its last letter (03:20)",
        "Gamma - Three (03:00)"});
    // A position past the table's end is dropped rather than read.
    list->SetRows(table, {1, 7, 0, 1});
    pictavo_test::PumpFor(150);

    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->RowText(0), (*table)[1]);
    EXPECT_EQ(list->GetString(1).utf8_string(), (*table)[0]);
    EXPECT_EQ(list->RowText(2), (*table)[1]);
    AtkTable* atk = ATK_TABLE(gtk_widget_get_accessible(list->NativeView()->GtkGetTreeView()));
    EXPECT_EQ(atk_table_get_n_rows(atk), 3);
    EXPECT_EQ(CellName(atk, 2), (*table)[1]);

    // Rows are sized without measuring each: the row must still hold a whole line of text,
    // and the text must be drawn to its last letter (the width is the column's).
    wxDataViewCtrl* view = list->NativeView();
    const wxRect rect = view->GetItemRect(wxDataViewItem(wxUIntToPtr(1)));
    int textWidth = 0, textHeight = 0;
    const wxFont font = view->GetFont();
    view->GetTextExtent(wxString::FromUTF8((*table)[1]), &textWidth, &textHeight, nullptr, nullptr, &font);
    EXPECT_GE(rect.height, textHeight);
    const wxPoint origin = view->ClientToScreen(rect.GetTopLeft());
    wxBitmap shot(rect.width, rect.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, rect.width, rect.height, &screen, origin.x, origin.y);
    }
    const wxImage image = shot.ConvertToImage();
    int rightmostInk = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128) rightmostInk = x;
    EXPECT_GT(rightmostInk, textWidth * 9 / 10) << "text width " << textWidth;

    // A row appended to shared rows makes them the list's own, in the same order.
    list->Append("Delta - Four (04:00)");
    ASSERT_EQ(list->GetCount(), 4u);
    EXPECT_EQ(list->RowText(0), (*table)[1]);
    EXPECT_EQ(list->RowText(3), "Delta - Four (04:00)");

    pictavo_test::DisposeWindow(frame);
}
