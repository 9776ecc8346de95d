#pragma once
// The built-in demo service: the simulator with its demo scenario, in this process, on a loopback
// port, with a certificate of its own that the client is told to trust.

#include <memory>
#include <string>

namespace lunvex::sim {
class Simulator;
}

namespace lunvex {

class DemoService {
public:
    DemoService();
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Makes the certificate and starts serving; false when either fails.
    bool Start();

    std::string BaseUrl() const;
    std::string CaFile() const;
    // The CA file every exchange is to trust: the demo's own certificate, and beside it the CA
    // the user gave with --ca-file (a webhook or mail server of their own signed by a private
    // CA), joined in one bundle next to the demo's certificate; the demo's alone when `userCaFile`
    // is empty or cannot be joined.
    std::string TrustedCaFile(const std::string& userCaFile) const;
    std::string DemoUserName() const;
    std::string DemoPassword() const;

    // Removes the certificate files; also runs when the process ends through quick_exit or on
    // SIGINT and SIGTERM.
    static void RemoveCertificateFiles();

private:
    std::unique_ptr<sim::Simulator> simulator_;
};

}  // namespace lunvex
