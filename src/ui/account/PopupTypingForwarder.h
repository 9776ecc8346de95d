#pragma once
// Keeps typing in a station edit box while the candidate list of the combo box under it is open:
// Qt's drop-down list takes the keyboard, so text keys, Backspace, Delete and the cursor keys
// that edit a line go on to the edit box; the list keeps Up, Down, Page Up/Down, Enter and
// Escape for choosing. The list is made by Qt when it first opens, and only then is it watched.

#include <QObject>

class QComboBox;
class QLineEdit;

namespace lunvex {

class PopupTypingForwarder : public QObject {
    Q_OBJECT
public:
    // Becomes a child of `combo`.
    PopupTypingForwarder(QComboBox& combo, QLineEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchListOf(QObject* popup);

    QComboBox& combo_;
    QLineEdit& edit_;
    QObject* watchedList_ = nullptr;
};

}  // namespace lunvex
