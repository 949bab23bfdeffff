#pragma once
#include <string>

/// The per-user folder (<config>/Pictavo), created when missing without reporting.
std::string GetAppDataFolder();
/// The per-user folder, made to exist through CheckAndCreateFolder.
std::string GetAppDataPath();
/// Makes a folder exist with all its parents; failures go to app.log only.
void CheckAndCreateFolder(const std::string& path);
