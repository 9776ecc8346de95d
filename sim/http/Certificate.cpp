#include "sim/http/Certificate.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace lunvex::sim {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct ExtFree {
    void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, ExtFree>;

// 315,360,000 seconds, which still fits a 32-bit long.
constexpr long kValiditySeconds = 10L * 365 * 24 * 60 * 60;

bool SetRandomSerial(X509* cert) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    // The bytes are read as a big-endian number, so the first one holds the top bit. Clearing it
    // leaves 127 random bits.
    bytes[0] &= 0x7F;  // keep the serial positive
    BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (number == nullptr)
        return false;
    const bool ok = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)) != nullptr;
    BN_free(number);
    return ok;
}

bool SetLoopbackName(X509* cert) {
    // This points into the certificate and is not a copy: the entry is added in place, and the
    // name must not be freed here.
    X509_NAME* name = X509_get_subject_name(cert);
    const auto* commonName = reinterpret_cast<const unsigned char*>("127.0.0.1");
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0) != 1) {
        return false;
    }
    // The issuer equals the subject, as a self-signed certificate requires.
    return X509_set_issuer_name(cert, name) == 1;
}

bool AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is its own issuer and subject. The context also gives the "hash" key
    // identifier its input, the public key, so the key must be set before extensions are added.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    ExtPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the extension made here is still ours and is freed on return.
    return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

bool AddLoopbackExtensions(X509* cert) {
    return AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
           AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
           AddExtension(cert, NID_ext_key_usage, "serverAuth") &&
           AddExtension(cert, NID_subject_key_identifier, "hash") &&
           AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
}

CertPtr MakeSelfSigned(EVP_PKEY* key) {
    CertPtr cert(X509_new());
    if (!cert)
        return nullptr;
    // The version field counts from zero, so 2 means X.509 v3, which extensions need. The start
    // lies a day in the past, so a clock that is somewhat behind still accepts the certificate.
    // Signing comes last because the signature covers all the other fields.
    const bool ok = X509_set_version(cert.get(), 2) == 1 && SetRandomSerial(cert.get()) &&
                    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 60 * 60) != nullptr &&
                    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValiditySeconds) != nullptr &&
                    X509_set_pubkey(cert.get(), key) == 1 && SetLoopbackName(cert.get()) &&
                    AddLoopbackExtensions(cert.get()) &&
                    X509_sign(cert.get(), key, EVP_sha256()) > 0;
    return ok ? std::move(cert) : nullptr;
}

template <typename Write>
bool WritePemFile(const std::string& path, mode_t mode, Write write) {
    // With this mask the file is created as 0600 at most, so a new key file is not readable by
    // others even for a moment. The final mode is set after writing. The mask belongs to the whole
    // process, so it is put back right after the open.
    const mode_t previous = umask(0077);
    FILE* file = std::fopen(path.c_str(), "wb");
    umask(previous);
    if (file == nullptr)
        return false;
    const bool written = write(file);
    // Buffered data may reach the disk only on close, so a full disk can show up here. The file is
    // closed even when writing failed.
    const bool closed = std::fclose(file) == 0;
    return written && closed && chmod(path.c_str(), mode) == 0;
}

std::string MakeTempDirectory() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / "lunvex-cert-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // buffer. The directory it creates is open to its owner only.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        return {};
    return std::string(buffer.data());
}

// Owns the directory behind the paths: the destructor removes it with everything inside, so the
// paths must not be used after that.
class SharedCertificate {
public:
    SharedCertificate() : files_(MakeLoopbackCertificate()) {}
    ~SharedCertificate() {
        // Empty paths mean that creation failed and there is nothing to remove.
        if (files_.certFile.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(files_.certFile).parent_path(), ignored);
    }
    const CertificateFiles& Files() const { return files_; }

private:
    CertificateFiles files_;
};

}  // namespace

CertificateFiles MakeLoopbackCertificate() {
    // P-256: made in well under a millisecond, where an RSA key takes a random 50 to 500 ms that
    // every demo start and every test server would wait for.
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return {};
    CertPtr cert = MakeSelfSigned(key.get());
    if (!cert)
        return {};
    const std::string directory = MakeTempDirectory();
    if (directory.empty())
        return {};
    CertificateFiles files{directory + "/cert.pem", directory + "/key.pem"};
    const bool keyWritten = WritePemFile(files.keyFile, 0600, [&](FILE* file) {
        return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    const bool certWritten = WritePemFile(
        files.certFile, 0644, [&](FILE* file) { return PEM_write_X509(file, cert.get()) == 1; });
    if (!keyWritten || !certWritten) {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
        return {};
    }
    return files;
}

const CertificateFiles& SharedLoopbackCertificate() {
    // The initialization runs once, so a failure is kept as well: later calls return the same
    // empty paths and do not try again.
    static const SharedCertificate shared;
    return shared.Files();
}

}  // namespace lunvex::sim
