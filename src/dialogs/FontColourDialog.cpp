/*
 * Lets the user edit a font and one or two colours held as plain settings, and writes back what
 * differs. Both launchers enter RunFontDialog, which turns the settings into a starting font and
 * colours, runs FontColourDialog modally and reads its pickers after OK. The dialog itself knows
 * nothing of settings; it copies the pickers' values to the preview. The caller's strings and size
 * stay untouched until OK, and the result says whether there is something to save.
 */
#include "dialogs/FontColourDialog.h"

#include "core/ColourText.h"
#include "core/FontLimits.h"
#include "platform/FontFallback.h"

#include <wx/button.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>

// The numeric form is tried first, so a name is looked up only when the text does not parse. An
// unknown name also gives an invalid colour, so callers must test IsOk before using the result.
wxColour ColourFromSetting(const std::string& text)
{
    if (const auto rgb = ParseColourText(text)) return wxColour(rgb->red, rgb->green, rgb->blue);
    // Colour names ("red", "light grey") as the toolkit knows them.
    if (text.empty() || !wxTheColourDatabase) return wxColour();
    return wxTheColourDatabase->Find(wxString::FromUTF8(text));
}

std::string ColourSettingText(const wxColour& colour)
{
    // Alpha is dropped and validity is not checked here; StoreColour refuses an invalid colour
    // before it calls this.
    return FormatColourText({colour.Red(), colour.Green(), colour.Blue()});
}

wxFont FontFromSetting(const std::string& face, int size)
{
    // A half-set pair counts as not set: a face with size 0 gives an invalid font, just as an
    // empty face does.
    if (face.empty() || size <= 0) return wxFont();
    const wxFont font(wxFontInfo(size).Family(wxFONTFAMILY_DEFAULT).FaceName(wxString::FromUTF8(face)));
    if (!font.IsOk()) return font;
    // One fall-back for every font the program draws with (the trivia slides use it too).
    return platform::ResolveInstalledFont(font);
}

FontColourDialog::FontColourDialog(wxWindow* parent, const wxString& title, const wxFont& font,
                                   const wxColour& textColour, bool withBackground,
                                   const wxColour& backgroundColour)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* fontBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Font"));
    // The pickers are children of the static box, not of the dialog, which is the parentage the
    // toolkit asks for inside a wxStaticBoxSizer.
    fontPicker_ = new wxFontPickerCtrl(fontBox->GetStaticBox(), wxID_ANY, font);
    fontPicker_->SetMaxPointSize(kLargestFontSize);
    fontBox->Add(fontPicker_, 0, wxEXPAND | wxALL, 4);
    top->Add(fontBox, 0, wxEXPAND | wxALL, 6);

    auto* colourBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Colors"));
    wxWindow* colourParent = colourBox->GetStaticBox();
    colourBox->Add(new wxStaticText(colourParent, wxID_ANY, _("Text Color")), 0, wxLEFT | wxRIGHT | wxTOP, 4);
    textPicker_ = new wxColourPickerCtrl(colourParent, wxID_ANY, textColour);
    colourBox->Add(textPicker_, 0, wxEXPAND | wxALL, 4);
    // Without a background the picker pointer stays null, and every later use has to test it.
    if (withBackground) {
        colourBox->Add(new wxStaticText(colourParent, wxID_ANY, _("Background")), 0, wxLEFT | wxRIGHT | wxTOP,
                       4);
        backgroundPicker_ = new wxColourPickerCtrl(colourParent, wxID_ANY,
                                                   backgroundColour.IsOk() ? backgroundColour : *wxWHITE);
        colourBox->Add(backgroundPicker_, 0, wxEXPAND | wxALL, 4);
    }
    top->Add(colourBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    top->Add(new wxStaticText(this, wxID_ANY, _("Preview:")), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    preview_ = new wxStaticText(this, wxID_ANY, _("Sample Text 0123456789"));
    top->Add(preview_, 0, wxEXPAND | wxALL, 6);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);

    // Set before the dialog is fitted, so that the fit allows for the sample in its starting font.
    // Invalid values leave the preview with its normal look.
    if (font.IsOk()) preview_->SetFont(font);
    if (textColour.IsOk()) preview_->SetForegroundColour(textColour);
    if (backgroundPicker_) preview_->SetBackgroundColour(backgroundPicker_->GetColour());

    SetSizerAndFit(top);

    // Both picker events derive from wxCommandEvent, so one handler can serve them all; it reads
    // the pickers rather than the event.
    Bind(wxEVT_FONTPICKER_CHANGED, &FontColourDialog::UpdatePreview, this);
    Bind(wxEVT_COLOURPICKER_CHANGED, &FontColourDialog::UpdatePreview, this);
}

FontColourDialog::~FontColourDialog() = default;

// Rereads all pickers whichever one changed, and skips an invalid value so that the preview keeps
// the last good one. The dialog is not fitted again, so a larger font does not resize it.
void FontColourDialog::UpdatePreview(wxCommandEvent&)
{
    const wxFont font = fontPicker_->GetSelectedFont();
    if (font.IsOk()) preview_->SetFont(font);
    const wxColour text = textPicker_->GetColour();
    if (text.IsOk()) preview_->SetForegroundColour(text);
    if (backgroundPicker_ && backgroundPicker_->GetColour().IsOk())
        preview_->SetBackgroundColour(backgroundPicker_->GetColour());
    preview_->Refresh(true);
}

namespace {

/// The colour a picker starts with: the setting, else the default, else the fall-back.
wxColour InitialColour(const std::string& setting, const std::string& fallbackText, const wxColour& last)
{
    // An unreadable setting is treated like an empty one: both move on to the default text, and
    // then to the fixed colour if that fails too.
    wxColour colour = ColourFromSetting(setting);
    if (!colour.IsOk() && !fallbackText.empty()) colour = ColourFromSetting(fallbackText);
    return colour.IsOk() ? colour : last;
}

/// Stores a picked colour's text when it differs from the setting.
bool StoreColour(const wxColour& picked, std::string& setting)
{
    if (!picked.IsOk()) return false;
    const std::string text = ColourSettingText(picked);
    // The comparison is by text, not by colour. A setting of "red" differs from its "#RRGGBB"
    // form, so a plain OK rewrites it and counts as a change.
    if (text == setting) return false;
    setting = text;
    return true;
}

bool RunFontDialog(wxWindow* parent, const wxString& title, std::string& face, int& size,
                   std::string& textColour, std::string* backgroundColour, const std::string& defaultFace,
                   int defaultSize, const std::string& defaultText, const std::string& defaultBackground)
{
    // The face asked for; the picker may show an installed stand-in for it.
    std::string askedFace = face;
    int askedSize = size;
    // If either half is missing, both are replaced: a face with size 0 opens with the default face
    // and the default size, or with Arial 10 when the defaults are empty and 0.
    if (face.empty() || size <= 0) {
        askedFace = defaultFace.empty() ? std::string("Arial") : defaultFace;
        askedSize = defaultSize < 1 ? 10 : defaultSize;
    }
    const wxFont initialFont = FontFromSetting(askedFace, askedSize);
    // The name after any substitution is kept, so that the face read back from the picker can be
    // recognised as the one the dialog opened with.
    const wxString shownFace = initialFont.IsOk() ? initialFont.GetFaceName() : wxString();

    const wxColour initialText = InitialColour(textColour, defaultText, *wxBLACK);
    wxColour initialBackground;
    if (backgroundColour) initialBackground = InitialColour(*backgroundColour, defaultBackground, *wxWHITE);

    // The pointer alone decides whether a background is offered, so the picker exists exactly when
    // there is a setting to store into.
    FontColourDialog dialog(parent, title, initialFont, initialText, backgroundColour != nullptr,
                            backgroundColour ? initialBackground : wxNullColour);
    // Leaving here on anything but OK comes before the first write, so a cancelled run changes no
    // setting.
    if (dialog.ShowModal() != wxID_OK) return false;

    bool changed = false;
    const wxFont picked = dialog.GetFontPicker()->GetSelectedFont();
    if (picked.IsOk()) {
        std::string pickedFace = picked.GetFaceName().utf8_string();
        // Confirming the stand-in keeps the face that was asked for.
        if (picked.GetFaceName() == shownFace) pickedFace = askedFace;
        // A size the picker let through beyond the largest offered is taken as the largest.
        const int pickedSize = std::min(picked.GetPointSize(), kLargestFontSize);
        // Compared with the stored values, not with the defaults shown: an empty face and size 0
        // that opened as Arial 10 are stored as Arial and 10 by a plain OK.
        if (pickedFace != face || pickedSize != size) {
            face = pickedFace;
            size = pickedSize;
            changed = true;
        }
    }
    if (StoreColour(dialog.GetTextPicker()->GetColour(), textColour)) changed = true;
    if (backgroundColour && dialog.GetBackgroundPicker() &&
        StoreColour(dialog.GetBackgroundPicker()->GetColour(), *backgroundColour))
        changed = true;
    return changed;
}

} // namespace

bool EditLabelFontAndColor(wxWindow* parent, const wxString& title, std::string& face, int& size,
                           std::string& colour, const std::string& defaultFace, int defaultSize,
                           const std::string& defaultColour)
{
    // The null background drops the second picker, so the empty default after it is never read.
    return RunFontDialog(parent, title, face, size, colour, nullptr, defaultFace, defaultSize, defaultColour,
                         "");
}

bool EditFontAndColors(wxWindow* parent, const wxString& title, std::string& face, int& size,
                       std::string& textColour, std::string& backgroundColour, const std::string& defaultFace,
                       int defaultSize, const std::string& defaultText, const std::string& defaultBackground)
{
    return RunFontDialog(parent, title, face, size, textColour, &backgroundColour, defaultFace, defaultSize,
                         defaultText, defaultBackground);
}
