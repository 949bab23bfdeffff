// The real HTTPS request against a TLS server this test runs on 127.0.0.1 with a
// certificate it makes itself, and the worker that carries a check to the window.
#include "TestSigner.h"

#include "support/TestEnv.h"
#include "threads/UpdateCheckWorkerThread.h"
#include "update/UpdateClient.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <wx/init.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

const std::string kCurrent = "2.10.27";

// A self-signed certificate for 127.0.0.1 with its key, made in memory.
struct LocalCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    LocalCertificate()
    {
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        cert = X509_new();
        if (!key || !cert) throw std::runtime_error("certificate set-up failed");
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        AddExtension(NID_subject_alt_name, "IP:127.0.0.1");
        AddExtension(NID_basic_constraints, "critical,CA:TRUE");
        if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("certificate signing failed");
    }
    ~LocalCertificate()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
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
        std::string pem(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return pem;
    }
};

std::string HttpResponse(int status, const char* reason, const std::string& contentType,
                         const std::string& body, const std::string& extraHeaders = std::string())
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

// One-connection-at-a-time HTTPS server answering fixed responses by path.
class LocalHttpsServer {
public:
    LocalHttpsServer()
    {
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_.cert);
        SSL_CTX_use_PrivateKey(ctx_, cert_.key);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        pictavo_test::WriteFile(caFile(), cert_.Pem());
    }
    ~LocalHttpsServer()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listener_);
        SSL_CTX_free(ctx_);
    }

    void Route(const std::string& path, const std::string& response) { routes_[path] = response; }
    void Start() { thread_ = std::thread([this] { Serve(); }); }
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
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            timeval tv{5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) Answer(ssl);
            SSL_free(ssl);
            close(fd);
            ERR_clear_error();
        }
    }
    void Answer(SSL* ssl)
    {
        std::string request;
        char buf[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const auto it = routes_.find(path);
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
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The answer the release server would give: a manifest signed with the test's key.
std::string SignedLatest(const update_test::TestSigner& signer, const std::string& version)
{
    const std::string canonical = "{\"download_url\":\"https://dl.pictavo.app/ptv.zip\",\"version\":\"" +
                                  version + "\"}";
    return "{\"key_id\":\"test\",\"signature\":\"" + signer.SignB64(canonical) + "\",\"manifest\":" +
           canonical + "}";
}

int ClosedPort()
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
    int status = -1;
    std::string error, contentType, effectiveUrl, sample;
};

Fetched Get(const std::string& url, const std::string& caFile)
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
        server.Route("/moved", HttpResponse(302, "Found", "text/plain", "", "Location: /latest\r\n"));
        server.Route("/to-plain-http",
                     HttpResponse(302, "Found", "text/plain", "",
                                  "Location: http://127.0.0.1:" + std::to_string(server.port()) + "/latest\r\n"));
        server.Start();
    }
    update_test::TestSigner signer;
    LocalHttpsServer server;
};

TEST_F(HttpsExchange, JsonAnswerIsReturnedWithItsDetails)
{
    const Fetched f = Get(server.Url("/latest"), server.caFile());
    EXPECT_EQ(f.status, 200);
    EXPECT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.body, SignedLatest(signer, "2.10.28")); // Ed25519 signatures are deterministic
    EXPECT_EQ(f.contentType, "application/json");
    EXPECT_EQ(f.effectiveUrl, server.Url("/latest"));
    EXPECT_EQ(f.sample, f.body);

    const Fetched moved = Get(server.Url("/moved"), server.caFile());
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.effectiveUrl, server.Url("/latest"));
}

TEST_F(HttpsExchange, FailuresSayWhy)
{
    const Fetched missing = Get(server.Url("/missing"), server.caFile());
    EXPECT_TRUE(missing.body.empty());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.error, "HTTP GET returned status 404 | content_type=text/plain | sample=\"Not here\nat all\"");

    const Fetched closed = Get("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/latest", server.caFile());
    EXPECT_TRUE(closed.body.empty());
    EXPECT_EQ(closed.status, 0);
    EXPECT_EQ(closed.error.rfind("HTTP GET failed: Couldn't connect to server", 0), 0u) << closed.error;

    // Without the test's CA the certificate is not trusted.
    const Fetched untrusted = Get(server.Url("/latest"), std::string());
    EXPECT_TRUE(untrusted.body.empty());
    EXPECT_EQ(untrusted.error.rfind("HTTP GET failed: ", 0), 0u) << untrusted.error;

    // Neither the request nor a redirect may leave HTTPS.
    const Fetched downgrade = Get(server.Url("/to-plain-http"), server.caFile());
    EXPECT_TRUE(downgrade.body.empty());
    EXPECT_EQ(downgrade.error.rfind("HTTP GET failed: ", 0), 0u) << downgrade.error;
    const Fetched plain = Get("http://127.0.0.1:" + std::to_string(server.port()) + "/latest", server.caFile());
    EXPECT_EQ(plain.error.rfind("HTTP GET failed: Unsupported protocol", 0), 0u) << plain.error;
}

TEST_F(HttpsExchange, WholeCheckAgainstTheServer)
{
    UpdateClientOptions options;
    options.publicKeyPem = signer.PublicPem();
    options.caFile = server.caFile();

    const UpdateCheckPayload latest = UpdateClient::checkForUpdate(server.Url("/latest"), kCurrent, options);
    EXPECT_TRUE(latest.ok);
    EXPECT_TRUE(latest.trusted);
    EXPECT_TRUE(latest.updateAvailable);
    EXPECT_EQ(latest.message, "Update available: 2.10.27 -> 2.10.28");
    EXPECT_EQ(latest.manifest.url, "https://dl.pictavo.app/ptv.zip");

    const UpdateCheckPayload page = UpdateClient::checkForUpdate(server.Url("/page"), kCurrent, options);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.message,
              "Update check failed: server returned non-JSON response | http=200 | content_type=text/html; "
              "charset=utf-8 | effective_url=" + server.Url("/page") +
                  " | sample=\"<!DOCTYPE html>\n<html><body>Maintenance</body></html>\"");

    const UpdateCheckPayload missing = UpdateClient::checkForUpdate(server.Url("/missing"), kCurrent, options);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "Update check failed: HTTP GET returned status 404 | content_type=text/plain | "
                               "sample=\"Not here\nat all\"");

    // The built-in key did not sign the test's answer.
    options.publicKeyPem.clear();
    const UpdateCheckPayload builtIn = UpdateClient::checkForUpdate(server.Url("/latest"), kCurrent, options);
    EXPECT_TRUE(builtIn.ok);
    EXPECT_FALSE(builtIn.trusted);
    EXPECT_FALSE(builtIn.updateAvailable);
}

// Collects the completions a worker queues.
class CompletionSink : public wxEvtHandler {
public:
    CompletionSink() { Bind(EVT_WORKER_DONE, &CompletionSink::OnDone, this); }
    int count = 0;
    long code = 0;
    int value = -1;
    wxString text;
    UpdateCheckPayload payload;

private:
    void OnDone(wxThreadEvent& event)
    {
        ++count;
        code = event.GetExtraLong();
        value = event.GetInt();
        text = event.GetString();
        payload = event.GetPayload<UpdateCheckPayload>();
    }
};

TEST_F(HttpsExchange, WorkerQueuesOneCompletionWithThePayload)
{
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    CompletionSink sink;
    UpdateClientOptions options;
    options.publicKeyPem = signer.PublicPem();
    options.caFile = server.caFile();

    auto* worker = new UpdateCheckWorkerThread(&sink, server.Url("/latest"), kCurrent, options);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    worker->Wait();
    delete worker;
    sink.ProcessPendingEvents();

    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(sink.code, 0x55504454);
    EXPECT_EQ(sink.value, 100);
    EXPECT_EQ(sink.text, "00:00:00");
    EXPECT_TRUE(sink.payload.trusted);
    EXPECT_TRUE(sink.payload.updateAvailable);
    EXPECT_EQ(sink.payload.manifest.version, "2.10.28");
}

} // namespace
