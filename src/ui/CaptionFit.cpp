#include "ui/CaptionFit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "ui/MainWindowControls.h"
#include "ui/grab/BookingDialogControls.h"

namespace lunvex {

namespace {

constexpr int kTitleIndent = 4;

// The application's style with group box titles moved right by kTitleIndent.
class IndentedTitleStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_GroupBox && (part == SC_GroupBoxLabel || part == SC_GroupBoxCheckBox)) {
            rect.translate(kTitleIndent, 0);
        }
        return rect;
    }
};

// One style for the whole run: a widget never owns its style, and a style must outlive every
// widget that uses it.
QStyle& SharedIndentedTitleStyle() {
    static QStyle* const style = new IndentedTitleStyle;
    return *style;
}

class RightAlignedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

bool TextFits(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return combo.fontMetrics().horizontalAdvance(combo.currentText()) <= field.width() - 2;
}

// The width a line edit leaves for text: its contents less the text margins, the 2 px it keeps
// on each side and 1 px for the cursor.
int TextRoom(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    return contents.width() - 2 * 2 - 1;
}

}  // namespace

void IndentGroupBoxTitle(QGroupBox& box) {
    box.setStyle(&SharedIndentedTitleStyle());
}

void AlignFirstColumnRight(QTreeWidget& list) {
    list.headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    list.setItemDelegateForColumn(0, new RightAlignedDelegate(&list));
}

void ShowTextFromStart(QLineEdit& edit, const QString& text) {
    edit.setText(text);
    edit.setCursorPosition(0);
    const bool fits = edit.fontMetrics().horizontalAdvance(text) <= TextRoom(edit);
    edit.setToolTip(fits ? QString() : text);
}

void TipWhenCut(QComboBox& combo) {
    QObject::connect(&combo, &QComboBox::currentTextChanged, &combo, [&combo](const QString& text) {
        combo.setToolTip(TextFits(combo) ? QString() : text);
    });
}

void FitMainWindowCaptions(const MainWindowControls& controls) {
    // Frames at the left edge of a tab page: the page's edge covers their first pixels.
    for (QGroupBox* frame : {controls.unfinishedOrderFrame, controls.completedOrderFrame}) {
        IndentGroupBoxTitle(*frame);
    }
    // The passenger list starts 7 px left of its frame, over 序号's first pixels.
    AlignFirstColumnRight(*controls.passengerList);
    // The QR code's title reaches down to its frame's top line: drawn from its top, it stays
    // clear of the line.
    controls.paymentQrTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void FitBookingDialogCaptions(const BookingDialogControls& controls) {
    // The hint beside the seat letter takes two lines of the free space below it.
    controls.seatLetterHint->setWordWrap(true);
    TipWhenCut(*controls.passengerCombo);
}

}  // namespace lunvex
