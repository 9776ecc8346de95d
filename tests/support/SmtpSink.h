#pragma once
// The local SMTP sink (tests/support/smtp_sink.py, Debian python3-aiosmtpd) as a child process:
// implicit TLS or STARTTLS with the process's loopback certificate; each mail kept as a file.
// Given an account and password, it takes mail only after AUTH with exactly these.
//
// The child is started with posix_spawn from here rather than through QProcess: ThreadSanitizer
// ignores what Qt's libraries do (tests/tsan.supp), and a fork made inside Qt leaves it blind to
// the main thread's later locks, so every hand-over after it looked like a race.

#include <sys/types.h>

#include <QTemporaryDir>
#include <string>

namespace lunvex::testing {

class SmtpSink {
public:
    struct Login {
        std::string account;
        std::string password;
    };

    explicit SmtpSink(bool implicitTls, const Login& login = {});
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    int Port() const { return port_; }  // 0: the sink did not start
    // The next mail's whole text, waiting up to `timeoutMs`; empty when none came.
    std::string NextMail(int timeoutMs = 20000);

private:
    std::string NextLine(int timeoutMs);

    QTemporaryDir folder_;
    pid_t pid_ = -1;
    int input_ = -1;   // the child's standard input: closing it ends the sink
    int output_ = -1;  // the child's standard output, a line per event
    std::string pending_;
    int port_ = 0;
};

}  // namespace lunvex::testing
