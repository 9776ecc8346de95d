#include "ui/TypedDateEntry.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <array>

namespace lunvex {

namespace {

struct Part {
    const char* pattern;  // in the display format
    int low;
    int high;  // the day's is the month's length
};

constexpr std::array<Part, 6> kParts{{
    {"yyyy", 1, 9999},
    {"MM", 1, 12},
    {"dd", 1, 31},
    {"HH", 0, 23},
    {"mm", 0, 59},
    {"ss", 0, 59},
}};

// The value of each part in `text` laid out as `format`, brought into range; -1 for a part the
// format does not have. False when a part holds something other than digits.
bool ReadParts(const QString& text, const QString& format, std::array<int, 6>& values) {
    for (size_t i = 0; i < kParts.size(); ++i) {
        const QString pattern = QString::fromLatin1(kParts[i].pattern);
        const auto at = format.indexOf(pattern);
        values[i] = -1;
        if (at < 0) {
            continue;
        }
        bool number = false;
        const int value = text.mid(at, pattern.size()).toInt(&number);
        if (!number) {
            return false;
        }
        values[i] = std::clamp(value, kParts[i].low, kParts[i].high);
    }
    return true;
}

}  // namespace

void TypedDateEntry::Install(QDateTimeEdit& box) {
    auto* entry = new TypedDateEntry(box);
    box.installEventFilter(entry);
    // The key events of a focused box reach its line edit.
    if (auto* edit = box.findChild<QLineEdit*>()) {
        edit->installEventFilter(entry);
    }
}

TypedDateEntry::TypedDateEntry(QDateTimeEdit& box) : QObject(&box), box_(box) {}

bool TypedDateEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool plain = (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0;
        if (plain && text.size() == 1 &&
            (text[0].isDigit() || text[0].isPunct() || text[0].isSpace())) {
            return TypeOver(text[0]);
        }
    }
    return QObject::eventFilter(watched, event);
}

// True when the key was taken (also when it was refused, with a beep).
bool TypedDateEntry::TypeOver(QChar typed) {
    auto* edit = box_.findChild<QLineEdit*>();
    if (edit == nullptr || box_.isReadOnly()) {
        return false;
    }
    const QString format = box_.displayFormat();
    QString text = edit->text();
    int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (text.size() != format.size()) {
        return false;  // not a fixed-width format: Qt's own typing
    }
    const auto isField = [&format](int i) { return QStringLiteral("yMdHms").contains(format[i]); };
    if (!typed.isDigit()) {
        // A separator: step to the next part that follows it.
        const auto next = text.indexOf(typed, at);
        if (next >= 0 && !isField(static_cast<int>(next))) {
            edit->deselect();
            edit->setCursorPosition(static_cast<int>(next) + 1);
        }
        return true;
    }
    while (at < text.size() && !isField(at)) {
        ++at;
    }
    if (at >= text.size()) {
        return true;
    }
    text[at] = typed;
    std::array<int, 6> parts{};
    if (!ReadParts(text, format, parts)) {
        return true;
    }
    const auto part = [&parts](int i, int otherwise) {
        return parts[i] < 0 ? otherwise : parts[i];
    };
    QDateTime shown = box_.dateTime();  // its zone stays
    const QDate current = shown.date();
    const int year = part(0, current.year());
    const int month = part(1, current.month());
    const int day = std::min(part(2, current.day()), QDate(year, month, 1).daysInMonth());
    const QTime before = shown.time();  // a date-only box keeps its time of day
    const QTime time(part(3, before.hour()), part(4, before.minute()), part(5, before.second()));
    shown.setDate(QDate(year, month, day));
    shown.setTime(time);
    box_.setDateTime(shown);
    edit->deselect();
    edit->setCursorPosition(at + 1);
    return true;
}

}  // namespace lunvex
