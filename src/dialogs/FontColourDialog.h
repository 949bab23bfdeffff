#pragma once
// The dialog that edits one font and one or two colours with a live preview, and
// the two launchers that seed it from settings and store what the user changed.
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/fontpicker.h>
#include <wx/stattext.h>

#include <string>

/// A colour setting as a colour: an empty or unreadable text gives an invalid colour.
wxColour ColourFromSetting(const std::string& text);
/// The stored text of a colour: "#RRGGBB".
std::string ColourSettingText(const wxColour& colour);
/// The font of a face and size pair; a face that is not installed is drawn with a close
/// installed face (the setting itself keeps its name). Invalid when the pair is not set.
wxFont FontFromSetting(const std::string& face, int size);

/// Edits one font, a text colour and optionally a background colour, with a preview.
class FontColourDialog : public wxDialog {
public:
    FontColourDialog(wxWindow* parent, const wxString& title, const wxFont& font, const wxColour& textColour,
                     bool withBackground, const wxColour& backgroundColour);
    ~FontColourDialog() override;

    wxFontPickerCtrl* GetFontPicker() const { return fontPicker_; }
    wxColourPickerCtrl* GetTextPicker() const { return textPicker_; }
    /// Null when the dialog was built without a background.
    wxColourPickerCtrl* GetBackgroundPicker() const { return backgroundPicker_; }
    wxStaticText* GetPreview() const { return preview_; }

    /// Shows the pickers' current font and colours on the preview text.
    void UpdatePreview(wxCommandEvent& event);

private:
    wxFontPickerCtrl* fontPicker_ = nullptr;
    wxColourPickerCtrl* textPicker_ = nullptr;
    wxColourPickerCtrl* backgroundPicker_ = nullptr;
    wxStaticText* preview_ = nullptr;
};

/// Edits a font and a text colour seeded from the settings (or the defaults); true when
/// anything was stored.
bool EditLabelFontAndColor(wxWindow* parent, const wxString& title, std::string& face, int& size,
                           std::string& colour, const std::string& defaultFace, int defaultSize,
                           const std::string& defaultColour);

/// As EditLabelFontAndColor, with a background colour as well.
bool EditFontAndColors(wxWindow* parent, const wxString& title, std::string& face, int& size,
                       std::string& textColour, std::string& backgroundColour, const std::string& defaultFace,
                       int defaultSize, const std::string& defaultText, const std::string& defaultBackground);
