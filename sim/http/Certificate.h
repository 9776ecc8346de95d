#pragma once
// A self-signed loopback certificate for in-process HTTPS servers, made at run time.

#include <string>

namespace lunvex::sim {

struct CertificateFiles {
    std::string certFile;  // PEM certificate; also the CA file a client trusts
    std::string keyFile;   // PEM private key (readable by the owner only)
};

// Generates an elliptic-curve (P-256) key and a self-signed X.509 certificate for IP:127.0.0.1 and
// DNS:localhost into a fresh temporary directory. Returns empty paths on failure.
CertificateFiles MakeLoopbackCertificate();

// One certificate per process, made on first use (thread-safe) and removed at exit, so every
// in-process server presents the same certificate and clients need one CA file.
const CertificateFiles& SharedLoopbackCertificate();

}  // namespace lunvex::sim
