/*
 * Turns the result of an update check into the caption, text, icon and optional link of one
 * message box, without showing anything itself. DescribeUpdateOutcome takes the cases in a fixed
 * order: no payload, unsigned answer, failure, newer release, up to date. Failures get their
 * wording from UpdateFailureWords, and a link is passed on only after IsOpenableDownloadLink
 * accepts it. No state is kept between calls.
 */
#include "update/UpdateOutcome.h"

#include "core/TextUtil.h"

namespace {

const char* const kUnableText = "Unable to check for updates right now.";

} // namespace

std::string UpdateFailureWords(UpdateFailure failure)
{
    // None and Internal leave the switch and share the last sentence, as would a value outside the
    // enum.
    switch (failure) {
    case UpdateFailure::NoConnection:
        return "No connection to the update server. Check that this computer is online, then try again.";
    case UpdateFailure::InsecureConnection:
        return "The update server could not be reached over a secure connection, so nothing was taken "
               "from it.";
    case UpdateFailure::ServerRefused: return "The update server could not answer just now. Try again later.";
    case UpdateFailure::UnreadableAnswer:
        return "The update server's answer could not be read. Try again later.";
    case UpdateFailure::Unverified:
        return "The update server's answer could not be verified, so it was not used.";
    case UpdateFailure::None:
    case UpdateFailure::Internal: break;
    }
    return "The check could not be run on this computer. \"View App Log\" on the Settings page shows why.";
}

bool IsOpenableDownloadLink(const std::string& link)
{
    static const std::string scheme = "https://";
    // Something must follow the eight characters of the scheme; this also keeps the read of
    // link[scheme.size()] below on a real character.
    if (link.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (AsciiLower(link[i]) != scheme[i]) return false;
    // Read as unsigned, bytes from 0x80 up are not negative and so do not count as control
    // characters.
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7F) return false;
    // A host must follow the scheme: "https:///x" or "https://?" name nothing.
    const char afterScheme = link[scheme.size()];
    return afterScheme != '/' && afterScheme != '?' && afterScheme != '#';
}

UpdateOutcomeMessage DescribeUpdateOutcome(const UpdateCheckPayload* payload,
                                           const std::string& currentVersion)
{
    UpdateOutcomeMessage out;
    out.caption = kUpdateCheckCaption;
    if (!payload) {
        out.text = kUnableText;
        out.icon = UpdateOutcomeIcon::Error;
        return out;
    }
    // Must come before the trusted test: an unsigned answer is ok but not trusted, and would
    // otherwise be shown as a failed check.
    if (payload->ok && payload->unsignedAnswer) {
        // Told what the server claims, but not offered anything to open.
        out.icon = UpdateOutcomeIcon::Warning;
        out.text = "The update server names version " + payload->manifest.version +
                   " (current version: " + currentVersion + "), but its answer could not be verified.\n\n";
        out.text += payload->unverifiedNewerVersion ? "No download link is opened from an unverified answer."
                                                    : "No newer version is named.";
        return out;
    }
    if (!payload->ok || !payload->trusted) {
        out.text = std::string(kUnableText) + "\n\n" + UpdateFailureWords(payload->failure);
        out.icon = UpdateOutcomeIcon::Error;
        return out;
    }
    if (payload->updateAvailable) {
        out.caption = kUpdateAvailableCaption;
        out.text = "A newer version is available.\n\nCurrent version: " + currentVersion +
                   "\nLatest version: " + payload->manifest.version +
                   "\n\nWould you like to download the latest version now?";
        out.icon = UpdateOutcomeIcon::Information;
        out.askToOpenLink = true;
        // The question is asked even when the link is refused; link then stays empty.
        if (IsOpenableDownloadLink(payload->manifest.url)) out.link = payload->manifest.url;
        return out;
    }
    out.text = "You already have the latest version.";
    out.icon = UpdateOutcomeIcon::Information;
    return out;
}
