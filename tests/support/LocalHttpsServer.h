/*
 * Runs a small HTTPS server on a background thread, so that UpdateClient can be tested over real
 * TLS connections. The server makes its own certificate and writes it to a PEM file that Get can
 * hand to the client. Routes map a path to a complete, prebuilt response, and they must be in
 * place before Start, because the serving thread reads the map without a lock. The fixture
 * registers normal, redirecting, failing and oversized answers, then starts the server for each
 * test.
 */
#pragma once
// A TLS server on 127.0.0.1 with a certificate it makes in memory, answering fixed
// responses by path, and the fixture that serves a signed release manifest from it.
#include "support/TestEnv.h"
#include "support/TestSigner.h"
#include "update/UpdateClient.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <csignal>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace update_test {

// One patch step below the 2.10.28 that the fixture's /latest route offers.
inline const std::string kCurrent = "2.10.27";

// A self-signed certificate for 127.0.0.1 with its key, made in memory.
struct LocalCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    LocalCertificate()
    {
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        cert = X509_new();
        if (!key || !cert) throw std::runtime_error("certificate set-up failed");
        // The version field counts from zero, so 2 means X.509 v3, the version that allows
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starting an hour in the past keeps the certificate valid if the clocks compared differ
        // slightly.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as issuer makes it self-signed. The name is copied, so this has to
        // follow the CN entry.
        X509_set_issuer_name(cert, name);
        // The address in the URL is matched against an IP entry in this extension; CA:TRUE below
        // lets the same certificate act as the trust root.
        AddExtension(NID_subject_alt_name, "IP:127.0.0.1");
        AddExtension(NID_basic_constraints, "critical,CA:TRUE");
        // Signing comes last because the signature covers every field and extension set above.
        if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("certificate signing failed");
    }
    ~LocalCertificate()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // The certificate is passed as both issuer and subject, as fits a self-signed one.
    // X509_add_ext stores a copy, which is why the extension is freed here; -1 appends it.
    void AddExtension(int nid, const char* value)
    {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    std::string Pem() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // The data pointer refers to the BIO's own buffer, so the text is copied before the BIO is
        // freed.
        std::string pem(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return pem;
    }
};

// Each line in extraHeaders must bring its own CRLF, since the blank line that ends the headers
// follows directly. Content-Length counts the body as sent, so a gzip body is measured compressed.
inline std::string HttpResponse(int status, const char* reason, const std::string& contentType,
                                const std::string& body, const std::string& extraHeaders = std::string())
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
           "\r\n" + body;
}

// One-connection-at-a-time HTTPS server answering fixed responses by path.
class LocalHttpsServer {
public:
    LocalHttpsServer()
    {
        // A client that hangs up early (the over-size answers) must not end the test
        // process when the server goes on writing to it.
        std::signal(SIGPIPE, SIG_IGN);
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_.cert);
        SSL_CTX_use_PrivateKey(ctx_, cert_.key);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname below reads back which one, for
        // Url and port().
        addr.sin_port = 0;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        pictavo_test::WriteFile(caFile(), cert_.Pem());
    }
    ~LocalHttpsServer()
    {
        // The thread is joined before the socket and the TLS context go, because Serve uses both.
        // An idle server notices the flag within one 50 ms poll.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listener_);
        SSL_CTX_free(ctx_);
    }

    // A second call with the same path replaces the earlier response.
    void Route(const std::string& path, const std::string& response) { routes_[path] = response; }
    void Start()
    {
        thread_ = std::thread([this] { Serve(); });
    }
    std::string Url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    std::string caFile() const { return dir_.file("ca.pem"); }

private:
    void Serve()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The timeout brings the loop back to stop_ even when no client connects; a blocking
            // accept would hold up the destructor's join.
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            // A client that connects and then stays silent would otherwise block this single
            // thread, and with it the join.
            timeval tv{5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) Answer(ssl);
            SSL_free(ssl);
            close(fd);
            // OpenSSL keeps its errors in a per-thread queue; clearing it stops a failed handshake
            // from colouring the next connection's results.
            ERR_clear_error();
        }
    }
    void Answer(SSL* ssl)
    {
        std::string request;
        char buf[2048];
        // Collects until the blank line that ends the headers, since one read may bring only part
        // of them. A client that closes or times out first gets no answer.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // For "GET /latest HTTP/1.1" start is 4 and the next space is at 11, giving the 7
        // characters "/latest". A query string would stay part of the lookup key.
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const auto it = routes_.find(path);
        // An unregistered path answers 500 rather than 404, so it cannot pass for the deliberate
        // /missing route.
        const std::string response =
            it != routes_.end() ? it->second : HttpResponse(500, "Server Error", "text/plain", "no route");
        SSL_write(ssl, response.data(), static_cast<int>(response.size()));
        SSL_shutdown(ssl);
    }

    pictavo_test::TempDir dir_;
    LocalCertificate cert_;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::map<std::string, std::string> routes_;
    // Atomic because the destroying thread sets it while the serving thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The answer the release server would give: a manifest signed with the test's key.
// bytes in the gzip format, as a server sends a body with "Content-Encoding: gzip".
inline std::string Gzip(const std::string& bytes)
{
    z_stream z{};
    // 15 is the largest window size, and adding 16 makes zlib write a gzip header and trailer
    // instead of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // complete; total_out then trims the string.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string SignedLatest(const TestSigner& signer, const std::string& version)
{
    // The signed string is also the one embedded as the manifest, so both have identical bytes.
    // The version goes in unescaped and must not need JSON escaping.
    const std::string canonical =
        "{\"download_url\":\"https://dl.pictavo.app/ptv.zip\",\"version\":\"" + version + "\"}";
    return "{\"key_id\":\"test\",\"signature\":\"" + signer.SignB64(canonical) +
           "\",\"manifest\":" + canonical + "}";
}

// Binding without a port number makes the kernel pick one. The socket never listens, and after the
// close the number may be handed out again, so use it promptly.
inline int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd); // nobody listens there any more
    return ntohs(addr.sin_port);
}

struct Fetched {
    std::string body;
    // No HTTP status is negative, so -1 still showing after a fetch means that none was stored.
    int status = -1;
    std::string error, contentType, effectiveUrl, sample;
};

inline Fetched Get(const std::string& url, const std::string& caFile)
{
    Fetched f;
    f.body = UpdateClient::httpGet(url, f.status, f.error, f.contentType, f.effectiveUrl, f.sample, caFile);
    return f;
}

class HttpsExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string html = "<!DOCTYPE html>\r\n<html><body>Maintenance</body></html>";
        server.Route("/latest", HttpResponse(200, "OK", "application/json", SignedLatest(signer, "2.10.28")));
        server.Route("/missing", HttpResponse(404, "Not Found", "text/plain", "Not here\r\nat all"));
        server.Route("/page", HttpResponse(200, "OK", "text/html; charset=utf-8", html));
        // A relative target, which leads back to this server over HTTPS; the next route instead
        // names an absolute plain http address on the same port.
        server.Route("/moved", HttpResponse(302, "Found", "text/plain", "", "Location: /latest\r\n"));
        server.Route("/to-plain-http", HttpResponse(302, "Found", "text/plain", "",
                                                    "Location: http://127.0.0.1:" +
                                                        std::to_string(server.port()) + "/latest\r\n"));
        // Answers past the client's limit: plain, and small on the wire but huge once decoded.
        const std::string huge = "{\"pad\":\"" + std::string(1536 * 1024, 'x') + "\"}";
        server.Route("/huge", HttpResponse(200, "OK", "application/json", huge));
        // The run of x characters shrinks to very little, so Content-Length is small while the
        // decoded body has 8 + 1,572,864 + 2 = 1,572,874 bytes.
        server.Route("/bomb",
                     HttpResponse(200, "OK", "application/json", Gzip(huge), "Content-Encoding: gzip\r\n"));
        server.Start();
    }
    TestSigner signer;
    LocalHttpsServer server;
};

} // namespace update_test
