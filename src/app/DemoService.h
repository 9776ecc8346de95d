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
    std::string DemoUserName() const;
    std::string DemoPassword() const;

    // Removes the certificate files; also runs when the process ends through quick_exit or on
    // SIGINT and SIGTERM.
    static void RemoveCertificateFiles();

private:
    std::unique_ptr<sim::Simulator> simulator_;
};

}  // namespace lunvex
