#include "platform/PageContent.h"

#include <wx/notebook.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <utility>
#include <vector>

namespace platform {

namespace {

struct PageContent {
    int page;
    wxWeakRef<wxWindow> content;
    std::function<void()> shown;
};

/// What one notebook keeps: owned by its GTK widget, which frees it when it goes.
struct BookContents {
    std::vector<PageContent> pages;
};

constexpr const char* kContentsKey = "pictavo-page-contents";

struct ShownCall {
    wxWeakRef<wxWindow> content;
    std::function<void()> shown;
    gulong handler = 0;
};

/// GTK gives a widget it shows again its size once it has styled it: from then on it
/// measures as shown. The call waits for the window's loop, since it may place windows.
void OnAllocatedAfterShow(GtkWidget* widget, GdkRectangle*, gpointer data)
{
    const ShownCall call = *static_cast<ShownCall*>(data);
    g_signal_handler_disconnect(widget, call.handler); // frees data
    if (wxWindow* content = call.content)
        content->CallAfter([alive = call.content, shown = call.shown] {
            if (alive) shown();
        });
}

void FreeShownCall(gpointer data, GClosure*)
{
    delete static_cast<ShownCall*>(data);
}

void WhenStyledAndPlaced(wxWindow* content, const std::function<void()>& shown)
{
    if (!shown) return;
    auto* call = new ShownCall{content, shown};
    call->handler =
        g_signal_connect_data(content->m_widget, "size-allocate", G_CALLBACK(OnAllocatedAfterShow), call,
                              FreeShownCall, GConnectFlags(0));
}

/// Shows the content of shownPage to the toolkit, unless the program hid it.
void ShowPage(BookContents& contents, int shownPage)
{
    for (const PageContent& entry : contents.pages) {
        wxWindow* const content = entry.content;
        if (!content || !content->m_widget || entry.page != shownPage || !content->IsShown()) continue;
        if (gtk_widget_get_visible(content->m_widget)) continue;
        gtk_widget_show(content->m_widget);
        WhenStyledAndPlaced(content, entry.shown);
    }
}

/// Hides the content of every page but shownPage from the toolkit.
void HideOtherPages(BookContents& contents, int shownPage)
{
    for (const PageContent& entry : contents.pages) {
        wxWindow* const content = entry.content;
        if (content && content->m_widget && entry.page != shownPage) gtk_widget_hide(content->m_widget);
    }
}

/// Before the notebook switches: the page is whole when it is first drawn, and the notebook
/// can move the focus into it.
void OnSwitchPage(GtkNotebook*, GtkWidget*, guint page, gpointer data)
{
    ShowPage(*static_cast<BookContents*>(data), static_cast<int>(page));
}

/// After it has switched: the page left goes only once the notebook has moved the focus out
/// of it (a focused widget that is hidden takes the window's focus with it).
void OnSwitchedPage(GtkNotebook*, GtkWidget*, guint page, gpointer data)
{
    HideOtherPages(*static_cast<BookContents*>(data), static_cast<int>(page));
}

void FreeContents(gpointer data)
{
    delete static_cast<BookContents*>(data);
}

} // namespace

void KeepContentToItsPage(wxNotebook* book, int page, wxWindow* content, std::function<void()> shown)
{
    if (!book || !content || !book->m_widget || !content->m_widget) return;
    GObject* const notebook = G_OBJECT(book->m_widget);
    auto* contents = static_cast<BookContents*>(g_object_get_data(notebook, kContentsKey));
    if (!contents) {
        contents = new BookContents;
        g_object_set_data_full(notebook, kContentsKey, contents, FreeContents);
        g_signal_connect(notebook, "switch-page", G_CALLBACK(OnSwitchPage), contents);
        g_signal_connect_after(notebook, "switch-page", G_CALLBACK(OnSwitchedPage), contents);
    }
    contents->pages.push_back({page, content, std::move(shown)});
    ShowPage(*contents, book->GetSelection());
    HideOtherPages(*contents, book->GetSelection());
}

} // namespace platform
