#pragma once
// Once the main window has hidden itself to close, nobody is there to answer a box: a
// worker's completion that arrives while the window waits for its workers (a scan's "complete"
// or "resume saved" box, a line of the toolkit's log) would open a box with no window behind
// it and keep the process alive until someone finds and answers it. While an object of this
// class lives, every modal dialog is answered Cancel without being shown, and what it would
// have said is written to app.log instead.
#include <wx/modalhook.h>

class UnattendedDialogs : public wxModalDialogHook {
public:
    UnattendedDialogs() { Register(); }
    ~UnattendedDialogs() override { Unregister(); }
    UnattendedDialogs(const UnattendedDialogs&) = delete;
    UnattendedDialogs& operator=(const UnattendedDialogs&) = delete;

    /// Dialogs answered so far.
    int Answered() const { return answered_; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    int answered_ = 0;
};
