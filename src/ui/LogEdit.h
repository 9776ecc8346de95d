#pragma once
// The multi-line log box. Text is appended at the end exactly as given (lines end in "\r\n"); the
// box shows each CR LF as one line break and keeps the appended text unchanged in rawText.

#include <QPlainTextEdit>
#include <QString>

namespace lunvex {

class LogEdit : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString rawText READ RawText)
public:
    explicit LogEdit(QWidget* parent = nullptr);

    // Appends `text` at the end, adding no line break of its own. UI thread only.
    void AppendText(const QString& text);
    // Everything appended so far, exactly as appended.
    QString RawText() const { return raw_; }

private:
    QString raw_;
};

}  // namespace lunvex
