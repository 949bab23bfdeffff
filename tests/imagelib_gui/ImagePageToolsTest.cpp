// The image page's preview, image viewer, tree navigation, folder search and scan-log viewer
// in a real main window, over libraries filled by a real scan of generated pictures. Every
// box and dialog is answered through wxTEST_DIALOG.
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/LogText.h"
#include "core/ScanLog.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "dialogs/ImageRotateDialog.h"
#include "dialogs/ScanLogViewerDialog.h"
#include "frame/PictavoBaseFrame.h"
#include "scan/ImageScan.h"
#include "scan/ScanQueue.h"
#include "support/ExifFixtures.h"
#include "support/ImageFixtures.h"
#include "support/ImageLibraryFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/ImageDecodePool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <wx/evtloop.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ExpectMessageBox;
using pictavo_test::SeenMessageBox;

namespace {

// Stands in for the scan's user interface: it never asks to cancel and drops progress and errors.
// Scan therefore learns the outcome from resultReady alone, and a message the scan sends to Error
// shows up nowhere in the test output.
class QuietControl : public ScanControl {
public:
    bool CancelRequested() override { return false; }
    void Progress(int, const std::string&, const std::string&, const std::string&,
                  const std::string&) override
    {
    }
    void Error(const std::string&) override {}
};

// Sends the click straight through the button's event handlers. They have finished when Press
// returns, so a test can check the result on the next line without pumping the event loop.
void Press(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    // A hand-made event has no source of its own; handlers that ask for the event object need the
    // button here.
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Returns UTF-8, so labels with letters beyond ASCII, such as the degree sign in the viewer's
// status line, compare byte for byte with std::string.
std::string Text(wxWindow* label)
{
    return label->GetLabel().utf8_string();
}

/// Runs code inside the viewer when it is shown modally, then closes it with Close (OK).
class ExpectViewer : public wxExpectModalBase<ImageRotateDialog, ExpectViewer> {
public:
    explicit ExpectViewer(std::function<void(ImageRotateDialog*)> inside) : inside_(std::move(inside)) {}

protected:
    int OnInvoked(ImageRotateDialog* dlg) const override
    {
        // The callback runs in place of the modal loop, so it must do all its pressing itself
        // before it returns. The wxID_OK that follows becomes the result of ShowModal.
        inside_(dlg);
        return wxID_OK;
    }

private:
    std::function<void(ImageRotateDialog*)> inside_;
};

class ImagePageToolsTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the activator lets go of the loop first, then the
    // loop goes, and the temporary folder goes last, after everything that may still use files in
    // it.
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    // Makes the loop the active one for the whole test, since no wxApp main loop runs here. It
    // holds a pointer to loop and so has to be declared after it.
    wxEventLoopActivator activeLoop{&loop};
    // Created in SetUp and disposed of in TearDown. Viewers that tests build on the stack with
    // this frame as parent are gone by then, because the test body has ended.
    PictavoBaseFrame* frame = nullptr;
    DatabaseManager* dbm = nullptr;

    // The database manager is set up in the temporary folder before the frame is built, and the
    // image handlers are registered before any test scans pictures. The logged messages are taken
    // and dropped at the end, after the frame has been built and shown.
    void SetUp() override
    {
        dbm = pictavo_test::UseImageLibraryFoldersIn(docs);
        EnsureScanImageHandlers();
        frame = new PictavoBaseFrame(nullptr);
        frame->BuildLatePages(); // every page, as the tests and figures expect them
        frame->Show();
        pictavo_test::PumpFor(50);
        pictavo_test::TakeLoggedMessages();
    }

    // Waits for a scan thread that is still running before the window goes, pumping events
    // meanwhile so that the window can handle the end of the scan. The wait is limited to 20
    // seconds. The frame is null if SetUp ended before creating it, and then there is nothing to
    // dispose of.
    void TearDown() override
    {
        if (!frame) return;
        pictavo_test::PumpUntil([&] { return frame->Parts().Workers().imageScanThread == nullptr; }, 20000);
        pictavo_test::DisposeWindow(frame);
    }

    void Register(const std::string& name, const std::string& folder)
    {
        pictavo_test::RegisterImageLibrary(dbm, name, folder);
    }

    /// Fills a library with a real scan of its folder (thumbnails made as the program makes them).
    void Scan(const std::string& name, const std::string& folder)
    {
        // Calls the scan directly rather than through the Start Scan button, so the library is
        // filled when this method returns and no completion box has to be answered.
        ImageScanRequest request;
        request.sourceFolder = folder;
        request.dbName = name;
        request.scanType = ImageScan;
        request.db = dbm;
        request.startNanos = ScanClockNanos();
        QuietControl control;
        FunctionThumbnailer thumbnails(MakeHalfSizeThumbnail);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and its own checks then fail as well. The same holds for the other helpers that use
        // ASSERT.
        ASSERT_TRUE(RunImageScan(request, control, thumbnails).resultReady);
    }

    // Needs the library to be registered first: the choice is filled anew and the name looked up
    // with exact case. SetSelection sends no event by itself, so the choice event is delivered by
    // hand to make the page load the library.
    void Select(const std::string& name)
    {
        frame->Parts().Image().InitializeDatabaseSelection();
        const int index = frame->m_databaseChoice->FindString(wxString::FromUTF8(name), true);
        ASSERT_NE(index, wxNOT_FOUND) << name;
        frame->m_databaseChoice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, frame->m_databaseChoice->GetId());
        pictavo_test::Deliver(frame->m_databaseChoice, event);
    }

    /// The item at a "/"-separated label path below the root ("" is the root).
    wxTreeItemId Item(const std::string& labels) const
    {
        // Goes down one level per pass. For "2019/Summer" the first pass finds the slash at 4,
        // takes "2019" and sets start to 5; the second finds no slash, takes the rest and sets
        // start to the length, which ends the loop.
        wxTreeCtrl* tree = frame->m_imageTree;
        wxTreeItemId item = tree->GetRootItem();
        std::size_t start = 0;
        while (item.IsOk() && start < labels.size()) {
            const std::size_t slash = labels.find('/', start);
            const std::string label =
                labels.substr(start, slash == std::string::npos ? slash : slash - start);
            wxTreeItemIdValue cookie;
            wxTreeItemId found;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
                 c = tree->GetNextChild(item, cookie))
                if (tree->GetItemText(c).utf8_string() == label) found = c;
            // A label that isn't found leaves an invalid item, which ends the loop and is
            // returned, so callers can test for absence with IsOk. If siblings share a label, the
            // last one is taken.
            item = found;
            start = slash == std::string::npos ? labels.size() : slash + 1;
        }
        return item;
    }

    /// Selects exactly these items and tells the window, as a click would.
    void SelectOnly(std::initializer_list<wxTreeItemId> items)
    {
        // The old selection is cleared first, because SelectItem adds to it in a tree that allows
        // several selected items. The event goes out after the last item, so its handler sees the
        // finished selection. The list must not be empty, as the event carries its first item.
        wxTreeCtrl* tree = frame->m_imageTree;
        tree->UnselectAll();
        for (const wxTreeItemId& item : items) tree->SelectItem(item);
        wxTreeEvent changed(wxEVT_TREE_SEL_CHANGED, tree, *items.begin());
        pictavo_test::Deliver(tree, changed);
    }

    // Gives the label if exactly one item is selected, otherwise the number in angle brackets:
    // "<0>" for none, "<2>" for two. One comparison thus checks both the count and the name.
    std::string SelectedLabel() const
    {
        wxArrayTreeItemIds selection;
        if (frame->m_imageTree->GetSelections(selection) != 1)
            return "<" + std::to_string(selection.size()) + ">";
        return frame->m_imageTree->GetItemText(selection[0]).utf8_string();
    }

    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    /// A left click on an item as the tree receives it from the toolkit, Ctrl held when asked.
    void ClickItem(const wxTreeItemId& item, bool ctrl = false)
    {
        wxTreeCtrl* tree = frame->m_imageTree;
        ASSERT_TRUE(item.IsOk());
        // A bounding rectangle can only be relied on for an item that is in view, so the tree is
        // scrolled, and parents opened, before it is asked for.
        tree->EnsureVisible(item);
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent click(type);
            // The rectangle covers the label alone, so the point lies on the text and not on the
            // expand button. A label at x 40, y 100 with height 20 is clicked at (42, 110).
            click.SetPosition(wxPoint(rect.x + 2, rect.y + rect.height / 2));
            click.SetControlDown(ctrl);
            click.SetEventObject(tree);
            tree->ProcessWindowEvent(click);
        }
        // Gives the tree and the page time to handle anything they put off until after the click.
        pictavo_test::PumpFor(10);
    }

    /// Enter in the Folder Search box; with ctrl the Ctrl key is held down at the display
    /// meanwhile, as a user holds it.
    void SearchEnter(bool ctrl)
    {
        // A wxCommandEvent carries no modifier keys, so a handler for Enter has to ask the
        // keyboard whether Ctrl is down. Setting a flag on the event is not possible, hence the
        // simulated key press.
        wxUIActionSimulator sim;
        if (ctrl) {
            sim.KeyDown(WXK_CONTROL);
            // The simulated key reaches the display with a delay. Enter must not be sent before
            // wxGetKeyState reports Ctrl, or it would count as a plain Enter.
            ASSERT_TRUE(pictavo_test::PumpUntil([] { return wxGetKeyState(WXK_CONTROL); }, 2000));
        }
        wxTextCtrl* box = frame->m_folderSearchText;
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        enter.SetString(box->GetValue());
        box->ProcessWindowEvent(enter);
        if (ctrl) {
            // Ctrl is released, and the release waited for, so that later steps don't run with the
            // key still down.
            sim.KeyUp(WXK_CONTROL);
            pictavo_test::PumpUntil([] { return !wxGetKeyState(WXK_CONTROL); }, 2000);
        }
        pictavo_test::PumpFor(10);
    }

    // Opens the viewer the way a user does, by a right double click on the preview, with a single
    // picture selected beforehand. The call returns after the viewer has closed and the page has
    // dealt with the result, so callers can check the stored orientation at once.
    void OpenViewer(std::function<void(ImageRotateDialog*)> inside)
    {
        wxMouseEvent click(wxEVT_RIGHT_DCLICK);
        wxTEST_DIALOG(pictavo_test::Deliver(frame->m_imagePreview, click), ExpectViewer(std::move(inside)));
    }
};

} // namespace

TEST_F(ImagePageToolsTest, PreviewFollowsTheSelectionAndTheViewerKeepsItsTurn)
{
    const std::string root = docs.file("Pictures/Trip");
    pictavo_test::WriteImageFile(root + "/Day1/Wide.jpg", 640, 400, false, 1);
    pictavo_test::WriteImageFile(root + "/Day1/Other.png", 200, 200, true, 2);
    pictavo_test::WriteImageFile(root + "/Day2/Only.jpg", 300, 200, false, 3);
    Register("Trip", root);
    Scan("Trip", root);
    Select("Trip");
    wxStaticBitmap* preview = frame->m_imagePreview;

    // One picture: drawn from its thumbnail, fitted to the preview area, landscape.
    fs::remove(root + "/Day1/Wide.jpg"); // the thumbnail must be enough
    SelectOnly({Item("Day1/Wide.jpg")});
    EXPECT_EQ(Text(frame->m_selectedImagesValue), "1");
    EXPECT_EQ(frame->Parts().Image().LastPreviewSource(), 1);
    // The picture file is gone from disk at this point, so a valid bitmap shows that the preview
    // doesn't depend on it.
    ASSERT_TRUE(preview->GetBitmap().IsOk());
    EXPECT_GT(preview->GetBitmap().GetWidth(), preview->GetBitmap().GetHeight());
    EXPECT_TRUE(frame->m_randomSingleSongButton->IsEnabled());

    // A folder holding one picture previews it; that folder and its picture are one picture.
    SelectOnly({Item("Day2")});
    EXPECT_EQ(Text(frame->m_selectedImagesValue), "1");
    EXPECT_TRUE(preview->GetBitmap().IsOk());
    // Two nodes are selected but they stand for the same picture, so the count stays 1 and the
    // preview stays.
    SelectOnly({Item("Day2"), Item("Day2/Only.jpg")});
    EXPECT_EQ(Text(frame->m_selectedImagesValue), "1");
    EXPECT_TRUE(preview->GetBitmap().IsOk());
    // Day1 holds Wide.jpg and Other.png, and Other.png is also selected by itself: two distinct
    // pictures, not three. More than one picture means no preview. Wide.jpg still counts although
    // its file was removed, since the library has not been scanned again.
    SelectOnly({Item("Day1"), Item("Day1/Other.png")});
    EXPECT_EQ(Text(frame->m_selectedImagesValue), "2");
    EXPECT_FALSE(preview->GetBitmap().IsOk());
    EXPECT_TRUE(frame->m_randomSlideShowButton->IsEnabled());

    // The viewer needs exactly one picture.
    const std::pair<std::initializer_list<wxTreeItemId>, std::string> refusals[] = {
        {{Item("Day1"), Item("Day2")}, "Select exactly one image in the tree to open the viewer."},
        {{Item("Day1")}, "No image selected."},
    };
    for (const auto& [items, message] : refusals) {
        SelectOnly(items);
        SeenMessageBox box;
        wxMouseEvent click(wxEVT_RIGHT_DCLICK);
        wxTEST_DIALOG(pictavo_test::Deliver(frame->m_imagePreview, click), ExpectMessageBox(&box));
        EXPECT_EQ(box.message, message);
        EXPECT_EQ(box.caption, "Image Viewer");
    }

    // Turned once to the right in the viewer: stored, and the preview stands upright.
    pictavo_test::WriteImageFile(root + "/Day1/Wide.jpg", 640, 400, false, 1);
    // The file has been written again just before, because the viewer loads the picture itself
    // from its path and can't work from the thumbnail.
    SelectOnly({Item("Day1/Wide.jpg")});
    OpenViewer([](ImageRotateDialog* viewer) {
        EXPECT_EQ(viewer->GetTitle(), "Image Viewer");
        EXPECT_EQ(viewer->orientation, 0);
        Press(viewer->rotateRightButton);
    });
    const std::string wide = root + "/Day1/Wide.jpg";
    EXPECT_EQ(dbm->getImageOrientation(wide), 90);
    // The 640 x 400 picture turned by 90 degrees is taller than wide, so the preview has taken
    // over the new orientation without a new selection.
    EXPECT_LT(preview->GetBitmap().GetWidth(), preview->GetBitmap().GetHeight());

    // Four turns come back where they started: nothing changes; a new selection reads 90 again.
    OpenViewer([](ImageRotateDialog* viewer) {
        EXPECT_EQ(viewer->orientation, 90);
        // The turns go from 90 through 180, 270 and 0 back to 90, so the value on closing equals
        // the one the viewer was opened with.
        for (int i = 0; i < 4; ++i) Press(viewer->rotateRightButton);
    });
    EXPECT_EQ(dbm->getImageOrientation(wide), 90);
    // Another picture is selected in between so that the preview of Wide.jpg has to be built anew
    // from the stored orientation.
    SelectOnly({Item("Day1/Other.png")});
    SelectOnly({Item("Day1/Wide.jpg")});
    EXPECT_LT(preview->GetBitmap().GetWidth(), preview->GetBitmap().GetHeight());
}

TEST_F(ImagePageToolsTest, ViewerButtonsDriveTheStatusLine)
{
    const std::string picture = docs.file("viewer/Wide.jpg");
    pictavo_test::WriteImageFile(picture, 400, 200, false);
    // The viewer is built directly and never shown modally, so its buttons and fields can be
    // checked step by step. The picture is in no library; a path, a starting orientation and a
    // size are all it needs.
    ImageRotateDialog viewer(frame, wxString::FromUTF8(picture), 0, wxSize(900, 700));
    const std::string degree = "\xC2\xB0";
    EXPECT_EQ(Text(viewer.statusText), "Orientation: 0" + degree);
    EXPECT_EQ(viewer.GetMinSize(), wxSize(900, 700));
    EXPECT_EQ(viewer.GetEscapeId(), wxID_OK); // Escape and the close box keep the turn as Close does

    // A left turn from 0 wraps round to 270, so the orientation never becomes negative.
    Press(viewer.rotateLeftButton); // fitted again, but the line shows the turn alone
    EXPECT_EQ(viewer.orientation, 270);
    EXPECT_EQ(Text(viewer.statusText), "Orientation: 270" + degree);
    EXPECT_TRUE(viewer.imageView->GetBitmap().IsOk());

    Press(viewer.zoom100Button); // the turned picture as it is
    EXPECT_EQ(Text(viewer.statusText), "Orientation: 270" + degree + " | Zoom: 100%");
    // At 100% the bitmap has the picture's own size: 400 x 200 turned by 270 degrees gives 200 x
    // 400.
    EXPECT_EQ(viewer.imageView->GetBitmap().GetSize(), wxSize(200, 400));

    Press(viewer.fitButton);
    const std::string fitted = Text(viewer.statusText);
    // Only the start of the line is compared, since the fitted percentage depends on the room the
    // layout leaves. A result of 0 from rfind with position 0 means "starts with".
    EXPECT_EQ(fitted.rfind("Orientation: 270" + degree + " | Zoom: ", 0), 0u) << fitted;
    EXPECT_NE(fitted, "Orientation: 270" + degree + " | Zoom: 100%");

    // From 270 the turns give 0, 90, 180 and 270 again, which takes the value across the wrap from
    // 270 to 0.
    for (int i = 0; i < 4; ++i) Press(viewer.rotateRightButton);
    EXPECT_EQ(viewer.orientation, 270);

    ImageRotateDialog missing(frame, wxString::FromUTF8(docs.file("viewer/none.jpg")), 90, wxSize(900, 700));
    Press(missing.fitButton);
    EXPECT_EQ(Text(missing.statusText), "Failed to load image.");
    // Starts at 90 and adds a quarter turn, giving 180, although there is no image to turn.
    Press(missing.rotateRightButton); // the turn still moves, to be stored on closing
    EXPECT_EQ(missing.orientation, 180);
}

TEST_F(ImagePageToolsTest, CollapseAllFromAScrolledTreeShowsTheRoot)
{
    const std::string root = docs.file("Pictures/Many");
    // Sixty folders make the opened tree much taller than its window. Counting from 100 keeps
    // every number at three digits, so Folder100 to Folder159 sort the same way by name and by
    // number.
    for (int i = 0; i < 60; ++i)
        pictavo_test::WriteImageFile(root + "/Folder" + std::to_string(100 + i) + "/P.png", 8, 8, true, i);
    Register("Many", root);
    Scan("Many", root);
    Select("Many");
    wxTreeCtrl* tree = frame->m_imageTree;
    Press(frame->m_expandAllButton);
    // Scrolled to the last folder's picture, far below the root.
    wxTreeItemId last = tree->GetLastChild(tree->GetRootItem());
    while (tree->ItemHasChildren(last)) last = tree->GetLastChild(last);
    // last was found by going down through the last child of each level, so it is the lowest item
    // of the tree.
    tree->ScrollTo(last);
    pictavo_test::PumpFor(50);
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(tree->GetRootItem(), rect));
    // Without this precondition the test would prove nothing: if the root were still in view,
    // Collapse All would have no scrolling to undo.
    ASSERT_LT(rect.y, 0) << "the root is scrolled out of sight before Collapse All";

    Press(frame->m_collapseAllButton);
    pictavo_test::PumpFor(50);
    ASSERT_TRUE(tree->GetBoundingRect(tree->GetRootItem(), rect));
    // The top of the root must lie inside the client area, from 0 up to but not including its
    // height.
    EXPECT_GE(rect.y, 0);
    EXPECT_LT(rect.y, tree->GetClientSize().y);
    EXPECT_FALSE(tree->IsExpanded(tree->GetRootItem()));
}

TEST_F(ImagePageToolsTest, PreviewSaysHowToOpenTheViewerWhichCentresThePicture)
{
    EXPECT_NE(frame->m_imagePreview->GetToolTipText().Find("right mouse button"), wxNOT_FOUND);
    EXPECT_NE(frame->m_imagePreview->GetToolTipText().Find("Image Viewer"), wxNOT_FOUND);

    const std::string picture = docs.file("viewer/Tall.jpg");
    pictavo_test::WriteImageFile(picture, 200, 400, false);
    ImageRotateDialog viewer(frame, wxString::FromUTF8(picture), 0, wxSize(900, 700));
    // The viewer has to be shown and given time for its layout; before that the positions and
    // sizes measured below would not be final.
    viewer.Show();
    pictavo_test::PumpFor(100);
    Press(viewer.fitButton);
    // Fitted to the height, the picture leaves room on both sides, the same on each.
    const wxRect shown = viewer.imageView->GetRect();
    const int panel = viewer.imagePanel->GetClientSize().x;
    // Makes sure there is spare room at the sides. A picture as wide as the panel would pass the
    // centring check wherever it was meant to stand.
    ASSERT_LT(shown.width, panel - 20);
    // GetRight is the last column inside the rectangle, hence the extra 1. With a panel of 800 and
    // a picture 300 wide at x 250, GetRight is 549 and the right margin 800 - 549 - 1 = 250, equal
    // to the left. Two pixels are allowed for rounding.
    EXPECT_NEAR(shown.x, panel - shown.GetRight() - 1, 2);
    viewer.Hide();
}

TEST_F(ImagePageToolsTest, ViewerStandsACameraTurnedPictureUprightBeforeItsOwnTurns)
{
    // Stored landscape with the camera's note "turn a quarter to the right".
    const std::string picture = docs.file("viewer/Portrait.jpg");
    pictavo_test::WriteFile(
        picture, pictavo_test::WithExifOrientation(pictavo_test::MakeRedCornerJpegBytes(64, 40), 6));
    ImageRotateDialog viewer(frame, wxString::FromUTF8(picture), 0, wxSize(900, 700));
    Press(viewer.fitButton);
    Press(viewer.zoom100Button);
    // The 64 x 40 file already stands as 40 x 64 before any button has turned it.
    EXPECT_EQ(viewer.imageView->GetBitmap().GetSize(), wxSize(40, 64));
    EXPECT_TRUE(pictavo_test::IsRedAt(viewer.rotatedImage, 30, 10)); // the corner went to the top right
    // The camera's turn is not counted as the user's, so the line still says 0.
    EXPECT_EQ(Text(viewer.statusText), "Orientation: 0\xC2\xB0 | Zoom: 100%");

    // The user's turns start from the upright picture; only they are the stored orientation.
    Press(viewer.rotateRightButton);
    EXPECT_EQ(viewer.orientation, 90);
    // Must hold before the pixels are read: x = 50 lies outside an image that is still 40 wide.
    ASSERT_EQ(viewer.rotatedImage.GetSize(), wxSize(64, 40));
    // The user's quarter turn moves the corner from the top right to the bottom right. If the
    // camera's note were forgotten when turning, the image would be 40 x 64 instead.
    EXPECT_TRUE(pictavo_test::IsRedAt(viewer.rotatedImage, 50, 30));
    EXPECT_FALSE(pictavo_test::IsRedAt(viewer.rotatedImage, 10, 10));
}

TEST_F(ImagePageToolsTest, FolderSearchAndLevelButtons)
{
    const std::string root = docs.file("Pictures/Search Library");
    fs::create_directories(root);
    Register("Search Library", root);
    // The pictures are entered in the database only and no files are written; searching and
    // opening levels work on the tree alone.
    for (const char* rel : {"2019/Summer/a.jpg", "2019/Winter/b.jpg", "2020/Summer Camp/c.jpg", "Summer.jpg"})
        ASSERT_TRUE(dbm->addImage("Search Library", root + "/" + rel, "c", "f",
                                  fs::path(rel).filename().string(), {}));
    Select("Search Library"); // every node collapsed
    wxTreeCtrl* tree = frame->m_imageTree;
    wxTextCtrl* box = frame->m_folderSearchText;

    // Typing shows the first folder match without selecting it; Enter selects it.
    box->SetValue("  SUMMER ");
    EXPECT_TRUE(tree->IsExpanded(Item("2019")));
    EXPECT_EQ(SelectedLabel(), "<0>");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
    pictavo_test::Deliver(box, enter);
    EXPECT_EQ(SelectedLabel(), "Summer");

    // One button press and the label that must be the only selected one afterwards. The steps
    // build on each other, so their order matters.
    struct Step {
        wxButton* button;
        std::string selected;
    };
    const Step steps[] = {
        {frame->m_findNextButton, "Summer Camp"},
        {frame->m_findNextButton, "Summer"}, // wraps; the picture Summer.jpg never matches
        {frame->m_findPrevButton, "Summer Camp"},
    };
    for (const Step& step : steps) {
        Press(step.button);
        EXPECT_EQ(SelectedLabel(), step.selected) << step.button->GetLabel();
    }
    // The match lies inside 2020, which had been collapsed; going to it must open its parent.
    EXPECT_TRUE(tree->IsExpanded(Item("2020")));

    Press(frame->m_clearSearchButton);
    EXPECT_EQ(box->GetValue(), "");
    EXPECT_EQ(SelectedLabel(), "Summer Camp"); // expansion and selection stay

    Press(frame->m_collapseAllButton);
    EXPECT_EQ(Status(), "All nodes collapsed; selection cleared.");
    EXPECT_FALSE(tree->IsExpanded(tree->GetRootItem()));
    EXPECT_EQ(SelectedLabel(), "<0>");
    // The exact text of the label after Collapse All, with its colon; after Deselect All the label
    // reads plain "0".
    EXPECT_EQ(Text(frame->m_selectedImagesValue), ": 0");

    Press(frame->m_expandOneLevelButton);
    // The two nodes are 2019 and 2020. The next press opens the level below: 2019/Summer,
    // 2019/Winter and 2020/Summer Camp, three nodes. Collapsing one level closes just those three,
    // so 2019 stays open.
    EXPECT_EQ(Status(), "Expanded one level (2 nodes).");
    EXPECT_TRUE(tree->IsExpanded(Item("2019")));
    EXPECT_FALSE(tree->IsExpanded(Item("2019/Summer")));
    Press(frame->m_expandOneLevelButton);
    EXPECT_EQ(Status(), "Expanded one level (3 nodes).");
    Press(frame->m_collapseOneLevelButton);
    EXPECT_EQ(Status(), "Collapsed one level (3 nodes).");
    EXPECT_TRUE(tree->IsExpanded(Item("2019")));

    Press(frame->m_expandAllButton);
    EXPECT_EQ(Status(), "All nodes expanded; selection cleared.");
    EXPECT_TRUE(tree->IsExpanded(Item("2020/Summer Camp")));
    EXPECT_FALSE(frame->m_randomSlideShowButton->IsEnabled());
}

TEST_F(ImagePageToolsTest, SelectionCountsDistinctPicturesAndASearchReplacesIt)
{
    const std::string root = docs.file("Pictures/Counts");
    fs::create_directories(root);
    Register("Counts", root);
    for (const char* rel : {"2019/Summer/a.jpg", "2019/Summer/b.jpg", "2019/Summer/c.jpg",
                            "2020/Winter/d.jpg", "2020/Winter/e.jpg", "Camp/f.jpg"})
        ASSERT_TRUE(
            dbm->addImage("Counts", root + "/" + rel, "c", "f", fs::path(rel).filename().string(), {}));
    Select("Counts");
    Press(frame->m_expandAllButton);
    // Reads the label anew at each call, so every check sees the count as it stands at that
    // moment.
    const auto count = [&] { return Text(frame->m_selectedImagesValue); };

    // A picture, then its folder with Ctrl: the picture is counted once.
    ClickItem(Item("2019/Summer/a.jpg"));
    EXPECT_EQ(count(), "1");
    // The folder holds a, b and c, and a is selected already: two nodes, three pictures.
    ClickItem(Item("2019/Summer"), true);
    EXPECT_EQ(SelectedLabel(), "<2>");
    EXPECT_EQ(count(), "3");

    // Select All adds the top-level folders: six pictures, however many nodes hold them.
    SeenMessageBox box;
    // The same button selects and deselects in turn, so the second press below relies on this one.
    // Each press ends in a message box that has to be answered.
    wxTEST_DIALOG(Press(frame->m_selectAllFoldersButton), ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "All top-level folders selected.");
    EXPECT_EQ(count(), "6");
    // Deselect All leaves nothing, not the picture picked before.
    wxTEST_DIALOG(Press(frame->m_selectAllFoldersButton), ExpectMessageBox(&box));
    EXPECT_EQ(box.message, "All top-level folders deselected.");
    EXPECT_EQ(SelectedLabel(), "<0>");
    EXPECT_EQ(count(), "0");

    // Enter in Folder Search picks the folder found in place of the selection...
    ClickItem(Item("2019/Summer/a.jpg"));
    frame->m_folderSearchText->SetValue("winter");
    SearchEnter(false);
    EXPECT_EQ(SelectedLabel(), "Winter");
    // Winter holds d and e. A count of 2 shows that a.jpg, picked just before, is no longer part
    // of the selection.
    EXPECT_EQ(count(), "2");
    // ...and with Ctrl held adds it, as a Ctrl-click in the tree does.
    frame->m_folderSearchText->SetValue("camp");
    SearchEnter(true);
    EXPECT_EQ(SelectedLabel(), "<2>");
    EXPECT_TRUE(frame->m_imageTree->IsSelected(Item("2020/Winter")));
    // Two pictures from Winter and one from Camp.
    EXPECT_EQ(count(), "3");
}

TEST_F(ImagePageToolsTest, ScanLogViewerFiltersAndClears)
{
    // The checks below compare the whole log, so it has to start out empty.
    ASSERT_TRUE(ClearScanLog());
    ASSERT_TRUE(AppendScanLog("Scan started: Trip"));
    ASSERT_TRUE(AppendScanLog("tree folder issue: empty storedPath"));
    ASSERT_TRUE(AppendScanLog("SCAN finished: Trip"));
    std::string text;
    ASSERT_TRUE(ReadScanLog(text));

    bool opened = false;
    const wxSize client = frame->GetClientSize();
    // The size is computed from the frame's client area with the program's own function, so the
    // check follows whatever size the window gets on the test display.
    const ViewerSize expected = LogViewerSize(client.GetWidth(), client.GetHeight());
    class ExpectLog : public wxExpectModalBase<ScanLogViewerDialog, ExpectLog> {
    public:
        // OnInvoked is const and the expectation is handed over by value, so the fact that the log
        // opened is reported through a pointer to the test's own flag.
        ExpectLog(bool* opened, wxSize size) : opened_(opened), size_(size) {}

    protected:
        int OnInvoked(ScanLogViewerDialog* dlg) const override
        {
            *opened_ = true;
            EXPECT_EQ(dlg->GetTitle(), "Image Scan Log");
            EXPECT_EQ(dlg->GetSize(), size_); // three quarters of the window, at least 600 x 400
            return wxID_OK;
        }

    private:
        bool* opened_;
        wxSize size_;
    };
    wxTEST_DIALOG(pictavo_test::Press(frame->m_viewScanLogButton),
                  ExpectLog(&opened, wxSize(expected.width, expected.height)));
    EXPECT_TRUE(opened);

    // A second viewer, built directly with the text just read, so that its controls stay within
    // reach after the modal one has been answered.
    ScanLogViewerDialog viewer(frame, wxString::FromUTF8(GetScanLogPath()), wxString::FromUTF8(text));
    // Trimmed and compared without regard to case, " scan " matches "Scan started" and "SCAN
    // finished". The line about the tree folder doesn't contain the word and drops out.
    viewer.searchField->SetValue(" scan ");
    const std::string shown = viewer.logView->GetValue().utf8_string();
    EXPECT_NE(shown.find("Scan started: Trip\n"), std::string::npos);
    EXPECT_NE(shown.find("SCAN finished: Trip\n"), std::string::npos);
    EXPECT_EQ(shown.find("tree folder issue"), std::string::npos);
    Press(viewer.clearSearchButton);
    EXPECT_EQ(viewer.logView->GetValue().utf8_string(), text);

    SeenMessageBox confirm;
    // Clearing asks first; the answer Yes is needed for anything to be removed.
    wxTEST_DIALOG(Press(viewer.clearLogButton), ExpectMessageBox(&confirm, wxID_YES));
    EXPECT_EQ(confirm.message, "Clear the scan log? This cannot be undone.");
    EXPECT_EQ(viewer.logView->GetValue(), "Scan log cleared.\n");
    ASSERT_TRUE(ReadScanLog(text));
    EXPECT_EQ(text, "");
    // The notice "Scan log cleared." is only shown, not stored as log text. Filtering again
    // replaces it with the viewer's text, which is now empty.
    viewer.ApplyFilter();
    EXPECT_EQ(viewer.logView->GetValue(), "");
}

TEST_F(ImagePageToolsTest, ScanLogSearchFoldsLettersBeyondAsciiLikeTheLines)
{
    const std::string text = "[1] \xC3\x89t\xC3\xA9 2019\n[2] Hiver\n[3] \xC3\xA9t\xC3\xA9 2020\n";
    ScanLogViewerDialog viewer(frame, "scan.log", wxString::FromUTF8(text));
    // Typed into the search field: the field's own change event runs the filter.
    for (const char* search : {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\xA9"}) {
        viewer.searchField->SetValue(wxString::FromUTF8(search));
        EXPECT_EQ(viewer.logView->GetValue().utf8_string(),
                  "[1] \xC3\x89t\xC3\xA9 2019\n[3] \xC3\xA9t\xC3\xA9 2020\n")
            << search;
    }
}

TEST_F(ImagePageToolsTest, ReturningToTheImagePageDuringAScanNeitherWaitsNorShowsAnEmptyTree)
{
    const std::string folder = docs.file("Pictures/Busy");
    for (int i = 0; i < 120; ++i)
        pictavo_test::WriteImageFile(
            folder + "/Set" + std::to_string(i % 3) + "/P" + std::to_string(i) + ".jpg", 64, 48, false, i);
    Register("Busy", folder);
    // Selected while the library is still empty and unlocked, so the page has loaded it before the
    // lock is taken below.
    Select("Busy");

    // The scan's writes hold the library's lock the way a large chunk transaction does: no
    // reader gets in until it ends.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(dbm->getImageDbPathFor("Busy").c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    wxTreeCtrl* tree = frame->m_imageTree;
    // ChangeSelection switches pages without sending an event, so the frame's handler is called by
    // hand for both directions. Only the return to page 0 is timed, because that is the step that
    // could wait for the locked library.
    auto returnToImagePage = [&] {
        frame->m_notebook->ChangeSelection(2);
        wxBookCtrlEvent toSettings(wxEVT_NOTEBOOK_PAGE_CHANGED, frame->m_notebook->GetId(), 2, 0);
        toSettings.SetEventObject(frame->m_notebook);
        frame->OnNotebookPageChanged(toSettings);
        frame->m_notebook->ChangeSelection(0);
        wxBookCtrlEvent back(wxEVT_NOTEBOOK_PAGE_CHANGED, frame->m_notebook->GetId(), 0, 2);
        back.SetEventObject(frame->m_notebook);
        const auto start = std::chrono::steady_clock::now();
        frame->OnNotebookPageChanged(back);
        return std::chrono::steady_clock::now() - start;
    };

    SeenMessageBox done;
    // The whole scan runs inside the macro because its completion box appears while events are
    // pumped, not during the button press. The expectation has to stay in place until then.
    wxTEST_DIALOG(
        {
            pictavo_test::Press(frame->m_startScanButton);
            ASSERT_TRUE(frame->Parts().Scan().Session().Active());
            EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Busy (scanning...)");

            EXPECT_LT(returnToImagePage(), std::chrono::milliseconds(500));
            EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Busy (scanning...)");
            EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem()), 0u);
            EXPECT_EQ(dbm->getActiveDbName(), "Busy");

            sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(blocker);
            blocker = nullptr;
            ASSERT_TRUE(pictavo_test::PumpUntil(
                [&] {
                    // Both conditions are needed: the thread must be gone and the session closed
                    // before the tree and the completion message are checked.
                    return frame->Parts().Workers().imageScanThread == nullptr && !frame->Parts().Scan().Session().Active();
                },
                30000));
        },
        ExpectMessageBox(&done));
    // The block sets blocker to null after closing it, so the connection is not closed twice.
    if (blocker) sqlite3_close(blocker);
    // Only the beginning is compared; whatever follows in the message is left open.
    EXPECT_EQ(done.message.rfind("Image scan complete.", 0), 0u) << done.message;

    // Once the scan has ended the tree shows what it stored.
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Busy");
    EXPECT_TRUE(Item("Set0/P0.jpg").IsOk());
    EXPECT_LT(returnToImagePage(), std::chrono::milliseconds(500));
    // Pictures are spread by i % 3, and 119 % 3 is 2, so the last one lies in Set2. Finding it
    // shows that coming back to the page kept or reloaded the full tree.
    EXPECT_TRUE(Item("Set2/P119.jpg").IsOk());
}
