#pragma once
// Test helper: watches for modal windows from a timer on the UI thread, records every message
// box (title, text, buttons) and closes it (a question through its answerer when one is set),
// and hands other modal dialogs to a handler (closing them with reject() when there is none). Works
// inside nested event loops (exec(), local waits).

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QDialog;
class QMessageBox;

namespace lunvex::testing {

struct SeenMessageBox {
    QString objectName;
    QString title;
    QString text;
    int buttonCount = 0;
    bool applicationModal = false;
};

class MessageBoxWatcher : public QObject {
    Q_OBJECT
public:
    explicit MessageBoxWatcher(int pollIntervalMs = 10, QObject* parent = nullptr);

    // The message boxes seen and closed so far, in order.
    const std::vector<SeenMessageBox>& Seen() const { return seen_; }
    QStringList Texts() const;
    int Count() const { return static_cast<int>(seen_.size()); }
    void Clear();

    // Runs the event loop until `count` message boxes have been seen, at most `timeoutMs`.
    bool WaitForCount(int count, int timeoutMs = 10000);

    // Called with every message box that has no OK button (a question); the answerer must close
    // it. Without one, such a box is closed with done(0), which answers no question with yes.
    void SetQuestionAnswerer(std::function<void(QMessageBox&)> answerer);

    // Called with every modal dialog that is not a message box; the handler must close it. The
    // names of such dialogs are recorded in DialogNames().
    void SetDialogHandler(std::function<void(QDialog&)> handler);
    const QStringList& DialogNames() const { return dialogNames_; }

private:
    void Poll();

    QTimer timer_;
    std::vector<SeenMessageBox> seen_;
    QStringList dialogNames_;
    std::function<void(QDialog&)> dialogHandler_;
    std::function<void(QMessageBox&)> questionAnswerer_;
    QDialog* handling_ = nullptr;
};

}  // namespace lunvex::testing
