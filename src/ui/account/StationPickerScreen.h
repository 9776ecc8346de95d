#pragma once
// The two station pickers of the query page: typing Chinese characters or pinyin letters into a
// station edit box lists the matching stations in the combo box lying under it; choosing one
// writes its station choice text ("北京|BJP") into the edit box.

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

namespace lunvex {

class MainWindow;
struct AppState;
struct MainWindowControls;

class StationPickerScreen : public QObject {
    Q_OBJECT
public:
    StationPickerScreen(MainWindow& window, const MainWindowControls& controls, AppState& state);

    // The key searched for `text`: ASCII letters in lower case.
    static QString LookupKey(const QString& text);
    // Whether `key` holds a Chinese character of the basic block (U+4E00 to U+9FA5).
    static bool HasChineseCharacter(const QString& key);

private:
    void Lookup(QLineEdit& edit, QComboBox& combo);
    void TakeStation(QLineEdit& edit, QComboBox& combo);
    void Bind(QLineEdit* edit, QComboBox* combo);

    AppState& state_;
};

}  // namespace lunvex
