#include "app/DemoService.h"

#include <netinet/in.h>
#include <sys/socket.h>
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

// Binds a socket to a free loopback port without listening on it. The service's own socket
// binds and listens on the same port later (both reuse addresses, and this one never listens);
// until then no other bind is given the port, unless it names the port and reuses addresses
// too. Gives the socket and sets `port`; -1 on failure.
int ReserveLoopbackPort(int& port) {
    const int reservation = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (reservation < 0) {
        return -1;
    }
    const int on = 1;
    setsockopt(reservation, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(reservation, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(reservation, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(reservation);
        return -1;
    }
    port = ntohs(address.sin_port);
    return reservation;
}

}  // namespace

DemoService::DemoService() = default;

DemoService::~DemoService() {
    if (starter_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            if (order_ == Order::Wait) {
                order_ = Order::Cancel;
            }
        }
        go_.notify_one();
        starter_.join();
    }
    if (reservation_ >= 0) {
        close(reservation_);
    }
    simulator_.reset();
    RemoveCertificateFiles();
}

bool DemoService::Start() {
    return StartOn(0);
}

void DemoService::PrepareStart() {
    starter_ = std::thread([this] { AwaitGoAndStart(); });
}

void DemoService::AwaitGoAndStart() {
    // The first allocation of this thread gives it its arena, before the window's start.
    void* volatile firstAllocation = std::malloc(64);
    std::free(firstAllocation);
    std::unique_lock lock(mutex_);
    go_.wait(lock, [this] { return order_ != Order::Wait; });
    if (order_ == Order::Start) {
        lock.unlock();
        started_ = StartOn(reservedPort_);
    }
}

bool DemoService::StartInBackground() {
    reservation_ = ReserveLoopbackPort(reservedPort_);
    if (reservation_ < 0) {
        return false;
    }
    if (!starter_.joinable()) {
        PrepareStart();
    }
    {
        const std::lock_guard lock(mutex_);
        order_ = Order::Start;
    }
    go_.notify_one();
    return true;
}

bool DemoService::WaitUntilStarted() {
    if (starter_.joinable()) {
        starter_.join();
    }
    if (reservation_ >= 0) {
        close(reservation_);
        reservation_ = -1;
    }
    return started_;
}

bool DemoService::StartOn(int port) {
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
    options.port = port;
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
    return reservedPort_ != 0 ? "https://127.0.0.1:" + std::to_string(reservedPort_)
                              : simulator_->BaseUrl();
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
