#pragma once
// The local SMTP sink (tests/support/smtp_sink.py, Debian python3-aiosmtpd) as a child process:
// implicit TLS or STARTTLS with the process's loopback certificate; each mail kept as a file.

#include <QProcess>
#include <QTemporaryDir>
#include <string>

namespace lunvex::testing {

class SmtpSink {
public:
    explicit SmtpSink(bool implicitTls);
    ~SmtpSink();

    int Port() const { return port_; }  // 0: the sink did not start
    // The next mail's whole text, waiting up to `timeoutMs`; empty when none came.
    std::string NextMail(int timeoutMs = 20000);

private:
    std::string NextLine(int timeoutMs);

    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace lunvex::testing
