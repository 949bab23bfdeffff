#pragma once
// Keeps a failure of the data layer or the file system inside the handler it happened
// in: the handler's name and the reason go to app.log, and the user sees a box.
#include "core/LoggerUtils.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

#include <exception>
#include <string>

/// A handler's failure told in one box ("Unexpected error: ...") and logged under its name.
inline void ReportHandlerError(wxWindow* parent, const char* handler, const std::exception& e)
{
    LoggerUtils::LogError(std::string(handler) + ": " + e.what());
    wxMessageBox(wxString::FromUTF8(std::string("Unexpected error: ") + e.what()), "Error",
                 wxOK | wxICON_ERROR, parent);
}

template <typename Body>
void RunGuardedHandler(wxWindow* parent, const char* handler, Body&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string(handler) + ": " + e.what());
        wxMessageBox(wxString::FromUTF8(std::string("An unexpected error occurred:\n") + e.what()),
                     _("Error"), wxOK | wxICON_ERROR, parent);
    } catch (...) {
        LoggerUtils::LogError(std::string(handler) + ": unknown error");
        wxMessageBox(_("An unexpected error occurred."), _("Error"), wxOK | wxICON_ERROR, parent);
    }
}
