/*
 * Makes the keys, signatures and text encodings that update tests feed to a verifier. A TestSigner
 * owns one key pair: Sign produces raw bytes, SignB64 passes them through Base64, and PublicPem
 * and RawPublic export the matching public half in two forms. The hex helpers convert between test
 * vectors and bytes.
 */
#pragma once
// Ed25519 keys and signatures made by the tests themselves through OpenSSL.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace update_test {

// Reads two digits per byte, so "0aff" gives 10 and 255. An odd last digit is ignored, and a pair
// that does not start as a hex number makes std::stoi throw.
inline std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string ToHex(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

/// Standard base64, optionally URL-safe and/or without padding.
inline std::string Base64(const std::vector<unsigned char>& bytes, bool urlSafe, bool padded)
{
    // Three bytes become four characters, rounded up, and the extra one is for the NUL that
    // EVP_EncodeBlock writes. A 64-byte signature needs 88 + 1; the resize below drops the NUL,
    // and removing the padding leaves 86.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    if (urlSafe)
        for (char& c : out) c = c == '+' ? '-' : (c == '/' ? '_' : c);
    if (!padded)
        while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

/// An Ed25519 key pair held by a test: signs texts, hands out its public PEM.
class TestSigner {
public:
    TestSigner() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    {
        if (!key_) throw std::runtime_error("Ed25519 key generation failed");
    }
    /// From a raw 32-byte secret (RFC 8032 vectors).
    explicit TestSigner(const std::vector<unsigned char>& secret)
        : key_(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, secret.data(), secret.size()))
    {
        if (!key_) throw std::runtime_error("Ed25519 raw key failed");
    }
    ~TestSigner() { EVP_PKEY_free(key_); }
    // A copy would free the same key twice.
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    std::vector<unsigned char> Sign(const std::string& message) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        std::vector<unsigned char> sig(64);
        std::size_t len = sig.size();
        // Ed25519 does its own hashing, so the digest argument must be null and the message must
        // be signed in one call, not in pieces.
        const bool ok =
            ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_) == 1 &&
            EVP_DigestSign(ctx, sig.data(), &len, reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) == 1;
        // Freed before the throw so that a failure does not leak the context; null is accepted
        // here.
        EVP_MD_CTX_free(ctx);
        if (!ok) throw std::runtime_error("signing failed");
        sig.resize(len);
        return sig;
    }

    /// The signature as the server sends it: URL-safe base64 without padding.
    std::string SignB64(const std::string& message) const { return Base64(Sign(message), true, false); }

    std::string PublicPem() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key_);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // data points into the BIO's own buffer, so the text is copied before the BIO is freed.
        std::string pem(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return pem;
    }

    std::vector<unsigned char> RawPublic() const
    {
        std::vector<unsigned char> out(32);
        std::size_t len = out.size();
        EVP_PKEY_get_raw_public_key(key_, out.data(), &len);
        out.resize(len);
        return out;
    }

private:
    EVP_PKEY* key_;
};

} // namespace update_test
