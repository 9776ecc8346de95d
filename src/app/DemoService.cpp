#include "app/DemoService.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "sim/Certificate.h"
#include "sim/Simulator.h"

namespace lunvex {

namespace {

std::mutex directoryMutex;
std::string certificateDirectory;  // the directory holding the demo's key and certificate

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
    {
        std::lock_guard lock(directoryMutex);
        certificateDirectory = std::filesystem::path(files.certFile).parent_path().string();
    }
    std::at_quick_exit(&DemoService::RemoveCertificateFiles);
    sim::Simulator::Options options;
    options.certFile = files.certFile;
    options.keyFile = files.keyFile;
    options.scenario = "demo";
    simulator_ = std::make_unique<sim::Simulator>(options);
    return simulator_->Start();
}

std::string DemoService::BaseUrl() const {
    return simulator_->BaseUrl();
}
std::string DemoService::CaFile() const {
    return simulator_->CaFile();
}
std::string DemoService::DemoUserName() const {
    return simulator_->DemoUserName();
}
std::string DemoService::DemoPassword() const {
    return simulator_->DemoPassword();
}

void DemoService::RemoveCertificateFiles() {
    std::lock_guard lock(directoryMutex);
    if (certificateDirectory.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(certificateDirectory, ignored);
    certificateDirectory.clear();
}

}  // namespace lunvex
