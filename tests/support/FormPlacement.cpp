/*
 * Checks a form's layout by mapping each named control and its nearest named ancestor into the
 * form's coordinates and comparing the rectangles. Controls that stick out are reported as text,
 * so an empty list means that all checked controls are in place.
 */
#include "support/FormPlacement.h"

#include <QRect>
#include <QWidget>

namespace lunvex::testing {

namespace {

bool IsNamedControl(const QWidget& widget) {
    const QString name = widget.objectName();
    return !name.isEmpty() && !name.startsWith(QStringLiteral("qt_"));
}

QRect RectInForm(const QWidget& widget, const QWidget& form) {
    return &widget == &form ? form.rect() : QRect(widget.mapTo(&form, QPoint(0, 0)), widget.size());
}

const QWidget& ParentControl(const QWidget& widget, const QWidget& form) {
    // Containers without a usable name are climbed past; when no named ancestor is left, the form
    // itself is the parent.
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &form;
         up = up->parentWidget()) {
        if (IsNamedControl(*up)) {
            return *up;
        }
    }
    return form;
}

QString Describe(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

QStringList ControlsOutOfPlace(const QWidget& form, const QSet<QString>& mayOverhang) {
    QStringList outOfPlace;
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
        // findChildren also returns widgets in separate windows owned by the form, such as
        // dialogs, whose position says nothing about this layout.
        if (widget->window() != &form || !IsNamedControl(*widget) ||
            mayOverhang.contains(widget->objectName())) {
            continue;
        }
        const QWidget& parent = ParentControl(*widget, form);
        const QRect rect = RectInForm(*widget, form);
        const QRect parentRect = RectInForm(parent, form);
        // The second test catches a control that lies inside its parent while the parent itself
        // overhangs the form.
        if (!parentRect.contains(rect) || !form.rect().contains(rect)) {
            outOfPlace << widget->objectName() + QStringLiteral(" ") + Describe(rect) +
                              QStringLiteral(" outside ") + parent.objectName() +
                              QStringLiteral(" ") + Describe(parentRect);
        }
    }
    return outOfPlace;
}

}  // namespace lunvex::testing
