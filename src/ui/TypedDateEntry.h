#pragma once
// Typing into a date box (a QDateTimeEdit with a fixed-width numeric display format such as
// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss") writes over the shown text from the cursor, one
// character at a time, as on paper: typing 2027-01-03 gives 2027-01-03 and typing 2026 over
// 2027-01-01 gives 2026-01-01. Qt's own section typing jumps between sections on its own and
// took "2027-01-03" for 2027-12-01. A separator typed where the text has one steps over it; a
// digit typed on a separator lands after it. A part that is out of range while the rest is still
// being typed (day 31 in February, month 00) is brought into range, so the next digits still
// land where they are typed; the box's own date range applies as usual.

#include <QObject>

class QDateTimeEdit;

namespace lunvex {

class TypedDateEntry : public QObject {
    Q_OBJECT
public:
    // Makes `box` take typed text so; owned by the box.
    static void Install(QDateTimeEdit& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TypedDateEntry(QDateTimeEdit& box);
    bool TypeOver(QChar typed);

    QDateTimeEdit& box_;
};

}  // namespace lunvex
