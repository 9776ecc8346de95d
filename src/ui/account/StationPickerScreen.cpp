#include "ui/account/StationPickerScreen.h"

#include <QComboBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "client/TicketClient.h"
#include "script/RegexHelper.h"
#include "ui/AppState.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/account/PopupTypingForwarder.h"
#include "ui/account/StationChoice.h"

namespace lunvex {

StationPickerScreen::StationPickerScreen(MainWindow& window, const MainWindowControls& controls,
                                         AppState& state)
    : QObject(&window), state_(state) {
    Bind(controls.fromStationEdit, controls.fromStationCombo);
    Bind(controls.toStationEdit, controls.toStationCombo);
}

void StationPickerScreen::Bind(QLineEdit* edit, QComboBox* combo) {
    // The pair is one field with one Tab stop, the edit box: the list opens as the user types.
    combo->setFocusPolicy(Qt::NoFocus);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, combo] { Lookup(*edit, *combo); });
    // Only a choice made by the user takes the station; filling the list moves the combo box's
    // current item as well, and that must not.
    connect(combo, &QComboBox::activated, this,
            [this, edit, combo] { TakeStation(*edit, *combo); });
    // While the candidate list is open, typing still goes to the edit box.
    new PopupTypingForwarder(*combo, *edit);
}

QString StationPickerScreen::LookupKey(const QString& text) {
    QString key = text;
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return key;
}

bool StationPickerScreen::HasChineseCharacter(const QString& key) {
    RegexHelper regex;
    regex.Execute("[\\u4e00-\\u9fa5]", key.toStdString());
    return regex.Count() != 0;
}

void StationPickerScreen::Lookup(QLineEdit& edit, QComboBox& combo) {
    const QString text = edit.text();
    if (text.isEmpty()) {
        return;
    }
    const QString key = LookupKey(text);
    const bool byLetters = !HasChineseCharacter(key);
    // A key with "|" is a station choice text just taken from the list: the list stays.
    if (!key.contains(QLatin1Char('|'))) {
        combo.clear();
    }
    for (const Station& match : state_.client.FindStations(key.toStdString(), byLetters)) {
        combo.insertItem(combo.count(), StationChoiceText(match));
    }
    if (combo.count() > 0) {
        combo.showPopup();
    } else {
        combo.hidePopup();  // an empty list would open as a tall empty box
    }
}

void StationPickerScreen::TakeStation(QLineEdit& edit, QComboBox& combo) {
    edit.setText(combo.currentText());
    combo.hidePopup();
    edit.setFocus();  // Tab goes on to the next field, Enter queries
}

}  // namespace lunvex
