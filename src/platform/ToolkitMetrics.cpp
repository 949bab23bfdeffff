#include "platform/ToolkitMetrics.h"

#include <wx/window.h>

#include <gtk/gtk.h>

namespace platform {

namespace {

// Which of the widget's own size answers a caller wants.
enum class Measure { NaturalHeight, MinimumWidth };

int AskWidget(wxWindow* window, Measure measure)
{
    if (!window) return 0;
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget || !GTK_IS_WIDGET(widget)) return 0;
    // A size request set on the widget would come back as its preferred size:
    // it is lifted for the question and put back after it.
    int requestWidth = -1;
    int requestHeight = -1;
    gtk_widget_get_size_request(widget, &requestWidth, &requestHeight);
    gtk_widget_set_size_request(widget, -1, -1);
    int minimum = 0;
    int natural = 0;
    if (measure == Measure::NaturalHeight)
        gtk_widget_get_preferred_height(widget, &minimum, &natural);
    else
        gtk_widget_get_preferred_width(widget, &minimum, &natural);
    gtk_widget_set_size_request(widget, requestWidth, requestHeight);
    return measure == Measure::NaturalHeight ? natural : minimum;
}

} // namespace

int NativePreferredHeight(wxWindow* window)
{
    return AskWidget(window, Measure::NaturalHeight);
}

int NativeMinimumWidth(wxWindow* window)
{
    return AskWidget(window, Measure::MinimumWidth);
}

} // namespace platform

namespace platform {

bool SetNativeChooserFolder(wxWindow* pickerButton, const char* folder)
{
    if (!pickerButton || !folder) return false;
    auto* widget = static_cast<GtkWidget*>(pickerButton->GetHandle());
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return false;
    return gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(widget), folder);
}

} // namespace platform
