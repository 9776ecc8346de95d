#pragma once
// Runs one action when Enter or Return is pressed in any of the widgets it watches; the key goes
// no further. Lets a field or a list act on Enter the way its page's button does on a click.

#include <QObject>
#include <functional>

class QWidget;

namespace lunvex {

class EnterKeyAction : public QObject {
    Q_OBJECT
public:
    EnterKeyAction(QObject& owner, std::function<void()> action);

    void Watch(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> action_;
};

}  // namespace lunvex
