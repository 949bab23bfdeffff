#pragma once
#include "update/UpdateTypes.h"

#include <string>

/// Which icon the box of an update outcome shows.
enum class UpdateOutcomeIcon { Information, Warning, Error };

/// What the user is told when an update check ends: one message box, and for a
/// trusted newer release a Yes/No question whose Yes opens `link`.
struct UpdateOutcomeMessage {
    std::string caption;
    std::string text;
    UpdateOutcomeIcon icon = UpdateOutcomeIcon::Information;
    bool askToOpenLink = false; ///< Yes/No question instead of a plain OK box
    std::string link;           ///< the link Yes opens: a checked https: link, or "" (Yes then fails)
};

/// Caption of the update check's own boxes.
inline constexpr const char* kUpdateCheckCaption = "Check for Update";
/// Caption of the question about a newer release and of its follow-up failure box.
inline constexpr const char* kUpdateAvailableCaption = "Update Available";
/// Shown (error icon, caption "Update Available") when Yes cannot open the link.
inline constexpr const char* kFailedToOpenDownloadLinkText = "Failed to open the download link.";

/// True for a link that may be handed to the browser: an https: URL with a host and
/// no white space or control characters.
bool IsOpenableDownloadLink(const std::string& link);

/// What a failed check says to the user, in plain words ("No connection to the update
/// server." ...); the technical reason goes to the application log instead.
std::string UpdateFailureWords(UpdateFailure failure);

/// The box for a finished check. payload is null when the completion carried none.
UpdateOutcomeMessage DescribeUpdateOutcome(const UpdateCheckPayload* payload,
                                           const std::string& currentVersion);
