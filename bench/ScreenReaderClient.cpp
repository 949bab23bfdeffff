// A screen reader for the window benchmarks, started by them in their screen-reader mode
// (bench/ScreenReader.h). It listens on the accessibility bus to what a screen reader
// follows (windows opened or activated, children added and removed, states, texts, names,
// selections, the active row) and, as one does to speak it, reads what each event names:
// the name and role of the object, of the child added or removed, the text that changed and
// the states that did. A window that opens, and a part added to one, is read through as a
// screen reader's review reads it: every object, at most kShownChildren children of each,
// as many rows as a list shows. Reading an object is what makes the toolkit keep it
// accessible and announce its changes from then on. Every read is a question the window's
// thread answers. It counts what it heard and read in the file named by its one argument
// (ReaderCounters), and runs until it is ended.
#include "ReaderCounters.h"

#include <atspi/atspi.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace {

pictavo_bench::ReaderCounters* counters = nullptr;

/// The events a screen reader listens to in order to speak what changes in a window.
const char* const kEvents[] = {
    "window:create",
    "window:activate",
    "object:children-changed",
    "object:state-changed",
    "object:text-changed",
    "object:property-change:accessible-name",
    "object:selection-changed",
    "object:active-descendant-changed",
};

/// Children read of one object in a review: about what a list shows on the screen.
constexpr int kShownChildren = 60;
/// How deep a review goes: deeper than any window of the program nests its controls.
constexpr int kDeepest = 40;

/// Asks the window for what it would speak of object: its name and its role.
void ReadObject(AtspiAccessible* object)
{
    GError* error = nullptr;
    g_free(atspi_accessible_get_name(object, &error));
    g_clear_error(&error);
    atspi_accessible_get_role(object, &error);
    g_clear_error(&error);
    counters->reads += 2;
}

/// Reads object and, below it, what is on the screen: its children, their children, up to
/// kShownChildren children of each.
void Review(AtspiAccessible* object, int depth = 0)
{
    ReadObject(object);
    GError* error = nullptr;
    const gint children = atspi_accessible_get_child_count(object, &error);
    g_clear_error(&error);
    ++counters->reads;
    if (depth >= kDeepest) return;
    for (gint i = 0; i < children && i < kShownChildren; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
        g_clear_error(&error);
        ++counters->reads;
        if (!child) continue;
        Review(child, depth + 1);
        g_object_unref(child);
    }
}

void ReadText(AtspiAccessible* object)
{
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (!text) return;
    GError* error = nullptr;
    const gint length = atspi_text_get_character_count(text, &error);
    g_clear_error(&error);
    g_free(atspi_text_get_text(text, 0, length, &error));
    g_clear_error(&error);
    g_object_unref(text);
    counters->reads += 2;
}

void ReadStates(AtspiAccessible* object)
{
    if (AtspiStateSet* states = atspi_accessible_get_state_set(object)) g_object_unref(states);
    ++counters->reads;
}

void OnEvent(AtspiEvent* event, void*)
{
    ++counters->events;
    const bool added = g_str_has_prefix(event->type, "object:children-changed:add");
    if (event->source) {
        if (g_str_has_prefix(event->type, "window:"))
            Review(event->source);
        else
            ReadObject(event->source);
        if (g_str_has_prefix(event->type, "object:text-changed")) ReadText(event->source);
        if (g_str_has_prefix(event->type, "object:state-changed")) ReadStates(event->source);
    }
    // A child added or removed, or the row that became active, travels with the event.
    if (G_VALUE_HOLDS(&event->any_data, ATSPI_TYPE_ACCESSIBLE))
        if (auto* child = static_cast<AtspiAccessible*>(g_value_get_object(&event->any_data))) {
            if (added)
                Review(child);
            else
                ReadObject(child);
        }
    // The listener is handed a copy of the event to keep or free.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s COUNTER-FILE\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR);
    void* shared = fd < 0 ? MAP_FAILED
                          : mmap(nullptr, sizeof(pictavo_bench::ReaderCounters), PROT_READ | PROT_WRITE,
                                 MAP_SHARED, fd, 0);
    if (shared == MAP_FAILED) {
        std::perror("screen reader: counter file");
        return 2;
    }
    close(fd);
    counters = static_cast<pictavo_bench::ReaderCounters*>(shared);

    atspi_init();
    AtspiEventListener* listener = atspi_event_listener_new(OnEvent, nullptr, nullptr);
    for (const char* type : kEvents) {
        GError* error = nullptr;
        if (!atspi_event_listener_register(listener, type, &error)) {
            std::fprintf(stderr, "screen reader: cannot listen to %s: %s\n", type,
                         error ? error->message : "no accessibility registry");
            g_clear_error(&error);
            counters->state = 2;
            return 1;
        }
    }
    counters->state = 1;
    atspi_event_main();
    return 0;
}
