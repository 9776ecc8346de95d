#pragma once
// Finding a form's control by its form name, for the structs that screens hold: a control that
// is missing, or is not of the kind the screen expects, stops the window's construction with the
// control's name instead of leaving a null pointer for later.

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace lunvex {

class MissingControl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The control of `root` named `formName` as a `T`; throws MissingControl naming it otherwise.
template <typename T>
T* RequireControl(const QObject& root, const char* formName) {
    const QString name = QString::fromUtf8(formName);
    auto* control = root.findChild<QObject*>(name);
    if (control == nullptr) {
        throw MissingControl(std::string("form control missing: ") + formName);
    }
    auto* typed = qobject_cast<T*>(control);
    if (typed == nullptr) {
        throw MissingControl(std::string("form control ") + formName + " is a " +
                             control->metaObject()->className() + ", not a " +
                             T::staticMetaObject.className());
    }
    return typed;
}

}  // namespace lunvex
