#pragma once
// The built-in demo service: the simulator with its demo scenario, in this process, on a loopback
// port, with a certificate of its own that the client is told to trust.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

    // The start beside the window, in three steps. PrepareStart, first thing in main before any
    // other thread exists, makes the thread that will start the service: it takes an allocator
    // arena of its own at once (see UseTwoAllocatorArenas), so that building the service does
    // not wait on the window's allocations. StartInBackground reserves the service's port, so
    // that BaseUrl is known from then on, and lets that thread make the certificate and start
    // serving; false when no port is to be had. WaitUntilStarted waits for the thread and gives
    // Start's result; only then may the service be used (its CA file, its account).
    void PrepareStart();
    bool StartInBackground();
    bool WaitUntilStarted();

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
    bool StartOn(int port);
    void AwaitGoAndStart();

    std::unique_ptr<sim::Simulator> simulator_;
    int reservedPort_ = 0;  // from StartInBackground; 0: none
    int reservation_ = -1;  // the socket holding reservedPort_ until the service listens on it
    std::thread starter_;
    std::mutex mutex_;
    std::condition_variable go_;
    enum class Order { Wait, Start, Cancel } order_ = Order::Wait;  // guarded by mutex_
    bool started_ = false;  // Start's result, once starter_ has been joined
};

}  // namespace lunvex
