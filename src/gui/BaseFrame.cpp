/*
 * Builds the main window: a notebook of three pages whose controls, sizers and start values are
 * created by hand with wxWidgets. The constructor builds the image page at once and adds the other
 * two as empty panels. Their content is queued in latePageParts_ as closures, of which
 * BuildNextLatePart runs at most one per call, while BuildLatePages drains the queue in one go.
 * Closures append to shared rows, so they must run in the order queued; the last one of a page
 * lays it out and connects its events. LatePageHooks is called before, during and after this late
 * work.
 */
#include "gui/BaseFrame.h"

#include "export/EdlWriter.h"
#include "gui/FolderChoosers.h"
#include "platform/PageContent.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Small builders for the kinds of control that repeat on every page; they
// apply the view's common conventions (style 0, no wrapping, RGB backgrounds).

/// A label that asks GTK for a label's default look once per process. The toolkit builds
/// a throw-away GTK label for every query of a label's font or colours until one is set,
/// and setting a font queries the old one first: at start-up that was a GTK label made and
/// styled for each of the view's labels, several times over.
class ViewLabel : public wxStaticText {
public:
    using wxStaticText::wxStaticText;
    wxVisualAttributes GetDefaultAttributes() const override
    {
        // A function-local static is filled on the first call, by whichever label asks first, and
        // later calls only copy it. The look is therefore the one GTK gave at that moment: a theme
        // changed while the program runs does not reach the value returned here.
        static const wxVisualAttributes look = wxStaticText::GetClassDefaultAttributes();
        return look;
    }

    /// A label takes the width of its new text at once, but its neighbours keep their places
    /// until its row is laid out again: a count grown from ": 0" to "295" ran into the next
    /// label. When the new text needs more room than the label had, the window holding its
    /// row is laid out again, so the neighbours move aside.
    void SetLabel(const wxString& text) override
    {
        // The old width has to be read before the base call, because wxStaticText may resize
        // itself to the new text there. Read afterwards, it could already equal the new width and
        // the comparison below would never ask for a layout.
        const int before = GetSize().x;
        wxStaticText::SetLabel(text);
        // With a label 20 pixels wide, text that needs 30 goes on to the layout, while text that
        // needs 15 or 20 returns here. Shorter text therefore leaves the neighbours where they
        // are. A label that no sizer holds also returns, since laying out a window would not place
        // it.
        if (GetBestSize().x <= before || !GetContainingSizer()) return;
        // The search starts at the parent and climbs to the nearest window that has a sizer of its
        // own. For a label inside a section the parent is the static box, which has none, because
        // the section's sizer is nested in the page's; the climb then ends at the panel that
        // carries the page's sizer. If no ancestor has a sizer, nothing is laid out.
        wxWindow* holder = GetParent();
        while (holder && !holder->GetSizer()) holder = holder->GetParent();
        if (holder) holder->Layout();
    }
};

// Hands out a ViewLabel under its base type. SetLabel and GetDefaultAttributes are virtual, so a
// call through the returned pointer still reaches the overrides; a label created directly as
// wxStaticText would get neither the shared look nor the relayout when its text grows.
wxStaticText* MakeLabel(wxWindow* parent, const wxString& text)
{
    // No Wrap(-1) here: without a width it gives the label its own text back, and only
    // measures the label once more (in a font every label drops when the settings apply
    // theirs) on the way to the first paint.
    return new ViewLabel(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
}

// Creates a button owned by its parent window, which destroys it with its other children, so
// callers keep a plain pointer and never delete it. The new button is in no sizer yet: the caller
// has to add it to one, or it stays at the default position.
wxButton* MakeButton(wxWindow* parent, const wxString& text, const wxColour& background,
                     const wxString& tooltip = wxEmptyString)
{
    auto* button = new wxButton(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    // An invalid colour, such as a default-constructed wxColour, means "leave the theme's
    // background". Passing it on would be no colour choice at all, so the call is left out.
    if (background.IsOk()) button->SetBackgroundColour(background);
    if (!tooltip.empty()) button->SetToolTip(tooltip);
    return button;
}

// Creates a whole-number field whose range includes both ends: 0 and 60 allow 61 different values.
// The start value goes in through the constructor together with the range, so it has to lie within
// minValue and maxValue.
wxSpinCtrl* MakeSpin(wxWindow* parent, int minValue, int maxValue, int value,
                     const wxString& tooltip = wxEmptyString)
{
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, minValue, maxValue, value);
    if (!tooltip.empty()) spin->SetToolTip(tooltip);
    return spin;
}

// Creates a folder field that starts with an empty path. The text control lets a path be typed as
// well as browsed for, and wxDIRP_DIR_MUST_EXIST limits the dialog to folders that exist. The
// tooltip is set without a test for empty text, unlike in MakeButton and MakeSpin, because here it
// is a required argument.
wxDirPickerCtrl* MakeDirPicker(wxWindow* parent, const wxString& tooltip)
{
    auto* picker = new wxDirPickerCtrl(parent, wxID_ANY, wxEmptyString, _("Select a folder"),
                                       wxDefaultPosition, wxDefaultSize,
                                       wxDIRP_DIR_MUST_EXIST | wxDIRP_USE_TEXTCTRL);
    picker->SetToolTip(tooltip);
    // This needs the finished picker, so it comes after the construction. Folder fields should be
    // made through this function, since a picker created directly would go without this call.
    KeepPickerChooserInRealFolder(picker);
    return picker;
}

wxStaticLine* MakeLine(wxWindow* parent, long orientation)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, orientation);
}

// The sizer of a labelled section. GTK measures a static box by where its
// children currently are, so the box's best width is the width it last had;
// the stock sizer takes that as the section's minimum, and a window whose
// minimum comes from its sizers could then never get narrower again. The box
// itself needs room for its label only; its children's needs come from the sizer.
class SectionSizer : public wxStaticBoxSizer {
public:
    using wxStaticBoxSizer::wxStaticBoxSizer;

    // Works out the section's minimum from its children, its borders and its label, and leaves the
    // static box's own best size out. For children needing 300 by 40, a top border of 20 and other
    // borders of 5, the result is 310 by 65, provided the label needs no more than 310.
    wxSize CalcMin() override
    {
        wxStaticBox* const box = GetStaticBox();
        int top = 0;
        int other = 0;
        // The first value is the border at the top, where the label sits; the second is used for
        // each of the other three sides. That is why the width below grows by twice the second
        // value, and the height by one of each.
        box->GetBordersForSizer(&top, &other);
        // Names the grandparent class on purpose. Calling wxStaticBoxSizer::CalcMin instead would
        // bring the box's last width back into the minimum, and a section that had once been wide
        // would keep the window from shrinking.
        wxSize min = wxBoxSizer::CalcMin();
        min.x += 2 * other;
        min.y += top + other;
        // GetLabelText gives the label without its mnemonic marks, so only what is drawn is
        // measured. Four average characters are added as room around it: a 90 pixel label in a
        // font with 8 pixel characters asks for 122.
        const int label = box->GetTextExtent(box->GetLabelText()).x + 4 * box->GetCharWidth();
        // Takes the larger of the two needs. A section with no children yet, or with one small
        // button, is still wide enough for its title, and a section with wide children is not
        // affected by the label.
        min.x = std::max(min.x, label);
        return min;
    }
};

// A row item centred on the row's height: a label or check box beside a taller
// button or field then lines up with the text in it.
constexpr int kBeside = wxALIGN_CENTER_VERTICAL | wxALL;

// Adds a stretch spacer that takes a share of the sizer's extra room.
void AddStretch(wxSizer* sizer)
{
    // The spacer has no size of its own and a proportion of 1, so several of them in one sizer
    // share the spare room evenly. The border of 5 has no effect, because the flags name no side
    // to apply it to.
    sizer->Add(0, 0, 1, wxEXPAND, 5);
}

} // namespace

// Creates the frame, the notebook and the image page, then the two pages that stay empty for now.
// The notebook comes first because it is the parent of the page panels, and events come last
// because connecting them needs the controls. Controls of the audio and settings pages must not be
// used until their part has run.
BaseFrame::BaseFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, wxT("frame"))
{
    // Default sizes stand for "no limit" in wxWidgets, so the frame gets neither a minimum nor a
    // maximum size here.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);

    // Only the page a start shows is built now. The other two are pages without controls
    // until BuildNextLatePage fills them, so their tabs are there from the first paint.
    BuildImagePage();
    // The order of the AddPage calls fixes the page indices: 0 for images, 1 for audio, 2 for
    // settings. BuildNextLatePart passes 1 and 2 as literal numbers, so moving or inserting a page
    // here means changing them there too.
    m_notebook->AddPage(m_imagePanel, _("Image Management"), true);
    // The panel is created now and kept; later building puts a body inside it and does not replace
    // it. The tab's page and its index therefore stay the same while the page fills up.
    m_audioPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_notebook->AddPage(m_audioPanel, _("Audio Management"), false);
    m_settingsPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_notebook->AddPage(m_settingsPanel, _("Settings"), false);

    frameSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    // The frame takes ownership of the sizer and, through it, of the sizers nested in it. The
    // explicit Layout that follows sizes the notebook, and with it the image page, which
    // BuildImagePage had only fitted to its minimum.
    SetSizer(frameSizer);
    Layout();

    // Creates three fields, so text for the bar goes to field 0, 1 or 2.
    m_statusBar = CreateStatusBar(3, wxSTB_SIZEGRIP, wxID_ANY, wxT("status_line"));

    Centre(wxBOTH);

    // Runs after BuildImagePage and the AddPage calls. The routes name the notebook and buttons of
    // the image page, so connecting any earlier would work on pointers that are not set up yet.
    ConnectImagePageEvents();
}

// The controls need no deleting here: a wxWidgets window destroys its child windows, and a sizer
// set on a window goes with that window.
BaseFrame::~BaseFrame() = default;

// Returns the hooks in force, so callers never have to test for null. The pointer is looked up
// again on each call, which means hooks installed between two parts are used from the next call
// on. The object behind latePageHooks_ has to stay alive as long as it is installed, because page
// bodies can call it long after building has ended.
LatePageHooks& BaseFrame::LateHooks()
{
    // Stands in when no hooks are installed. It is created on first use and shared by every frame,
    // so it should hold no state that belongs to one window.
    static LatePageHooks plainView;
    return latePageHooks_ ? *latePageHooks_ : plainView;
}

// Does one step of the late building and returns true if it did anything. The audio page queues 11
// parts and the settings page 11, so call 12 queues the settings parts and runs the first of them,
// and call 23 opens the finishing stage. The call that completes the work still returns true; only
// the one after it returns false.
bool BaseFrame::BuildNextLatePart()
{
    // False means either "finished" or "a part is running now". The second case arises when a part
    // causes this method to be entered again, for instance by handling events: without the test
    // the next part would run inside the unfinished one and add its controls to shared rows too
    // early.
    if (latePagesBuilt_ || buildingPart_) return false;
    // A page's parts are made when its first part is due: making them makes its first windows.
    while (latePartsDone_ == latePageParts_.size() && latePagesStarted_ < 3) {
        // The stage counter goes up before the stage's case runs, and the loop goes round again
        // only if that stage queued nothing. A finishing stage without parts therefore leaves the
        // loop through the counter reaching 3, not through a new part.
        switch (latePagesStarted_++) {
        case 0:
            // The hook is called once, before AddAudioPageParts makes the audio body, so it comes
            // ahead of any window inside the late pages.
            LateHooks().OnLatePagesStarting();
            AddAudioPageParts(latePageParts_);
            break;
        // By now each audio part has run, the one that lays out and connects the page included.
        // The settings body is thus not created before the audio page is complete.
        case 1: AddSettingsPageParts(latePageParts_); break;
        // Reached only with a stage number of 2, since the loop stops at 3. The hooks append to
        // the same queue, so their parts run one per call like those of the pages, and after both
        // pages are complete.
        default: LateHooks().AddLateFinishingParts(latePageParts_); break;
        }
    }
    // The test is needed because the finishing stage may have added nothing; the index would then
    // point one past the end of the queue.
    if (latePartsDone_ < latePageParts_.size()) {
        buildingPart_ = true;
        // The counter is raised before the closure's body starts, so a running part already counts
        // as done. The flag around the call keeps a nested call from picking up the following
        // part.
        latePageParts_[latePartsDone_++]();
        buildingPart_ = false;
    }
    // Both conditions are needed. After the eleventh audio part the queue is also used up, but the
    // stage counter is 1, so the work goes on with the settings page in the next call.
    if (latePartsDone_ == latePageParts_.size() && latePagesStarted_ == 3) {
        // Set before the hooks below are called, so that a hook which asks for another part gets
        // false instead of entering this block a second time.
        latePagesBuilt_ = true;
        // Drops the closures and what they captured, such as the section record shared by two
        // settings parts. It happens after the last part has returned, so no closure is destroyed
        // while it is still running. The counters keep their values, which no longer matter once
        // latePagesBuilt_ is set.
        latePageParts_.clear();
        // Measured and placed while the toolkit could see them, the pages not shown now
        // leave its styling until they are.
        const std::pair<int, wxPanel*> bodies[] = {{1, m_audioPageBody}, {2, m_settingsPageBody}};
        // The numbers are the notebook indices given by the order of AddPage in the constructor.
        // The callback takes its own copy of the body pointer, since the loop's binding is gone
        // after each round, and it looks up the hooks when it runs, not now.
        for (const auto& [index, body] : bodies)
            platform::KeepContentToItsPage(m_notebook, index, body,
                                           [this, body = body] { LateHooks().OnPageBodyShown(body); });
        // Comes after both bodies have been handed to KeepContentToItsPage, so the hook sees the
        // pages in their final arrangement.
        LateHooks().OnLatePagesBuilt();
    }
    return true;
}

// Finishes the remaining late building in one go, from whatever point it has reached; when all is
// built it does nothing. Called from inside a part it returns at once with the pages still
// incomplete, because BuildNextLatePart answers false while a part is running.
void BaseFrame::BuildLatePages()
{
    while (BuildNextLatePart()) {
    }
}

// Builds the image page from top to bottom as a column of rows. Each control is created just
// before it joins its row, and wxWidgets moves the keyboard focus in creation order, so moving a
// block of code changes the Tab order as well as the look. The tree row is the only one with a
// proportion, so it alone takes spare height.
void BaseFrame::BuildImagePage()
{
    m_imagePanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL);
    wxWindow* const p = m_imagePanel;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    // Library selector and its management buttons.
    auto* libraryRow = new wxBoxSizer(wxHORIZONTAL);
    m_selectDatabaseLabel = MakeLabel(p, _("Select Database"));
    libraryRow->Add(m_selectDatabaseLabel, 0, kBeside, 5);
    // The width is fixed at 200 pixels and -1 leaves the height to the toolkit. The list is
    // created without entries, so its width does not depend on the names put into it later.
    m_databaseChoice = new wxChoice(p, wxID_ANY, wxDefaultPosition, wxSize(200, -1), 0, nullptr, 0);
    m_databaseChoice->SetSelection(0);
    m_databaseChoice->SetToolTip(
        _("Select a datbase.  If the database is large, or, located on a slow drive, this may take a "
          "few moments to load the database."));
    libraryRow->Add(m_databaseChoice, 0, wxALL, 5);
    // The colours in these calls are literal RGB values. They do not follow the system theme, so a
    // button keeps its colour under a dark theme too.
    m_addNewDatabaseButton = MakeButton(p, _("Add New Database"), wxColour(128, 128, 255),
                                        _("Add a new database and select the source for the images"));
    libraryRow->Add(m_addNewDatabaseButton, 0, wxALL, 5);
    m_removeDatabaseButton = MakeButton(
        p, _("Remove Database"), wxColour(255, 255, 0),
        _("Remove the database completely.  This will remove the database from the selector and "
          "delete the datbase .db file."));
    libraryRow->Add(m_removeDatabaseButton, 0, wxALL, 5);
    m_deleteImageDatabaseButton = MakeButton(
        p, _("Delete Image Database"), wxColour(255, 0, 0),
        _("This will delete the database file, but, does not remove from the database selector.  "
          "Handy for a quick rebuild."));
    libraryRow->Add(m_deleteImageDatabaseButton, 0, wxALL, 5);
    m_emptyImageTrashButton = MakeButton(
        p, _("Empty Trash"), wxColour(240, 240, 240),
        _("Empty the deleted records from the database. This does not delete files only records in "
          "the database marked as deleted."));
    libraryRow->Add(m_emptyImageTrashButton, 0, wxALL, 5);
    m_openLibraryFolderButton = MakeButton(p, _("Open Library Folder"), wxColour(0, 255, 255),
                                           _("Open the folder location of the source imagess"));
    libraryRow->Add(m_openLibraryFolderButton, 0, wxALL, 5);
    // Added without wxEXPAND, so the row keeps its natural width at the left edge. The path row
    // after it has wxEXPAND and spans the page, which leaves a long path room to the right.
    pageSizer->Add(libraryRow, 0, wxALL, 2);

    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    m_libraryPathLabel = MakeLabel(p, _("Library Path:"));
    pathRow->Add(m_libraryPathLabel, 0, kBeside, 5);
    pageSizer->Add(pathRow, 0, wxEXPAND, 0);

    // Scan buttons.
    auto* scanRow = new wxBoxSizer(wxHORIZONTAL);
    m_startScanButton = MakeButton(
        p, _("Start Scan"), wxColour(0, 255, 0),
        _("Start the scan process.  This will read the folder structure and add images to the "
          "database.  Safe to run more than once as it skips images already in the database."));
    scanRow->Add(m_startScanButton, 0, wxALL, 5);
    m_updateLibraryButton = MakeButton(
        p, _("Update Library"), wxColour(0, 255, 0),
        _("This will find new folders and images added to the source folder and add them to the "
          "database."));
    scanRow->Add(m_updateLibraryButton, 0, wxALL, 5);
    m_batchUpdateLibrariesButton =
        MakeButton(p, _("Batch Update Libraries"), wxColour(255, 157, 206),
                   _("Updates all Libraries that have new folders and images"));
    scanRow->Add(m_batchUpdateLibrariesButton, 0, wxALL, 5);
    m_pauseScanButton = MakeButton(p, _("Pause Scan"), wxColour(255, 255, 0));
    scanRow->Add(m_pauseScanButton, 0, wxALL, 5);
    m_cancelScanButton = MakeButton(
        p, _("Cancel Scan"), wxColour(255, 0, 0),
        _("Stops the scan process.  You can either restart the scan or use update library to "
          "finish the scan."));
    scanRow->Add(m_cancelScanButton, 0, wxALL, 5);
    m_viewScanLogButton =
        MakeButton(p, _("View Scan Log"), wxColour(255, 128, 128),
                   _("View the scan log.  The scans will log any errors encountered."));
    scanRow->Add(m_viewScanLogButton, 0, wxALL, 5);
    // In a vertical sizer wxALIGN_CENTER centres the row across the page. It only works because
    // wxEXPAND is absent: a row stretched to full width would start its buttons at the left edge.
    pageSizer->Add(scanRow, 0, wxALIGN_CENTER | wxALL, 3);

    // Scan counters and times share one line, which wraps between the two
    // groups on narrow windows: each is a single short line of text, and the
    // tree below needs the height more than they do.
    auto* statsRow = new wxWrapSizer(wxHORIZONTAL, 0);
    auto* countersRow = new wxBoxSizer(wxHORIZONTAL);
    // The seven zeros make the first layout reserve room for a seven-digit count. A shorter first
    // count then fits in the width the label already has, and ViewLabel does not need to lay out
    // the page for it.
    m_totalFilesLabel = MakeLabel(p, _("Total Files: 0000000"));
    // The 25 pixel border applies to the left and right only. Two neighbouring counters are
    // therefore 50 pixels apart, while the line gets no higher than its text.
    countersRow->Add(m_totalFilesLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 25);
    m_totalFoldersLabel = MakeLabel(p, _("Total Folders: 0000000"));
    countersRow->Add(m_totalFoldersLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 25);
    statsRow->Add(countersRow, 0, wxEXPAND, 0);

    // The times form a sizer of their own so that the wrap sizer sees them as one item. Added one
    // by one, they could break in the middle, with a caption on one line and its time on the next.
    auto* timesRow = new wxBoxSizer(wxHORIZONTAL);
    m_timeScanningLabel = MakeLabel(p, _("Time Scanning:"));
    timesRow->Add(m_timeScanningLabel, 0, kBeside, 10);
    m_timeScanningValue = MakeLabel(p, _("00:00:00"));
    timesRow->Add(m_timeScanningValue, 0, kBeside, 10);
    m_estimatedTotalTimeLabel = MakeLabel(p, _("Estimated Total Time:"));
    timesRow->Add(m_estimatedTotalTimeLabel, 0, kBeside, 10);
    m_estimatedTotalTimeValue = MakeLabel(p, _("00:00:00"));
    timesRow->Add(m_estimatedTotalTimeValue, 0, kBeside, 10);
    m_remainingTimeLabel = MakeLabel(p, _("Remaining Time:"));
    timesRow->Add(m_remainingTimeLabel, 0, kBeside, 10);
    m_remainingTimeValue = MakeLabel(p, _("00:00:00"));
    timesRow->Add(m_remainingTimeValue, 0, kBeside, 10);
    m_percentCompletedLabel = MakeLabel(p, _("Percent Completed: %"));
    timesRow->Add(m_percentCompletedLabel, 0, kBeside, 10);
    statsRow->Add(timesRow, 0, wxEXPAND, 0);
    pageSizer->Add(statsRow, 0, wxEXPAND, 0);

    auto* gaugeRow = new wxBoxSizer(wxHORIZONTAL);
    // The range is 100, so the value to set is a percentage from 0 to 100 and not a count of
    // files.
    m_imageGauge = new wxGauge(p, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    m_imageGauge->SetValue(0);
    gaugeRow->Add(m_imageGauge, 1, wxALL, 5);
    pageSizer->Add(gaugeRow, 0, wxEXPAND, 0);

    // Video duration and the images it needs, then the image count and the
    // duration it gives. This is the widest part of the page; it wraps instead
    // of squeezing its last controls, and the count group shares the line the
    // wrapped duration controls leave half empty.
    auto* durationRow = new wxWrapSizer(wxHORIZONTAL, 0);
    // A label and the value or field it names wrap as one: "Audio Selected:" at the end of
    // one line and its "00:00:00" at the start of the next read as two unrelated texts.
    const auto together = [durationRow](std::initializer_list<wxWindow*> windows) {
        // Puts the given windows into one box and adds that box as a single item of the wrap
        // sizer, in the order of the list. The sizer pointer is captured by copy and still owned
        // by the page, so the helper itself owns nothing.
        auto* group = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* window : windows) group->Add(window, 0, kBeside, 5);
        durationRow->Add(group, 0, wxALIGN_CENTER_VERTICAL, 0);
    };
    m_videoDurationLabel = MakeLabel(p, _("Video Duration:"));
    // The ranges of these three fields include their upper ends. The largest entry, 24 hours, 60
    // minutes and 60 seconds, is 86400 + 3600 + 60 = 90060 seconds, which is the range a
    // calculation on them has to cover.
    m_videoHoursSpin = MakeSpin(p, 0, 24, 0);
    m_videoHoursLabel = MakeLabel(p, _("Hours"));
    together({m_videoDurationLabel, m_videoHoursSpin, m_videoHoursLabel});
    m_videoMinutesSpin = MakeSpin(p, 0, 60, 0);
    m_videoMinutesLabel = MakeLabel(p, _("Minutes"));
    together({m_videoMinutesSpin, m_videoMinutesLabel});
    m_videoSecondsSpin = MakeSpin(p, 0, 60, 0);
    m_videoSecondsLabel = MakeLabel(p, _("Seconds"));
    together({m_videoSecondsSpin, m_videoSecondsLabel});
    m_staticLine1 = MakeLine(p, wxLI_VERTICAL);
    // In a horizontal wrap sizer wxEXPAND stretches across the line, so the separator grows to the
    // height of the line it lands on. A vertical wxStaticLine has hardly any height of its own.
    durationRow->Add(m_staticLine1, 0, wxEXPAND | wxALL, 5);
    // Besides any single click, this button has a double-click route, connected in
    // ConnectImagePageEvents. The same holds for the button that calculates the duration from the
    // images.
    m_calculateImagesFromDurationButton = MakeButton(
        p, _("Calculate Images From  Duration "), wxColour(255, 128, 64),
        _("Calculates the number of images needed based on the duration of the video.  You should "
          "click this before you start the generation process to ensure the correct number of "
          "images are generated.  If your timeline has noticebly fewer images, this will prevent "
          "that."));
    durationRow->Add(m_calculateImagesFromDurationButton, 0, kBeside, 5);
    // Has the same range, 0 to 1500, as the image count field further on, so a number taken from
    // one always fits in the other without being cut off.
    m_imagesNeededSpin = MakeSpin(p, 0, 1500, 0);
    durationRow->Add(m_imagesNeededSpin, 0, kBeside, 5);
    m_imagesNeededLabel = MakeLabel(p, _("Images Needed:"));
    m_imagesNeededValue = MakeLabel(p, _("0"));
    together({m_imagesNeededLabel, m_imagesNeededValue});
    m_audioSelectedLabel = MakeLabel(p, _("Audio Selected:"));
    m_audioSelectedValue = MakeLabel(p, _("00:00:00"));
    together({m_audioSelectedLabel, m_audioSelectedValue});
    m_adjustVideoDurationForAudioButton = MakeButton(
        p, _("Adjust Video Duration for Audio"), wxColour(255, 128, 64),
        _("Click this if you manually selected audio on the audio tab.  This will re-calc the "
          "images for the audio length."));
    durationRow->Add(m_adjustVideoDurationForAudioButton, 0, kBeside, 5);

    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    m_imageCountLabel = MakeLabel(p, _("Image Count:"));
    countRow->Add(m_imageCountLabel, 0, kBeside, 5);
    m_imageCountSpin = MakeSpin(p, 0, 1500, 0);
    countRow->Add(m_imageCountSpin, 0, wxALL, 5);
    m_calculateDurationFromImagesButton = MakeButton(
        p, _("Calculate Duration from Images"), wxColour(255, 128, 0),
        _("Click this to manualy adjust the number of images you want to be used in the video."));
    countRow->Add(m_calculateDurationFromImagesButton, 0, wxALL, 5);
    m_calculatedDurationLabel = MakeLabel(p, _("Calculated Duration"));
    // The tooltip is set on the label and again on its value, because each is a window of its own:
    // a tooltip on the label alone would not appear with the pointer over the time.
    m_calculatedDurationLabel->SetToolTip(
        _("This is caculated by including the tranistion time, so, it will be a smaller value."));
    countRow->Add(m_calculatedDurationLabel, 0, kBeside, 5);
    m_calculatedDurationValue = MakeLabel(p, _("00:00:00"));
    m_calculatedDurationValue->SetToolTip(
        _("This is caculated by including the tranistion time, so, it will be a smaller value."));
    countRow->Add(m_calculatedDurationValue, 0, kBeside, 5);
    m_resetVideoDurationButton =
        MakeButton(p, _("Reset Video Duration to Default"), wxColour(0, 255, 128));
    countRow->Add(m_resetVideoDurationButton, 0, wxALL, 5);
    // The count controls join the wrap sizer as one item. They move to a new line together, or
    // share the last line of the duration controls if the whole group fits there.
    durationRow->Add(countRow, 0, wxEXPAND, 0);
    pageSizer->Add(durationRow, 0, wxEXPAND, 0);

    // Slide-show generation.
    auto* generationRow = new wxBoxSizer(wxHORIZONTAL);
    auto* manualBox = new SectionSizer(new wxStaticBox(p, wxID_ANY, _("Manual Generation")),
                                           wxHORIZONTAL);
    // The section's buttons are children of the static box, not of the panel. wxWidgets expects a
    // section's content to be parented this way consistently; mixing box children and panel
    // children in one section can upset drawing and event handling.
    wxWindow* const mb = manualBox->GetStaticBox();
    m_createSlideShowButton = MakeButton(
        mb, _("Create a Slide Show"), wxColour(0, 255, 0),
        _("Click this to manually start the generation process.  This will generate the slide "
          "show in the working directory."));
    manualBox->Add(m_createSlideShowButton, 0, wxALIGN_CENTER | wxALL, 10);
    m_moveToExportFolderButton = MakeButton(
        mb, _("Move to Export Folder"), wxColour(0, 255, 0),
        _("This would be the second step in the timeline generation.  This will move the image "
          "and/or audio files to the export folder for your video editor to import from."));
    manualBox->Add(m_moveToExportFolderButton, 0, wxALIGN_CENTER | wxALL, 5);
    m_generateXmlButton = MakeButton(
        mb, _("Generate XML"), wxColour(0, 255, 64),
        _("This will generate the XML file needed for your video editor to load the time line."));
    manualBox->Add(m_generateXmlButton, 0, wxALIGN_CENTER | wxALL, 5);
    // Only the spacers stretch in this row: a box sizer keeps the shares of its
    // stretching items even at its minimum, so a stretching section beside two
    // stretching spacers would make the row ask for three times its width.
    generationRow->Add(manualBox, 0, wxEXPAND, 0);
    m_openImageWorkFolderButton =
        MakeButton(p, _("Open Image Work Folder"), wxColour(0, 255, 255),
                   _("You can click this to open the working directory folder."));
    generationRow->Add(m_openImageWorkFolderButton, 0, wxALIGN_CENTER | wxALL, 5);
    m_openAssetExportFolderButton =
        MakeButton(p, _("Open Asset Export Folder"), wxColour(0, 255, 255),
                   _("Click this to open the export folder location."));
    generationRow->Add(m_openAssetExportFolderButton, 0, wxALIGN_CENTER | wxALL, 5);
    // The first of two equal spacers in this row. With 600 pixels to spare, 300 go before the two
    // random buttons and 300 after them, so the buttons stand apart from the folder buttons
    // without sitting at the right edge.
    AddStretch(generationRow);
    m_randomSingleSongButton = MakeButton(
        p, _("Random Single Song"), wxColour(0, 255, 255),
        _("Generate a single song video.  The Title of the video will be the song Name."));
    generationRow->Add(m_randomSingleSongButton, 0, wxALIGN_CENTER | wxALL, 5);
    m_randomSlideShowButton = MakeButton(
        p, _("Random Slide Show"), wxColour(128, 255, 255),
        _("Creates a quick random slide show based on the selected audio genre and selected "
          "images"));
    generationRow->Add(m_randomSlideShowButton, 0, wxALIGN_CENTER | wxALL, 5);
    AddStretch(generationRow);
    pageSizer->Add(generationRow, 0, wxEXPAND, 0);

    // Reserved row; empty, so it takes no room (not even a border).
    pageSizer->Add(new wxBoxSizer(wxHORIZONTAL), 0, 0, 0);

    // Tree buttons.
    auto* treeButtonsRow = new wxBoxSizer(wxHORIZONTAL);
    m_reloadLibraryButton =
        MakeButton(p, _("Reload Library"), wxColour(128, 255, 128),
                   _("This will reload the treeview with the database information."));
    treeButtonsRow->Add(m_reloadLibraryButton, 0, wxALL, 5);
    m_selectAllFoldersButton = MakeButton(
        p, _("Select/Deselect All Folders"), wxColour(255, 0, 128),
        _("This will select all the top most level folders in the treeview.  When a selection is "
          "made, it will also show the image count right above the treeview. This is a toggle, "
          "which will select or deselect the treeview nodes."));
    treeButtonsRow->Add(m_selectAllFoldersButton, 0, wxALL, 5);
    m_expandAllButton = MakeButton(p, _("Expand All"), wxColour(255, 0, 255),
                                   _("This will expand the nodes of the treeview."));
    treeButtonsRow->Add(m_expandAllButton, 0, wxALL, 5);
    m_collapseAllButton = MakeButton(p, _("Collapse All"), wxColour(255, 128, 255),
                                     _("This will collapse the nodes of the treeview."));
    treeButtonsRow->Add(m_collapseAllButton, 0, wxALL, 5);
    m_expandOneLevelButton = MakeButton(p, _("Expand One Level"), wxColour(128, 255, 0));
    treeButtonsRow->Add(m_expandOneLevelButton, 0, wxALL, 5);
    m_collapseOneLevelButton = MakeButton(p, _("Collapse One Level"), wxColour(0, 255, 255));
    treeButtonsRow->Add(m_collapseOneLevelButton, 0, wxALL, 5);
    pageSizer->Add(treeButtonsRow, 0, 0, 0);

    // Selection count and folder search.
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    m_selectedImagesLabel = MakeLabel(p, _("Selected Images:"));
    searchRow->Add(m_selectedImagesLabel, 0, kBeside, 5);
    m_selectedImagesValue = MakeLabel(p, _("0000"));
    // Only the point size comes from the normal font, read once while the page is built; the
    // family is the default one and the weight bold. The empty face name leaves the choice of
    // typeface to the toolkit.
    m_selectedImagesValue->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT,
                                          wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                                          wxEmptyString));
    searchRow->Add(m_selectedImagesValue, 0, kBeside, 5);
    auto* searchFields = new wxBoxSizer(wxHORIZONTAL);
    m_folderSearchLabel = MakeLabel(p, _("Folder Search:"));
    searchFields->Add(m_folderSearchLabel, 0, kBeside, 5);
    // wxTE_PROCESS_ENTER makes the field report the Enter key as a text-enter event. Without it
    // the key would be used for the dialog-style default handling, and a search on Enter could not
    // be triggered from here.
    m_folderSearchText = new wxTextCtrl(p, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, wxTE_PROCESS_ENTER);
    m_folderSearchText->SetToolTip(
        _("Search for a specific folder. Hit enter to select the search result"));
    searchFields->Add(m_folderSearchText, 0, kBeside, 5);
    m_findPrevButton = MakeButton(p, _("Find Prev"), wxColour(0, 255, 255),
                                  _("Find the previous search result"));
    searchFields->Add(m_findPrevButton, 0, wxALL, 5);
    m_findNextButton = MakeButton(p, _("Find Next"), wxColour(128, 255, 255),
                                  _("Find the Next Search Result"));
    searchFields->Add(m_findNextButton, 0, wxALL, 5);
    m_clearSearchButton = MakeButton(p, _("Clear Search"), wxColour(255, 255, 0));
    searchFields->Add(m_clearSearchButton, 0, wxALL, 5);
    AddStretch(searchFields);
    m_multiSelectHintLabel = MakeLabel(p, _("(CTRL + Click for multiple selections)"));
    // Centred between the two spacers; stretching it too would triple the width
    // the row asks for (a box sizer keeps the shares of its stretching items).
    searchFields->Add(m_multiSelectHintLabel, 0, wxALIGN_CENTER | wxALL, 5);
    AddStretch(searchFields);
    searchRow->Add(searchFields, 1, wxEXPAND, 0);
    pageSizer->Add(searchRow, 0, 0, 0);

    // Image tree beside the preview: the only row that grows with the window's
    // height, so both get whatever the rows above leave.
    auto* treeRow = new wxBoxSizer(wxHORIZONTAL);
    // With wxTR_MULTIPLE several nodes can be selected at once, so the selection has to be read
    // with GetSelections; wxTreeCtrl's GetSelection is meant for trees with a single selection.
    m_imageTree = new wxTreeCtrl(p, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE |
                                     wxTR_FULL_ROW_HIGHLIGHT);
    m_imageTree->SetBackgroundColour(wxColour(138, 204, 162));
    // The tree has a proportion of 1 and the preview 0, so all extra width goes to the tree. Both
    // have wxEXPAND and share the row's full height.
    treeRow->Add(m_imageTree, 1, wxEXPAND | wxALL, 5);
    m_imagePreview = new wxStaticBitmap(p, wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                        wxDefaultSize, 0);
    m_imagePreview->SetBackgroundColour(wxColour(130, 172, 83));
    // An empty bitmap gives the control no useful size to ask for, so without this minimum the
    // preview would shrink to almost nothing. With the 5 pixel border on both sides and the row's
    // own 2, the row claims at least 400 + 10 + 4 = 414 pixels of height.
    m_imagePreview->SetMinSize(wxSize(400, 400));
    treeRow->Add(m_imagePreview, 0, wxEXPAND | wxALL, 5);
    pageSizer->Add(treeRow, 1, wxEXPAND | wxALL, 2);

    // From here on the panel owns the sizer tree. Layout places the controls at the panel's
    // present size, and Fit then sets the panel to the smallest size that holds them; its real
    // size comes when the frame lays out the notebook.
    m_imagePanel->SetSizer(pageSizer);
    m_imagePanel->Layout();
    pageSizer->Fit(m_imagePanel);
}

// Puts an inner panel into a page and returns it, without a sizer of its own: the caller has to
// set one. The page keeps its place in the notebook while the body carries the controls, which is
// what lets BuildNextLatePart hand over the content separately from the page.
wxPanel* BaseFrame::PageBody(wxPanel* page)
{
    // Made at the page's size: a panel starts at a token size, and a section laid out in
    // that is too small for its own title in a larger font (GTK then gives the section's
    // content a negative height and says so on the terminal).
    auto* body = new wxPanel(page, wxID_ANY, wxDefaultPosition, page->GetClientSize(), wxTAB_TRAVERSAL);
    auto* holder = new wxBoxSizer(wxVERTICAL);
    // A proportion of 1 with wxEXPAND and no border makes the body follow the page's size exactly,
    // in both directions.
    holder->Add(body, 1, wxEXPAND, 0);
    page->SetSizer(holder);
    return body;
}

// Creates the body and the empty rows at once, then queues the closures that fill them; no control
// exists when it returns. The closures copy the sizer pointers and the frame's this pointer. The
// pointers stay valid because the sizers already belong to the body. Parts that fill the same row,
// like the four for viewRow, must stay in their order, as each appends at the end.
void BaseFrame::AddAudioPageParts(std::vector<std::function<void()>>& parts)
{
    m_audioPageBody = PageBody(m_audioPanel);
    wxWindow* const p = m_audioPageBody;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    // Set while still empty, so every sizer added to it below has an owner from the start, whether
    // or not all parts get to run.
    m_audioPageBody->SetSizer(pageSizer);
    // The page's rows and columns in their order, which the parts fill.
    auto* gaugeRow = new wxBoxSizer(wxHORIZONTAL);
    auto* viewRow = new wxBoxSizer(wxHORIZONTAL);
    auto* genreRow = new wxBoxSizer(wxHORIZONTAL);
    auto* listsRow = new wxBoxSizer(wxHORIZONTAL);
    auto* availableColumn = new wxBoxSizer(wxVERTICAL);
    auto* buttonColumn = new wxBoxSizer(wxVERTICAL);
    auto* generatedColumn = new wxBoxSizer(wxVERTICAL);
    auto* playbackRow = new wxBoxSizer(wxHORIZONTAL);
    // The order of these calls fixes the rows from top to bottom. A part that fills a row later
    // cannot change the row's place, only what is in it.
    pageSizer->Add(gaugeRow, 0, wxEXPAND, 0);
    pageSizer->Add(viewRow, 0, wxEXPAND, 0);
    pageSizer->Add(genreRow, 0, wxALL, 2);
    // The only row of the page with a proportion, so the lists take all the height that the others
    // leave.
    pageSizer->Add(listsRow, 1, wxEXPAND, 0);
    pageSizer->Add(playbackRow, 0, wxEXPAND, 0);
    // The two list columns have a share of 1 each and the button column none. In a row 1000 pixels
    // wide with 200 for the buttons, each list column gets 400, as long as neither needs more.
    listsRow->Add(availableColumn, 1, wxEXPAND, 0);
    listsRow->Add(buttonColumn, 0, 0, 0);
    listsRow->Add(generatedColumn, 1, wxEXPAND, 0);

    // Each lambda copies what it uses from this function, because its locals are gone by the time
    // the part runs. Results go into members of the frame, which it reaches through the copied
    // this pointer.
    parts.push_back([=] {
        m_audioGauge = new wxGauge(p, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
        m_audioGauge->SetValue(0);
        gaugeRow->Add(m_audioGauge, 1, wxALL, 5);

        // Views, sorting and search.
        m_songsViewButton = MakeButton(p, _("Songs"), wxColour(255, 128, 64),
                                       _("This shows the songs view, all the songs in the library."));
        viewRow->Add(m_songsViewButton, 0, wxALL, 5);
        m_artistsViewButton = MakeButton(
            p, _("Artist"), wxColour(255, 128, 64),
            _("This will show all the Artists in the library.  Double clicking an artist in this view "
              "will show all the songs for that artist."));
        viewRow->Add(m_artistsViewButton, 0, wxALL, 5);
        m_albumsViewButton = MakeButton(
            p, _("Album"), wxColour(255, 128, 64),
            _("This will show all the albums in the library.  Double clicking an album will show all "
              "the songs in that album."));
        viewRow->Add(m_albumsViewButton, 0, wxALL, 5);
    });
    // The radio box is a part of its own, so one call of BuildNextLatePart creates just this
    // control. It must stay between the view buttons and the sort direction, since it goes to the
    // end of viewRow.
    parts.push_back([=] {
        const wxString sortByChoices[] = {_("Duration"), _("Name")};
        m_sortByRadio = new wxRadioBox(p, wxID_ANY, _("Sort By"), wxDefaultPosition, wxDefaultSize,
                                       WXSIZEOF(sortByChoices), sortByChoices, 1, wxRA_SPECIFY_ROWS);
        // The selection is an index into the array above: 1 is "Name". Reordering the choices
        // changes what this number, and any code that reads the index, stands for. A single major
        // dimension with wxRA_SPECIFY_ROWS puts the choices side by side.
        m_sortByRadio->SetSelection(1);
        viewRow->Add(m_sortByRadio, 0, wxALL, 5);
    });
    parts.push_back([=] {
        const wxString sortDirectionChoices[] = {_("Ascending"), _("Descending")};
        m_sortDirectionRadio =
            new wxRadioBox(p, wxID_ANY, _("Sort Direction"), wxDefaultPosition, wxDefaultSize,
                           WXSIZEOF(sortDirectionChoices), sortDirectionChoices, 1, wxRA_SPECIFY_ROWS);
        // Index 0 is "Ascending", so together with the other box the page starts sorted by name,
        // going up.
        m_sortDirectionRadio->SetSelection(0);
        viewRow->Add(m_sortDirectionRadio, 0, wxALL, 5);
        m_staticLine2 = MakeLine(p, wxLI_VERTICAL);
        viewRow->Add(m_staticLine2, 0, wxEXPAND | wxALL, 5);
    });
    parts.push_back([=] {
        auto* searchSizer = new wxBoxSizer(wxHORIZONTAL);
        m_audioSearchLabel = MakeLabel(p, _("Search"));
        searchSizer->Add(m_audioSearchLabel, 0, kBeside, 5);
        m_audioSearchText = new wxTextCtrl(p, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                           wxDefaultSize, wxTE_PROCESS_ENTER);
        m_audioSearchText->SetToolTip(
            _("You can search on anything typed here. This is persitant which means to view all again, "
              "this search must be cleared."));
        // The field has a share of 1 within its group, and the group has a share of 1 in viewRow.
        // Both are needed for the field to widen with the window: without the group's share there
        // would be no extra room to pass on.
        searchSizer->Add(m_audioSearchText, 1, kBeside, 5);
        m_clearAudioSearchButton =
            MakeButton(p, _("Clear"), wxColour(255, 255, 0),
                       _("Ths clears the search edit box. It will also reset the treeview."));
        searchSizer->Add(m_clearAudioSearchButton, 0, kBeside, 5);
        viewRow->Add(searchSizer, 1, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Genre filter.
        auto* genreFields = new wxBoxSizer(wxHORIZONTAL);
        m_genreLabel = MakeLabel(p, _("Genre"));
        genreFields->Add(m_genreLabel, 0, kBeside, 5);
        // The list starts with this one entry. wxCB_READONLY means the user can only pick from the
        // list, so the text passed as the start value is the same as the entry; WXSIZEOF takes the
        // count from the array, so it cannot get out of step.
        const wxString genreChoices[] = {_("All Genre")};
        m_genreCombo = new wxComboBox(p, wxID_ANY, _("All Genre"), wxDefaultPosition, wxDefaultSize,
                                      WXSIZEOF(genreChoices), genreChoices, wxCB_READONLY);
        m_genreCombo->SetSelection(0);
        genreFields->Add(m_genreCombo, 0, wxALL, 5);
        m_noGenreButton = MakeButton(
            p, _("Genre Not Assiged Yet"), wxColour(232, 226, 0),
            _("Click this to show Songs, Artist or Albums that do not have a genre assigned. If it is "
              "white and disabled, everything has an assigment.  If yellow, something does not have a "
              "genre assigned."));
        genreFields->Add(m_noGenreButton, 0, wxALL, 5);
        m_hideUsedSongsCheck = new wxCheckBox(p, wxID_ANY, _("Hide Used Songs"), wxDefaultPosition,
                                              wxDefaultSize, 0);
        genreFields->Add(m_hideUsedSongsCheck, 0, wxALIGN_CENTER | wxALL, 5);
        genreRow->Add(genreFields, 1, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Available list, action buttons, generated list.

        auto* availableInfo = new wxBoxSizer(wxHORIZONTAL);
        // Starts the line above the available list. These labels are added one after the other,
        // not as wrapping groups, so the line keeps its height at any window width.
        m_selectedAudioDurationLabel = MakeLabel(p, _("Selected Audio Duration:"));
        availableInfo->Add(m_selectedAudioDurationLabel, 0, kBeside, 5);
        m_selectedAudioDurationValue = MakeLabel(p, _("00:00:00"));
        availableInfo->Add(m_selectedAudioDurationValue, 0, kBeside, 5);
        m_audioVideoDurationLabel = MakeLabel(p, _("Video Duration:"));
        availableInfo->Add(m_audioVideoDurationLabel, 0, kBeside, 5);
        m_audioVideoDurationValue = MakeLabel(p, _("00:00:00"));
        availableInfo->Add(m_audioVideoDurationValue, 0, kBeside, 5);
        m_audioRemainingTimeLabel = MakeLabel(p, _("Remaining Time: 00:00:00"));
        availableInfo->Add(m_audioRemainingTimeLabel, 0, kBeside, 5);
        availableColumn->Add(availableInfo, 0, wxEXPAND, 0);
        m_availableAudioList =
            new VirtualListBox(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_EXTENDED | wxLB_HSCROLL);
        m_availableAudioList->SetBackgroundColour(wxColour(150, 187, 134));
        // A share of 1 gives the list the height left under the info line. The generated list on
        // the other side does the same with its button and info line below it.
        availableColumn->Add(m_availableAudioList, 1, wxALL | wxEXPAND, 5);
    });
    // The first of two parts that fill the button column. They append to the same sizer, so the
    // separator added at the end here marks off this group from the buttons of the next part.
    parts.push_back([=] {
        m_scanMusicButton =
            MakeButton(p, _("Scan Music"), wxColour(0, 255, 0),
                       _("This will start the scan operation to create the audio database. "));
        // In this vertical column wxALIGN_CENTER centres the button across the column and keeps
        // its own width, so buttons with short and long texts differ in size. The separators use
        // wxEXPAND instead and span the column.
        buttonColumn->Add(m_scanMusicButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_updateMusicButton = MakeButton(
            p, _("Update Music"), wxColour(128, 255, 0),
            _("Click this to update your audio database when you add new music to the source folder."));
        buttonColumn->Add(m_updateMusicButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_emptyAudioTrashButton = MakeButton(p, _("Empty Trash"), wxColour(240, 240, 240));
        buttonColumn->Add(m_emptyAudioTrashButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_openAudioSourceFolderButton =
            MakeButton(p, _("Open Audio Source Folder"), wxColour(0, 255, 255),
                       _("Opens the source folder for the audio library"));
        buttonColumn->Add(m_openAudioSourceFolderButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_staticLine3 = MakeLine(p, wxLI_HORIZONTAL);
        buttonColumn->Add(m_staticLine3, 0, wxEXPAND | wxALL, 5);
    });
    parts.push_back([=] {
        m_addSelectedButton = MakeButton(
            p, _(">> Add Selected >>"), wxColour(128, 255, 255),
            _("Click this to manually add a selection from the available list box to the generated "
              "list box."));
        buttonColumn->Add(m_addSelectedButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_removeSelectedButton =
            MakeButton(p, _("<< Remove Selected <<"), wxColour(0, 255, 255),
                       _("This removes a selection from the generated list box."));
        buttonColumn->Add(m_removeSelectedButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_randomSelectAudioButton = MakeButton(
            p, _("Random Select Audio"), wxColour(255, 128, 255),
            _("When you have selections in the available list box, this will randomly pick music to "
              "use for your video. This will adhere to the requested video length and you could click "
              "this several times to generate a new list."));
        buttonColumn->Add(m_randomSelectAudioButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_useGeneratedAudioButton = MakeButton(
            p, _("Use Generated Audio"), wxColour(255, 128, 64),
            _("Click this to manually copy the audio to the working folder for preperation to generate "
              "a time line."));
        buttonColumn->Add(m_useGeneratedAudioButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_staticLine4 = MakeLine(p, wxLI_HORIZONTAL);
        buttonColumn->Add(m_staticLine4, 0, wxEXPAND | wxALL, 5);
        m_openAudioWorkFolderButton =
            MakeButton(p, _("Open Audio Work Folder"), wxColour(0, 255, 255),
                       _("Click this to open the working folder for audio generation."));
        buttonColumn->Add(m_openAudioWorkFolderButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_viewUsedSongsButton = MakeButton(
            p, _("View Used Songs"), wxColour(255, 128, 0),
            _("If you have the \"use unique songs\" setting enabled, any audio moved to the export "
              "folder will be added to this list.  When generating audio, this list is checked and "
              "will select a different song, if the selection is on this list.  This prevents the "
              "same music from being used in each video you create."));
        buttonColumn->Add(m_viewUsedSongsButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_staticLine5 = MakeLine(p, wxLI_HORIZONTAL);
        buttonColumn->Add(m_staticLine5, 0, wxEXPAND | wxALL, 5);
        auto* databaseColumn = new wxBoxSizer(wxVERTICAL);
        m_deleteAudioDbButton = MakeButton(p, _("Delete Audio DB"), wxColour(255, 0, 0),
                                           _("This will delete the audio database file."));
        databaseColumn->Add(m_deleteAudioDbButton, 0, wxALIGN_CENTER | wxALL, 5);
        m_staticLine6 = MakeLine(p, wxLI_HORIZONTAL);
        databaseColumn->Add(m_staticLine6, 0, wxEXPAND | wxALL, 5);
        m_edlHelperButton = MakeButton(
            p, _("EDL Helper"), wxColour(0, 255, 0),
            _("Use to copy paste the artist and audio file names into a video editor. Open the export "
              "folder and just choose the project.  You should see both video and audio folders in "
              "the selector. Selecting this will open the EDL file, if one was generated. You can also "
              "correct any text in the fields before copy and paste."));
        databaseColumn->Add(m_edlHelperButton, 0, wxALIGN_CENTER | wxALL, 5);
        buttonColumn->Add(databaseColumn, 1, wxEXPAND, 0);
    });
    parts.push_back([=] {

        // Starts without entries, hence the count of 0 and the null array. wxLB_EXTENDED allows
        // ranges and separate picks with Shift and Ctrl, so the picked rows have to be read with
        // GetSelections, not GetSelection.
        m_generatedAudioList = new wxListBox(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                             wxLB_EXTENDED | wxLB_HSCROLL);
        m_generatedAudioList->SetBackgroundColour(wxColour(74, 125, 100));
        generatedColumn->Add(m_generatedAudioList, 1, wxALL | wxEXPAND, 5);
        m_clearGeneratedListButton = MakeButton(p, _("Clear"), wxColour(255, 255, 0));
        // In a vertical sizer wxEXPAND stretches across the column, so this button is as wide as
        // the list above it.
        generatedColumn->Add(m_clearGeneratedListButton, 0, wxALL | wxEXPAND, 5);
        auto* generatedInfo = new wxBoxSizer(wxHORIZONTAL);
        m_listDurationLabel = MakeLabel(p, _("List Duration:"));
        generatedInfo->Add(m_listDurationLabel, 0, kBeside, 5);
        m_listDurationValue = MakeLabel(p, _("00:00:00"));
        generatedInfo->Add(m_listDurationValue, 0, kBeside, 5);
        m_generatedDurationLabel = MakeLabel(p, _(" Generated Duration:"));
        generatedInfo->Add(m_generatedDurationLabel, 0, kBeside, 5);
        m_generatedDurationValue = MakeLabel(p, _("00:00:00"));
        generatedInfo->Add(m_generatedDurationValue, 0, kBeside, 5);
        generatedColumn->Add(generatedInfo, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Playback bar, pushed to the right end.
        AddStretch(playbackRow);
        m_playButton = MakeButton(
            p, _("Play"), wxColour(0, 255, 255),
            _("This will play a selected or selections of audio files, depending on where the "
              "selection is.  If the generated list is empty, any song inthe available list will be "
              "played.  If the generated list box has items in it, then those will be played."));
        playbackRow->Add(m_playButton, 0, wxALL, 5);
        m_pauseButton = MakeButton(p, _("Pause"), wxColour(255, 128, 0),
                                   _("This will pause audio play back."));
        playbackRow->Add(m_pauseButton, 0, wxALL, 5);
        m_stopButton = MakeButton(p, _("Stop"), wxColour(255, 45, 45),
                                  _("This will stop audio play back."));
        playbackRow->Add(m_stopButton, 0, wxALL, 5);
        m_volumeLabel = MakeLabel(p, _("Volume"));
        playbackRow->Add(m_volumeLabel, 0, kBeside, 5);
        // The arguments after the id are the start value, the minimum and the maximum: the slider
        // runs from 0 to 100 and starts at 80.
        m_volumeSlider = new wxSlider(p, wxID_ANY, 80, 0, 100, wxDefaultPosition, wxDefaultSize,
                                      wxSL_HORIZONTAL);
        m_volumeSlider->SetToolTip(_("Use this to set the playback volume."));
        playbackRow->Add(m_volumeSlider, 0, kBeside, 5);
        m_playNextButton = MakeButton(
            p, _("Play Next"), wxColour(0, 230, 0),
            _("This will play the next audio file in the que. (a selection or the generated list box)"));
        playbackRow->Add(m_playNextButton, 0, wxALL, 5);
        m_playPrevButton = MakeButton(
            p, _("Play Prev"), wxColour(0, 232, 116),
            _("This will play the previous audio file in the que (selectio or generated audio list "
              "box)"));
        playbackRow->Add(m_playPrevButton, 0, wxALL, 5);
    });
    parts.push_back([=] {
        // The page comes first, because its layout gives the body its size, and the body then
        // places its rows within that size. This part has to be the last of the page: a control
        // added after it would stay unplaced until the next layout.
        m_audioPanel->Layout();
        m_audioPageBody->Layout();
        m_audioPanel->GetSizer()->Fit(m_audioPanel);
        // Connecting waits until now because the page's controls were made one part at a time. Any
        // earlier and some of the pointers to connect would not be set yet.
        ConnectAudioPageEvents();
        ConnectPage(ViewPage::Audio);
    });
}

// Works like AddAudioPageParts, but the sections are stacked as the parts run: apart from the
// folder section, each is added to the page by the part that creates it. The order in which the
// parts are queued is thus also the order of the sections on the page.
void BaseFrame::AddSettingsPageParts(std::vector<std::function<void()>>& parts)
{
    m_settingsPageBody = PageBody(m_settingsPanel);
    wxWindow* const p = m_settingsPageBody;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    m_settingsPageBody->SetSizer(pageSizer);

    // Work folders: one grid line per folder (label, path field, what the folder
    // is for), so the path fields line up and take the width the window has to
    // spare: a path is worth reading whole.
    auto* foldersBox = new SectionSizer(new wxStaticBox(p, wxID_ANY, _("Work Folders")),
                                            wxVERTICAL);
    wxWindow* const fb = foldersBox->GetStaticBox();
    // Four columns and no fixed number of rows: cells fill from left to right, and a new line
    // starts after each fourth one. Every folder therefore has to supply exactly four cells.
    auto* foldersGrid = new wxFlexGridSizer(4, 0, 0);
    // Columns count from 0, so this is the second one, the path field. It takes all the width the
    // grid has to spare; the label, note and last column keep their natural widths.
    foldersGrid->AddGrowableCol(1, 1);
    foldersBox->Add(foldersGrid, 0, wxEXPAND, 0);
    pageSizer->Add(foldersBox, 0, wxEXPAND, 0);
    // Adds three of the four cells of a line and leaves the last to the caller. Without a fourth
    // cell, the label of the next folder would land in column 3 of this line and shift everything
    // after it. The lambda holds only the grid pointer, so the parts can carry copies of it.
    const auto addFolderLine = [foldersGrid](wxStaticText* label, wxDirPickerCtrl* picker,
                                             wxStaticText* note) {
        foldersGrid->Add(label, 0, kBeside, 5);
        foldersGrid->Add(picker, 0, wxEXPAND | wxALL, 5);
        foldersGrid->Add(note, 0, kBeside, 5);
    };

    // A section built in two parts.
    struct Section {
        // Null until the part that creates the section has run. The part that uses it afterwards
        // does not test for that and relies on the order of the queue.
        SectionSizer* box = nullptr;
    };
    // The two parts need to share a pointer that does not exist yet. Copying a plain SectionSizer
    // pointer into both closures now would give each its own null; the shared record lets the
    // first part fill in what the second reads. It is freed along with the last closure that holds
    // it.
    const auto defaults = std::make_shared<Section>();

    parts.push_back([=] {

        m_imageWorkFolderLabel = MakeLabel(fb, _("Image Work Folder :"));
        m_imageWorkFolderPicker = MakeDirPicker(
            fb, _("This is the working destination folder for image slide show generation."));
        m_imageWorkFolderNote = MakeLabel(
            fb, _("Images from the library will be copied to this folder when generating a slide show"));
        addFolderLine(m_imageWorkFolderLabel, m_imageWorkFolderPicker, m_imageWorkFolderNote);
        m_checkForUpdateButton = MakeButton(fb, _("Check For Update"), wxColour(0, 255, 255),
                                            _("You can check to see if an update is available"));
        // Fills the fourth cell of the first folder line, at the right edge. The other folder
        // lines put an empty spacer there.
        foldersGrid->Add(m_checkForUpdateButton, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);

        m_audioWorkFolderLabel = MakeLabel(fb, _("Audio Work Folder :"));
        m_audioWorkFolderPicker = MakeDirPicker(
            fb, _("This is the working folder for audio files.  This is the location that audio is "
                  "copied to for your timeline."));
        m_audioWorkFolderNote = MakeLabel(
            fb, _("Audio will be copied from the library to this folder when generating a slide show"));
        addFolderLine(m_audioWorkFolderLabel, m_audioWorkFolderPicker, m_audioWorkFolderNote);
        // An empty cell that completes the line. Two folders now make 2 times 4 = 8 cells, so the
        // next label starts again in column 0.
        foldersGrid->AddSpacer(0);

    });
    // Continues the grid begun by the part before it. Cells have no position of their own, only
    // their turn, so swapping these parts would swap the folders on the page.
    parts.push_back([=] {
        m_databaseFolderLabel = MakeLabel(fb, _("Database Folder     :"));
        m_databaseFolderPicker =
            MakeDirPicker(fb, _("This is the folder that stores alll the database files."));
        m_databaseFolderNote = MakeLabel(
            fb, _("This is the location of the databases (change location here to move databases)"));
        addFolderLine(m_databaseFolderLabel, m_databaseFolderPicker, m_databaseFolderNote);
        foldersGrid->AddSpacer(0);

        m_exportFolderLabel = MakeLabel(fb, _("Export Folder         :"));
        m_exportFolderPicker = MakeDirPicker(
            fb, _("The asset folder to use when moving the vidoe for expoty.  This is the folder you "
                  "will use to import from in your video editor."));
        m_exportFolderNote = MakeLabel(
            fb, _("This is the export folder that you use for importing into your video editor"));
        addFolderLine(m_exportFolderLabel, m_exportFolderPicker, m_exportFolderNote);
        foldersGrid->AddSpacer(0);

    });
    parts.push_back([=] {
        m_audioSourceFolderLabel = MakeLabel(fb, _("Audio Source Folder"));
        m_audioSourceFolderPicker =
            MakeDirPicker(fb, _("Set this to the folder with your audio files."));
        m_audioSourceFolderNote = MakeLabel(fb, _("The Location of your music files"));
        addFolderLine(m_audioSourceFolderLabel, m_audioSourceFolderPicker, m_audioSourceFolderNote);
        foldersGrid->AddSpacer(0);

        // The audio source's tools get a line of their own under the grid: beside
        // the folder they would leave its path field no room.
        auto* audioToolsRow = new wxBoxSizer(wxHORIZONTAL);
        m_fixAudioFilenamesButton = MakeButton(
            fb, _("Fix Audio Filenames"), wxColour(255, 255, 0),
            _("This will clean bad audio filenames.  A filename that has a & in the name will cause a "
              "DOM error when importing into a video editor.  This will convert those character to "
              "the word 'and' to fix this issue."));
        audioToolsRow->Add(m_fixAudioFilenamesButton, 0, wxALL, 5);
        m_fixAudioFilenamesNote =
            MakeLabel(fb, _("Use this to remove Ampersand characters from the file names"));
        // The note is a label inside the static box, so if its text grows, ViewLabel climbs past
        // the box to the body, whose sizer then moves the buttons after it aside.
        audioToolsRow->Add(m_fixAudioFilenamesNote, 0, kBeside, 5);
        m_genreEditorButton = MakeButton(
            fb, _("Genre Editor"), wxColour(0, 255, 0),
            _("Opens the genre editor were you can add, edit or remove custom genres."));
        audioToolsRow->Add(m_genreEditorButton, 0, wxALL, 5);
        m_genreEditorNote = MakeLabel(fb, _("Edit Custom Genre"));
        audioToolsRow->Add(m_genreEditorNote, 0, kBeside, 5);
        // The section's sizer is vertical, so this row goes below the grid as a second item. It is
        // not bound to the grid's columns and can use the section's full width.
        foldersBox->Add(audioToolsRow, 0, wxEXPAND, 0);

        // The sections keep their natural heights, one under the other; the
        // height the page has to spare stays below the last one.

    });
    parts.push_back([=] {
        // Audio settings.
        auto* audioBox = new SectionSizer(new wxStaticBox(p, wxID_ANY, _("Audio Settings")),
                                              wxVERTICAL);
        wxWindow* const ab = audioBox->GetStaticBox();
        auto* uniqueRow = new wxBoxSizer(wxHORIZONTAL);
        // The four spacers have equal shares and nothing between them, so they act as one: all the
        // spare width ends up to the left of the check box. Were the box to have a share too, a
        // width of 250 would make the row ask for 5 times 250, or 1250.
        for (int i = 0; i < 4; ++i) AddStretch(uniqueRow);
        m_uniqueSongsCheck = new wxCheckBox(ab, wxID_ANY, _("Unique Songs per Multiple Sessions"),
                                            wxDefaultPosition, wxDefaultSize, 0);
        m_uniqueSongsCheck->SetToolTip(_("Prevents the same song being used again in a new video."));
        // Pushed to the right end by the spacers; as a stretching item it would
        // make the row ask for five times its width.
        uniqueRow->Add(m_uniqueSongsCheck, 0, kBeside, 5);
        audioBox->Add(uniqueRow, 0, wxEXPAND, 0);
        audioBox->Add(new wxBoxSizer(wxHORIZONTAL), 0, wxEXPAND, 0);
        auto* deviceRow = new wxBoxSizer(wxHORIZONTAL);
        m_audioOutputDeviceLabel = MakeLabel(ab, _("Audio Output Device"));
        deviceRow->Add(m_audioOutputDeviceLabel, 0, kBeside, 5);
        // Starts empty and without entries. The style of 0 leaves out wxCB_READONLY, so the text
        // can be typed as well as picked, and code that reads it may meet a name that is not in
        // the list.
        m_audioDeviceCombo = new wxComboBox(ab, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                            wxDefaultSize, 0, nullptr, 0);
        m_audioDeviceCombo->SetToolTip(
            _("Select your audio output device to be able to hear the audio playback."));
        deviceRow->Add(m_audioDeviceCombo, 0, kBeside, 5);
        audioBox->Add(deviceRow, 0, wxEXPAND, 0);
        pageSizer->Add(audioBox, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Fonts and colours.
        auto* fontBox = new SectionSizer(new wxStaticBox(p, wxID_ANY, _("Font Settings")),
                                             wxHORIZONTAL);
        wxWindow* const fo = fontBox->GetStaticBox();
        m_labelsButtonsFontButton = MakeButton(fo, _("Labels and Buttons Font"), wxColour(255, 128, 0));
        // The six buttons of this row each have a share of 1 and so come out equally wide. The
        // widest one sets the row's minimum: at 200 pixels plus a 5 pixel border on both sides,
        // the row asks for 6 times 210 = 1260.
        fontBox->Add(m_labelsButtonsFontButton, 1, wxALL, 5);
        m_treeViewFontButton = MakeButton(fo, _("TreeView Font"), wxColour(255, 128, 64));
        fontBox->Add(m_treeViewFontButton, 1, wxALL, 5);
        m_availableMusicBoxFontButton =
            MakeButton(fo, _("Available Music Box Font"), wxColour(255, 128, 64));
        fontBox->Add(m_availableMusicBoxFontButton, 1, wxALL, 5);
        m_selectedMusicBoxFontButton =
            MakeButton(fo, _("Selected Music Box Font"), wxColour(255, 128, 0));
        fontBox->Add(m_selectedMusicBoxFontButton, 1, wxALL, 5);
        m_tabsColorButton = MakeButton(fo, _("Tabs Color"), wxColour(255, 128, 64));
        fontBox->Add(m_tabsColorButton, 1, wxALL, 5);
        m_panelsColorButton = MakeButton(fo, _("Panels Color"), wxColour(255, 128, 64));
        fontBox->Add(m_panelsColorButton, 1, wxALL, 5);
        pageSizer->Add(fontBox, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Slide-show defaults.
        defaults->box =
            new SectionSizer(new wxStaticBox(p, wxID_ANY, _("Slide Show Defaults")), wxVERTICAL);
        // Added now, before the second row exists. This fixes the section's place on the page; the
        // next part extends the section's own sizer and leaves the page's alone.
        pageSizer->Add(defaults->box, 0, wxEXPAND, 0);
        SectionSizer* const defaultsBox = defaults->box;
        wxWindow* const db = defaultsBox->GetStaticBox();
        auto* videoDefaultsRow = new wxBoxSizer(wxHORIZONTAL);
        m_defaultVideoDurationLabel = MakeLabel(db, _("Default Video Duration"));
        videoDefaultsRow->Add(m_defaultVideoDurationLabel, 0, kBeside, 5);
        // The ranges for hours, minutes and seconds are the same as those of the duration fields
        // on the image page, so a default set here fits there unchanged.
        m_defaultHoursSpin = MakeSpin(db, 0, 24, 0, _("Sets the default hours for the video."));
        videoDefaultsRow->Add(m_defaultHoursSpin, 0, kBeside, 5);
        m_defaultHoursLabel = MakeLabel(db, _("Hours"));
        videoDefaultsRow->Add(m_defaultHoursLabel, 0, kBeside, 5);
        m_defaultMinutesSpin = MakeSpin(db, 0, 60, 0, _("Sets the default minutes for the video"));
        videoDefaultsRow->Add(m_defaultMinutesSpin, 0, kBeside, 5);
        m_defaultMinutesLabel = MakeLabel(db, _("Minutes"));
        videoDefaultsRow->Add(m_defaultMinutesLabel, 0, kBeside, 5);
        m_defaultSecondsSpin = MakeSpin(db, 0, 60, 0, _("Sets the default seconds for the video"));
        videoDefaultsRow->Add(m_defaultSecondsSpin, 0, kBeside, 5);
        m_defaultSecondsLabel = MakeLabel(db, _("Seconds"));
        videoDefaultsRow->Add(m_defaultSecondsLabel, 0, kBeside, 5);
        defaultsBox->Add(videoDefaultsRow, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Needs the preceding part to have run, since that is where the pointer is set. If the two
        // were queued the other way round, this would be null and the next line would go through
        // it.
        SectionSizer* const defaultsBox = defaults->box;
        wxWindow* const db = defaultsBox->GetStaticBox();
        auto* imageDefaultsRow = new wxBoxSizer(wxHORIZONTAL);
        m_defaultImageDurationLabel = MakeLabel(db, _("Default Image Duration"));
        imageDefaultsRow->Add(m_defaultImageDurationLabel, 0, kBeside, 5);
        m_defaultImageDurationSpin = MakeSpin(
            db, 0, 20, 0,
            _("Sets the default duration of an image in the video.  Shorter time equals more images "
              "needed."));
        imageDefaultsRow->Add(m_defaultImageDurationSpin, 0, kBeside, 5);
        const wxString transitionChoices[] = {_("None"), _("Cross Fade")};
        // One major row puts both choices side by side, and index 0, "None", is selected at the
        // start.
        m_transitionModeRadio =
            new wxRadioBox(db, wxID_ANY, _("Tranistion Mode"), wxDefaultPosition, wxDefaultSize,
                           WXSIZEOF(transitionChoices), transitionChoices, 1, wxRA_SPECIFY_ROWS);
        m_transitionModeRadio->SetSelection(0);
        imageDefaultsRow->Add(m_transitionModeRadio, 0, kBeside, 5);
        m_transitionDurationLabel = MakeLabel(db, _("Transition Duration (sec):"));
        m_transitionDurationLabel->SetToolTip(
            _("Default duration of a transition.  Combine this with the image display duration to get "
              "the total time.  A transition is appllied before and after each image."));
        imageDefaultsRow->Add(m_transitionDurationLabel, 0, kBeside, 5);
        m_transitionDurationSpin = new wxSpinCtrlDouble(db, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                                        wxDefaultSize, wxSP_ARROW_KEYS, 0.5, 4, 2, 0.5);
        m_transitionDurationSpin->SetDigits(0);
        imageDefaultsRow->Add(m_transitionDurationSpin, 0, kBeside, 5);
        defaultsBox->Add(imageDefaultsRow, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Trivia library.
        auto* triviaBox = new SectionSizer(new wxStaticBox(p, wxID_ANY, _("Triva Library")),
                                               wxVERTICAL);
        wxWindow* const tb = triviaBox->GetStaticBox();
        auto* triviaRow = new wxBoxSizer(wxHORIZONTAL);
        m_generateTriviaLibraryButton = MakeButton(
            tb, _("Generate Trivia Library"), wxColour(255, 128, 255),
            _("Generates a black background with white text read from a text file you provide with "
              "triva information.  Great for quick and easy slide shows. (Don't forget to update the "
              "image database!!)"));
        triviaRow->Add(m_generateTriviaLibraryButton, 0, kBeside, 5);
        m_triviaFolderLabel = MakeLabel(tb, _("Trivia Folder"));
        triviaRow->Add(m_triviaFolderLabel, 0, kBeside, 5);
        m_triviaFolderPicker = MakeDirPicker(tb, _("Set a folder to generate the trivia library in."));
        // The folder's path field takes the width the row has to spare.
        triviaRow->Add(m_triviaFolderPicker, 1, kBeside, 5);
        m_triviaBgPercentLabel = MakeLabel(tb, _("Percentage Back Ground Count:%"));
        m_triviaBgPercentLabel->SetToolTip(
            _("Enter the percentage of the total for in-between blank backgrounds up to a max 50% The "
              "more backgrounds, the better chance of one being selected for the slide show."));
        triviaRow->Add(m_triviaBgPercentLabel, 0, kBeside, 5);
        // The lower end is 1, so 0 cannot be entered, and the upper end matches the 50% named in
        // the tooltips. kTriviaBgPercentFirstValue must stay between the two, or the field could
        // not start with it.
        m_triviaBgPercentSpin = MakeSpin(
            tb, 1, 50, kTriviaBgPercentFirstValue,
            _("This will generate a percentage of empty black background images up to 50% of the "
              "total images generated. It is used to give some space between when a text image is "
              "shown in your video.\n"));
        triviaRow->Add(m_triviaBgPercentSpin, 0, kBeside, 5);
        triviaBox->Add(triviaRow, 0, wxEXPAND, 0);
        pageSizer->Add(triviaBox, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Other settings.
        auto* otherBox = new SectionSizer(new wxStaticBox(p, wxID_ANY, _("Other Settings")),
                                              wxVERTICAL);
        wxWindow* const ob = otherBox->GetStaticBox();
        auto* otherRow = new wxBoxSizer(wxHORIZONTAL);
        m_showSplashScreenCheck = new wxCheckBox(ob, wxID_ANY, _("Show Splash Screen"),
                                                 wxDefaultPosition, wxDefaultSize, 0);
        // The box starts ticked. This is only the state the control is built with, and code that
        // fills the page from stored settings has to run after this part.
        m_showSplashScreenCheck->SetValue(true);
        otherRow->Add(m_showSplashScreenCheck, 0, kBeside, 5);
        auto* databasesSizer = new wxBoxSizer(wxHORIZONTAL);
        m_removeAllDatabasesButton = MakeButton(
            ob, _("Remove All Image Libraries Databases"), wxColour(255, 53, 53),
            _("This will delete and remove all the image databases from the app."));
        databasesSizer->Add(m_removeAllDatabasesButton, 0, wxALL, 5);
        m_resetAllDatabasesButton = MakeButton(
            ob, _("Delete all Image Library Databases"), wxColour(255, 53, 53),
            _("The will delete all the image databases, but, does not remove them.  If you click this, "
              "then you would then re-scan them."));
        databasesSizer->Add(m_resetAllDatabasesButton, 0, wxALL, 5);
        // This group and the log group have a share of 1 each, so they split the width beside the
        // check box evenly. The wider of them sets the minimum for both: 500 pixels here and 120
        // there would ask for 2 times 500, not 620.
        otherRow->Add(databasesSizer, 1, wxEXPAND, 0);
        auto* logSizer = new wxBoxSizer(wxHORIZONTAL);
        m_viewAppLogButton =
            MakeButton(ob, _("View App Log"), wxColour(255, 128, 128),
                       _("View the system log.  Any app errors will be shown here."));
        logSizer->Add(m_viewAppLogButton, 0, wxALL, 5);
        AddStretch(logSizer);
        otherRow->Add(logSizer, 1, wxEXPAND, 0);
        otherBox->Add(otherRow, 0, wxEXPAND, 0);
        pageSizer->Add(otherBox, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // EDL options and Save Settings.
        auto* edlRow = new wxBoxSizer(wxHORIZONTAL);
        m_exportEdlCheck =
            new wxCheckBox(p, wxID_ANY, _("Export EDL"), wxDefaultPosition, wxDefaultSize, 0);
        m_exportEdlCheck->SetValue(true);
        m_exportEdlCheck->SetToolTip(
            _("Enable this to generate an EDL (Edit List) file.  This will place markers at the "
              "beginning of each audio file with the artist and song title.  It will also enable "
              "chapter markers in your video."));
        edlRow->Add(m_exportEdlCheck, 0, kBeside, 5);
        m_markerColorLabel = MakeLabel(p, _("Marker Color"));
        edlRow->Add(m_markerColorLabel, 0, kBeside, 5);
        wxArrayString markerColorChoices;
        // The entries come from the same header as the EDL writer, in their order and unsorted, so
        // an index in the control is also the position in that list. The names are std::string,
        // and FromUTF8 converts them independently of the system's locale.
        for (const std::string& colour : MarkerColorChoices())
            markerColorChoices.Add(wxString::FromUTF8(colour));
        m_markerColorChoice =
            new wxChoice(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, markerColorChoices, 0);
        // Selects the first colour, so the control does not start without a choice. That relies on
        // MarkerColorChoices returning at least one name.
        m_markerColorChoice->SetSelection(0);
        edlRow->Add(m_markerColorChoice, 0, kBeside, 5);
        auto* saveOuter = new wxBoxSizer(wxHORIZONTAL);
        auto* saveInner = new wxBoxSizer(wxVERTICAL);
        m_saveSettingsButton = MakeButton(p, _("Save Settings"), wxColour(0, 255, 0));
        saveInner->Add(m_saveSettingsButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
        // The outer sizer takes the width left beside the marker controls and passes it to the
        // inner one, which centres the button in it. The button thus stands in the middle of the
        // remaining room, not of the whole page.
        saveOuter->Add(saveInner, 1, wxEXPAND, 0);
        edlRow->Add(saveOuter, 1, wxEXPAND, 0);
        pageSizer->Add(edlRow, 0, wxEXPAND, 0);

    });
    parts.push_back([=] {
        // Follows the same order as the end of the audio page: size the body through its page,
        // place the rows, fit the page, and connect events only when every control exists. The
        // finishing parts of the hooks come after this one, so they find both pages laid out.
        m_settingsPanel->Layout();
        m_settingsPageBody->Layout();
        m_settingsPanel->GetSizer()->Fit(m_settingsPanel);
        ConnectSettingsPageEvents();
        ConnectPage(ViewPage::Settings);
    });
}

// One connection per handler row, in declaration order, each through the window's route
// table; a page's controls are connected when the page is built.
void BaseFrame::ConnectImagePageEvents()
{
    // Close requests go to the frame itself, hence this as the source. The other routes here name
    // the control that sends the event.
    PICTAVO_ROUTE(this, wxEVT_CLOSE_WINDOW, BaseFrame::OnClose);
    PICTAVO_ROUTE(m_notebook, wxEVT_NOTEBOOK_PAGE_CHANGED, BaseFrame::OnNotebookPageChanged);
    PICTAVO_ROUTE(m_pauseScanButton, wxEVT_BUTTON, BaseFrame::OnPauseScanClick);
    // A double click is a mouse event, and those do not travel up to the parent window as button
    // clicks do. The route therefore has to be on the button itself; on the panel or the frame it
    // would not see double clicks made on the button.
    PICTAVO_ROUTE(m_calculateImagesFromDurationButton, wxEVT_LEFT_DCLICK,
                  BaseFrame::OnCalculateImagesFromDurationDClick);
    PICTAVO_ROUTE(m_calculateDurationFromImagesButton, wxEVT_LEFT_DCLICK,
                  BaseFrame::OnCalculateDurationFromImagesDClick);
}

void BaseFrame::ConnectAudioPageEvents()
{
}

void BaseFrame::ConnectSettingsPageEvents()
{
}
