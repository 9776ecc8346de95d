/*
 * Keeps the raw text beside a copy with plain line breaks for display.
 */
#include "ui/LogEdit.h"

#include <QScrollBar>
#include <QTextCursor>

namespace lunvex {

LogEdit::LogEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(false);
}

void LogEdit::AppendText(const QString& text) {
    raw_ += text;
    QString shown = text;
    // Pairs go first, or each would become two breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A separate cursor leaves the user's selection from being overwritten.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace lunvex
