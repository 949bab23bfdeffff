// The trivia image generator's entry point on the Settings page.
#include "frame/shows/ShowsController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/Settings.h"
#include "platform/PlatformPaths.h"
#include "trivia/TriviaFiles.h"
#include "trivia/TriviaWizard.h"

#include <wx/filepicker.h>

// Starts the trivia wizard with a root folder settled from the picker's path, the stored trivia
// folder and the Documents folder; without a picker control the picked path is simply empty.
void ShowsController::OnGenerateTriviaLibraryClick(wxCommandEvent& /*event*/)
{
    wxDirPickerCtrl* folder = view_.m_triviaFolderPicker;
    const std::string picked = folder ? std::string(folder->GetPath().utf8_str()) : std::string();
    LaunchTriviaWizard(&view_,
                       TriviaWizardRootFor(picked, Prefs().triviaBaseFolder, platform::DocumentsDir()),
                       Prefs().triviaBgPercent);
}
