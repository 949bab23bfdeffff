#include "app/Startup.h"

#include "app/Resources.h"
#include "core/AppFolders.h"
#include "core/Defaults.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "platform/PlatformPaths.h"
#include "platform/SingleInstance.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

bool ReadSplashScreenSetting(const std::string& path, bool& value)
{
    try {
        std::error_code ec;
        if (!fs::exists(fs::u8path(path), ec)) return false;
        std::ifstream in(fs::u8path(path));
        if (!in) return false;
        const nlohmann::json root = nlohmann::json::parse(in);
        if (!root.is_object()) return false;
        auto it = root.find("showSplashScreen");
        if (it == root.end() || !it->is_boolean()) return false;
        value = it->get<bool>();
        return true;
    } catch (...) {
        return false;
    }
}

void LoadSplashScreenSetting()
{
    // The per-user folder is not created just to peek at one key.
    ReadSplashScreenSetting(platform::UserConfigDir() + "/Pictavo/settings.json", showSplashScreen);
}

wxBitmap LoadSplashBitmap()
{
    const EmbeddedResource* r = FindEmbeddedResource("mysplash_png");
    if (!r || !r->data || r->size == 0) return wxBitmap();
    wxMemoryInputStream in(r->data, r->size);
    wxImage image(in, wxBITMAP_TYPE_ANY);
    if (!image.IsOk()) return wxBitmap();
    return wxBitmap(image);
}

std::string GetDocumentsSubfolder(const wxString& sub)
{
    const std::string base = platform::DocumentsDir() + "/" + defaults::kDocumentsRootName;
    std::error_code ec;
    fs::create_directories(fs::u8path(base), ec);
    if (sub.empty()) return base;
    const std::string path = base + "/" + sub.utf8_string();
    fs::create_directories(fs::u8path(path), ec);
    return path;
}

bool CheckSingleInstance(const platform::SingleInstanceGuard& guard)
{
    if (guard.state() != platform::SingleInstanceGuard::State::AlreadyRunning) return true;
    std::fprintf(stderr, "%s\n", kAlreadyRunningMessage);
    std::fflush(stderr);
    wxMessageBox(wxString::FromUTF8(kAlreadyRunningMessage), "Pictavo", wxOK | wxICON_INFORMATION | wxCENTRE,
                 nullptr);
    return false;
}

void InstallToolkitLogEcho()
{
    LoggerUtils::SetEchoSink([](const std::string& line) { wxLogMessage("%s", wxString::FromUTF8(line)); });
}
