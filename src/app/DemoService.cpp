#include "app/DemoService.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "sim/http/Certificate.h"
#include "sim/service/Simulator.h"

namespace lunvex {

namespace {

// The demo's certificate files, kept as plain character arrays so that a signal handler can
// remove them (unlink and rmdir are safe there).
constexpr std::size_t kPathCapacity = 4096;
char certificatePath[kPathCapacity];
char bundlePath[kPathCapacity];
char certificateDirectory[kPathCapacity];

bool CopyPath(const std::string& from, char (&to)[kPathCapacity]) {
    if (from.size() + 1 > kPathCapacity) {
        return false;
    }
    from.copy(to, from.size());
    to[from.size()] = '\0';
    return true;
}

void RemoveFilesOnSignal(int signalNumber) {
    DemoService::RemoveCertificateFiles();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace

DemoService::DemoService() = default;

DemoService::~DemoService() {
    simulator_.reset();
    RemoveCertificateFiles();
}

bool DemoService::Start() {
    const sim::CertificateFiles files = sim::MakeLoopbackCertificate();
    if (files.certFile.empty()) {
        return false;
    }
    const std::string directory = std::filesystem::path(files.certFile).parent_path().string();
    if (!CopyPath(files.certFile, certificatePath) || !CopyPath(directory, certificateDirectory)) {
        return false;
    }
    std::at_quick_exit(&DemoService::RemoveCertificateFiles);
    std::signal(SIGINT, &RemoveFilesOnSignal);
    std::signal(SIGTERM, &RemoveFilesOnSignal);
    sim::Simulator::Options options;
    options.certFile = files.certFile;
    options.keyFile = files.keyFile;
    options.scenario = "demo";
    simulator_ = std::make_unique<sim::Simulator>(options);
    // The demo service's clock runs a little behind, as a real server's may, so that the grab
    // page has an offset to show and the timed start one to correct.
    simulator_->SetClockOffset(std::chrono::milliseconds(-800));
    // The demo's phone: a QR sign-in code is scanned a few seconds after it shows and confirmed
    // a few seconds later, so every state of the panel can be seen.
    simulator_->ConfirmQrCodesAutomatically(simulator_->DemoUserName(), std::chrono::seconds(4),
                                            std::chrono::seconds(8));
    const bool started = simulator_->Start();
    // The server holds the key in memory from now on; it need not stay on disk.
    std::error_code ignored;
    std::filesystem::remove(files.keyFile, ignored);
    return started;
}

std::string DemoService::BaseUrl() const {
    return simulator_->BaseUrl();
}
std::string DemoService::CaFile() const {
    return simulator_->CaFile();
}
std::string DemoService::TrustedCaFile(const std::string& userCaFile) const {
    const std::string own = CaFile();
    if (userCaFile.empty()) {
        return own;
    }
    const std::filesystem::path bundle =
        std::filesystem::path(own).parent_path() / "trusted-ca-bundle.pem";
    std::ifstream ownCa(own, std::ios::binary);
    std::ifstream userCa(userCaFile, std::ios::binary);
    std::ofstream joined(bundle, std::ios::binary | std::ios::trunc);
    if (!ownCa || !userCa || !joined || !CopyPath(bundle.string(), bundlePath)) {
        return own;
    }
    joined << ownCa.rdbuf() << '\n' << userCa.rdbuf();
    joined.close();
    return joined ? bundle.string() : own;
}

std::string DemoService::DemoUserName() const {
    return simulator_->DemoUserName();
}
std::string DemoService::DemoPassword() const {
    return simulator_->DemoPassword();
}

void DemoService::RemoveCertificateFiles() {
    if (certificatePath[0] != '\0') {
        unlink(certificatePath);
    }
    if (bundlePath[0] != '\0') {
        unlink(bundlePath);
    }
    if (certificateDirectory[0] != '\0') {
        rmdir(certificateDirectory);
    }
}

}  // namespace lunvex
