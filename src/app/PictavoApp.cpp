#include "app/PictavoApp.h"

#include "app/Startup.h"
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "platform/AppIcon.h"
#include "platform/SingleInstance.h"
#include "platform/ToolkitStart.h"

#include <wx/image.h>
#include <wx/splash.h>

PictavoApp::PictavoApp() = default;
PictavoApp::~PictavoApp() = default;

bool PictavoApp::OnInit()
{
    // The base class's OnInit is deliberately not called: the program takes no
    // command-line options.
    platform::EndToolkitStart();
    m_instanceGuard = std::make_unique<platform::SingleInstanceGuard>();
    if (!CheckSingleInstance(*m_instanceGuard)) return false;

    wxInitAllImageHandlers();
    if (SplashScreenWanted()) {
        const wxBitmap splash = LoadSplashBitmap();
        if (splash.IsOk()) {
            // Destroys itself when its time is up (or when clicked).
            new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 2500, nullptr, wxID_ANY,
                               wxDefaultPosition, wxDefaultSize,
                               wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
        }
    }

    // The documents folders the settings fall back to, made to exist before anything uses them.
    const Settings start = DocumentsStartSettings();
    for (const char* sub : {"image", "audio", "export", "database"}) GetDocumentsSubfolder(sub);

    PictavoBaseFrame* frame = nullptr;
    try {
        CheckAndCreateFolder(DocumentsPictavoFolder());
        for (const std::string* folder :
             {&start.imageDestinationFolder, &start.audioSourceFolder, &start.audioDestinationFolder,
              &start.exportFolder, &start.databaseFolder})
            CheckAndCreateFolder(*folder);

        const std::string userFolder = GetAppDataFolder();
        CheckAndCreateFolder(userFolder);
        CheckAndCreateFolder(userFolder + "/logs");
        LoggerUtils::Init(userFolder + "/logs");

        // A registry an older version kept in the database folder moves to the per-user folder.
        EnsureAndMigrateDatabaseMap(start.databaseFolder);

        frame = new PictavoBaseFrame(nullptr);
        SetTopWindow(frame);
        const wxIconBundle icons = platform::LoadAppIconBundle(platform::kAppIconId);
        if (!icons.IsEmpty()) frame->SetIcons(icons);

        // The window read settings.json and applied it while it was built; reading it again
        // here would apply every font and colour a second time and lay out every page again.
        frame->Parts().Image().RecordDatabaseFolder(frame->Parts().Prefs().databaseFolder);

        if (FolderHasFilesWithExtension(frame->Parts().Prefs().databaseFolder, ".db")) {
            frame->Parts().Image().InitializeDatabaseSelection();
            frame->RefreshPageFromSettings();
            frame->Parts().Image().ActivateSelectedDatabase();
        } else {
            try {
                frame->Parts().Image().UseDefaultLibrary();
                LoggerUtils::LogInfo("Default database created and set as active.");
            } catch (const std::exception& e) {
                LoggerUtils::LogError(std::string("Failed to create default database: ") + e.what());
                wxMessageBox("Failed to create default database.", "Error", wxOK | wxICON_ERROR, nullptr);
                frame->Destroy();
                return false;
            }
        }

        frame->Parts().Image().ShowSelectedLibraryOnStartup();
        frame->Show(true);
        return true;
    } catch (const std::exception& e) {
        wxMessageBox(wxString::Format("Unhandled exception: %s", wxString::FromUTF8(e.what())), "Error",
                     wxOK | wxICON_ERROR, nullptr);
        if (frame) frame->Destroy();
        return false;
    }
}
