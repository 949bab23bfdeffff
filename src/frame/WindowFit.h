#pragma once
// The main window's size and layout: the status bar's fields, the pages laid out for the
// fonts GTK measured with, and the size the window opens at or keeps.
#include <wx/font.h>
#include <wx/gdicmn.h>

class BaseFrame;
class EventRoutes;
class wxSizeEvent;
class wxWindow;

/// The size the window opens at where its pages need no more (and the screen has it).
inline const wxSize kWindowOpeningSize(1400, 775);

/// Invalidates the cached best size of a window and of every descendant, depth first.
void InvalidateBestSizeRecursive(wxWindow* window);

class WindowFit {
public:
    /// window: the one whose size and pages this keeps; it outlives this.
    explicit WindowFit(BaseFrame& window) : window_(window) {}
    WindowFit(const WindowFit&) = delete;
    WindowFit& operator=(const WindowFit&) = delete;

    /// Binds the window's size changes, which the status bar's fields follow.
    void BindRoutes(EventRoutes& eventRoutes);

    /// Sizes the three status-bar fields from the client width.
    void LayoutStatusBarFields();
    /// Makes the window's minimum the size its pages need with their current fonts
    /// (at most the screen's work area) and grows the window to it where it is
    /// smaller; an opening window gets its opening size or that minimum, whichever
    /// is larger (again within the work area). The pages are laid out for the result.
    void FitToPages(bool opening = false);
    /// The second half of FitToPages, for pages laid out already: the window's minimum from
    /// what they need, and the window grown to it (an opening window to its opening size).
    void GrowToPagesNeed(bool opening);
    /// The full relayout once the window is shown and styled: fitted to its pages with
    /// the toolkit's real measures, every size handler run once.
    void RelayoutShown();
    /// Lays out a page built late for the notebook's size and the fonts GTK measured with.
    void FitLatePage(wxWindow* page);
    /// The window's fonts are about to change: GTK keeps measuring the controls in the font
    /// it last drew them with until the next fit.
    void NoteFontsChanging();

private:
    void OnSize(wxSizeEvent& event);
    /// Lays out the frame and every notebook page, shown or not.
    void LayoutPages();

    BaseFrame& window_;
    /// The font GTK last measured the controls in, kept across a font change of the shown
    /// window until the next fit (GTK takes the new font into its measure only when it draws).
    wxFont gtkMeasuredFont_;
};
