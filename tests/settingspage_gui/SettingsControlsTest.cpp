// The Settings page's controls as the user works them: each value is set in its control and
// its change event delivered through the window's own event table; the setting changes in
// the session and in settings.json at once. A damaged settings.json is named once when the
// window opens and a close keeps every key the user set.
#include "core/SettingsJson.h"
#include "frame/PictavoBaseFrame.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ExpectMessageBox;
using pictavo_test::SeenMessageBox;

namespace {

// Works the controls of a real main window by setting a value and then sending the matching change
// event by hand. The helpers build the event and Deliver gives it the control's identity, so the
// window's handlers find it as they would a user's. The tests then compare the session's settings,
// the file on disk and the status bar. Message boxes are answered by expectations set up
// beforehand, since a modal box would otherwise wait for a user.
void Deliver(wxWindow* control, wxEvent& event)
{
    event.SetEventObject(control);
    event.SetId(control->GetId());
    control->GetEventHandler()->ProcessEvent(event);
}

// Setting the value from code sends no change event, so one is built here. It carries the value
// read back from the control, which may have been limited to the control's range.
void Spin(wxSpinCtrl* spin, int value)
{
    spin->SetValue(value);
    wxSpinEvent changed(wxEVT_SPINCTRL);
    changed.SetPosition(spin->GetValue());
    Deliver(spin, changed);
}

void SpinDouble(wxSpinCtrlDouble* spin, double value)
{
    spin->SetValue(value);
    wxSpinDoubleEvent changed(wxEVT_SPINCTRLDOUBLE, spin->GetId(), spin->GetValue());
    Deliver(spin, changed);
}

// The event's int is what IsChecked reads, so it must agree with the state just set in the box.
void Tick(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent changed(wxEVT_CHECKBOX);
    changed.SetInt(on ? 1 : 0);
    Deliver(box, changed);
}

void Pick(wxRadioBox* radio, int item)
{
    radio->SetSelection(item);
    wxCommandEvent changed(wxEVT_RADIOBOX);
    changed.SetInt(item);
    Deliver(radio, changed);
}

// Carries both the index and the text of the item. The item has to exist in the list, or the index
// would still be that of the earlier selection.
void Choose(wxChoice* choice, const wxString& item)
{
    choice->SetStringSelection(item);
    wxCommandEvent changed(wxEVT_CHOICE);
    changed.SetInt(choice->GetSelection());
    changed.SetString(item);
    Deliver(choice, changed);
}

// Sends the picker's event without opening the folder dialog; the path is converted from UTF-8
// explicitly.
void Browse(wxDirPickerCtrl* picker, const std::string& folder)
{
    picker->SetPath(wxString::FromUTF8(folder));
    wxFileDirPickerEvent changed(wxEVT_DIRPICKER_CHANGED, picker, picker->GetId(),
                                 wxString::FromUTF8(folder));
    Deliver(picker, changed);
}

// Sends the event that marks the end of a slider movement. The position is a whole number, and 30
// is stored as a volume of 0.3.
void Slide(wxSlider* slider, int position)
{
    slider->SetValue(position);
    wxScrollEvent released(wxEVT_SCROLL_CHANGED, slider->GetId(), position);
    Deliver(slider, released);
}

class SettingsControlsTest : public pictavo_test::MainWindowFolders {
protected:
    PictavoBaseFrame* frame = nullptr;

    void TearDown() override
    {
        // The pointer is null when the test opened no window or has already seen it destroyed;
        // disposing of it twice must be avoided.
        if (frame) pictavo_test::DisposeWindow(frame);
    }

    static json SettingsFile()
    {
        return json::parse(pictavo_test::ReadFile(pictavo_test::MainSettingsPath()));
    }
    // Converts the live settings to the same document form as the file, so memory and disk can be
    // compared key by key or as a whole.
    json Model() const { return settingsjson::SettingsDocumentOf(frame->Parts().Prefs()); }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
};

TEST_F(SettingsControlsTest, EachControlWritesTheSessionAndTheFileThroughItsOwnEvent)
{
    frame = pictavo_test::OpenMainWindow();
    const std::string picked = docs.file("picked");
    fs::create_directories(picked);
    struct Case {
        const char* key;
        // Takes the frame as an argument. The row that browses also refers to the local folder
        // name, which outlives the loop.
        std::function<void(PictavoBaseFrame*)> user;
        json stored;
        // Null where the row makes no claim about the status bar.
        const char* status;
    };
    // Mode 0 precedes mode 1 so that the second row has transitions to switch back on. Its
    // "eff=0.50s" also needs the duration row to come later.
    const Case cases[] = {
        {"defaultVideoDurationHours", [](PictavoBaseFrame* f) { Spin(f->m_defaultHoursSpin, 2); }, 2,
         "Default video duration hours updated to: 2"},
        {"defaultVideoDurationMinutes", [](PictavoBaseFrame* f) { Spin(f->m_defaultMinutesSpin, 45); }, 45,
         "Default video duration minutes updated to: 45"},
        {"defaultVideoDurationSeconds", [](PictavoBaseFrame* f) { Spin(f->m_defaultSecondsSpin, 30); }, 30,
         "Default video duration seconds updated to: 30"},
        {"defaultImageDuration", [](PictavoBaseFrame* f) { Spin(f->m_defaultImageDurationSpin, 7); }, 7,
         "Default image duration updated to: 7"},
        {"transitionMode", [](PictavoBaseFrame* f) { Pick(f->m_transitionModeRadio, 0); }, 0,
         "Transition mode updated to: 0 (OFF, eff=0.00s)"},
        {"useTransitions", [](PictavoBaseFrame* f) { Pick(f->m_transitionModeRadio, 1); }, true,
         "Transition mode updated to: 1 (ON, eff=0.50s)"},
        {"transitionDurationSecondsSetting",
         [](PictavoBaseFrame* f) { SpinDouble(f->m_transitionDurationSpin, 1.5); }, 1.5, nullptr},
        {"triviaBgPercent", [](PictavoBaseFrame* f) { Spin(f->m_triviaBgPercentSpin, 12); }, 12,
         "Blank BG count: 12"},
        {"showSplashScreen", [](PictavoBaseFrame* f) { Tick(f->m_showSplashScreenCheck, false); }, false,
         "Splash screen disabled."},
        {"exportEDL", [](PictavoBaseFrame* f) { Tick(f->m_exportEdlCheck, false); }, false,
         "EDL export: OFF"},
        {"edlMarkerColor", [](PictavoBaseFrame* f) { Choose(f->m_markerColorChoice, "Red"); }, "Red",
         "EDL marker color: ResolveColorRed"},
        {"useUniqueSongs", [](PictavoBaseFrame* f) { Tick(f->m_uniqueSongsCheck, true); }, true,
         "Unique Songs mode enabled."},
        {"imageDestinationFolder", [&](PictavoBaseFrame* f) { Browse(f->m_imageWorkFolderPicker, picked); },
         picked, nullptr},
        {"audioVolume", [](PictavoBaseFrame* f) { Slide(f->m_volumeSlider, 30); }, 0.3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A planted text, so a status left over from the row before cannot pass for this one's.
        frame->SetStatusText("before", 0);
        c.user(frame);
        EXPECT_EQ(Model()[c.key], c.stored);
        EXPECT_EQ(SettingsFile()[c.key], c.stored);
        if (c.status) {
            EXPECT_EQ(Status(), c.status);
        }
    }
    // The file holds the session's values, nothing else.
    EXPECT_EQ(SettingsFile(), Model());

    SeenMessageBox saved;
    wxCommandEvent click(wxEVT_BUTTON);
    wxTEST_DIALOG(Deliver(frame->m_saveSettingsButton, click), ExpectMessageBox(&saved));
    EXPECT_EQ(saved.message, "Settings saved successfully!");
    EXPECT_EQ(saved.caption, "Settings");
}

TEST_F(SettingsControlsTest, ADamagedKeyIsNamedOnceAndACloseKeepsEveryOtherKey)
{
    // The user's settings, with one value of the wrong type written by hand.
    Settings users = pictavo_test::SettingsIn(docs);
    users.exportEDL = false;
    users.edlMarkerColor = "Red";
    users.triviaBgPercent = 10;
    users.useUniqueSongs = true;
    // The document comes from complete settings, so the key damaged below is the only difference
    // from a good file.
    json damaged = settingsjson::SettingsDocumentOf(users);
    // Text in place of a number. It looks like a 12, yet it must be reported and not converted.
    damaged["fontSize"] = "12";
    // Kept to compare the set-aside copy character by character at the end.
    const std::string text = damaged.dump(4);
    pictavo_test::WriteFile(pictavo_test::MainSettingsPath(), text);

    SeenMessageBox named;
    wxTEST_DIALOG(frame = pictavo_test::OpenMainWindow(), ExpectMessageBox(&named));
    EXPECT_NE(named.message.find("  - fontSize (wrong type)\n"), std::string::npos) << named.message;
    EXPECT_TRUE(named.style & wxICON_WARNING);
    // The good keys of a damaged file still reach the controls; one bad value does not discard the
    // rest.
    EXPECT_EQ(frame->m_triviaBgPercentSpin->GetValue(), 10);

    // A closed window is deleted later, from the event loop. The weak reference turns null at that
    // moment, which is what the pumping below waits for.
    wxWeakRef<PictavoBaseFrame> ref(frame);
    frame->Close();
    ASSERT_TRUE(pictavo_test::PumpUntil([&] { return !ref; }));
    // The window is gone, so TearDown must not touch it.
    frame = nullptr;

    const json after = SettingsFile();
    // The fallback size is written on close, not the 12 from the damaged text.
    EXPECT_EQ(after["fontSize"], 10);
    json others = after;
    json expected = settingsjson::SettingsDocumentOf(users);
    // Erased on both sides, so the comparison covers every other key, including ones that the test
    // did not set.
    others.erase("fontSize");
    expected.erase("fontSize");
    EXPECT_EQ(others, expected);
    // The damaged file survives unchanged under a second name, so the user's hand-written text is
    // not lost.
    EXPECT_EQ(pictavo_test::ReadFile(pictavo_test::MainSettingsPath() + ".corrupt"), text);
}

} // namespace
