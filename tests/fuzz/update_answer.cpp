// The update answer comes from the network; anyone on the way can change it. Whatever
// arrives, nothing without a valid signature is trusted.

#include "FuzzSupport.h"

#include "update/UpdateClient.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UpdateHttpExchange exchange;
    exchange.body.assign(reinterpret_cast<const char*>(data), size);
    exchange.status = 200;
    exchange.contentType = "application/json";
    exchange.effectiveUrl = UpdateCheckUrl();
    exchange.sample = UpdateClient::makeResponseSample(exchange.body);

    UpdateCheckPayload payload;
    try {
        payload = UpdateClient::evaluateResponse(exchange, "2.10.27");
    } catch (...) {
        fuzzsupport::Fail("evaluating an answer threw");
    }
    // Signatures are made with a private key the fuzzer does not have, so no input
    // it can produce carries a valid one.
    Check(!payload.trusted, "an answer without a valid signature is not trusted");
    Check(!payload.updateAvailable, "an untrusted answer offers no update");
    if (payload.unsignedAnswer) Check(payload.ok, "an unsigned answer is still a recognised one");
    if (!payload.unsignedAnswer)
        Check(!payload.unverifiedNewerVersion, "only unsigned answers are unverified");
    Check(!payload.message.empty() || payload.ok, "a failed check says why");

    const std::string version(reinterpret_cast<const char*>(data), size);
    const int cmp = UpdateClient::compareVersions(version, version);
    Check(cmp == 0, "a version equals itself");
    if (UpdateClient::isNumericVersion(version))
        Check(!UpdateClient::parseVersionParts(version).empty(), "a numeric version has parts");
    return 0;
}
