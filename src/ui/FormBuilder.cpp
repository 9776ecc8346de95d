/*
 * Turns table rows into live Qt controls. Create passes each row to MakeWidget, whose per-kind
 * helpers set only what that kind needs, and then to ApplyCommonState for the name, geometry, font
 * and flags the widgets share. Parents are found by the object name given there, so a parent's row
 * has to come before its children's. While AddTabPage runs, the current tab and page redirect rows
 * naming that tab onto the new page, where a shifter tracks their positions.
 */
#include "ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "ui/ClickableLabel.h"
#include "ui/FormFonts.h"
#include "ui/LogEdit.h"
#include "ui/TabPageShifter.h"
#include "ui/TypedDateEntry.h"

namespace lunvex {

namespace {

// Dynamic property that ApplyCommonState writes and DesignedGeometry reads; it keeps the row's
// rectangle even after the widget itself is moved or resized.
constexpr const char* kDesignedGeometry = "designedGeometry";
// At the default width below, the columns take 14 * 53 = 742 pixels, before any frame or scroll
// bar.
constexpr int kGridColumns = 14;
// Narrow enough that all 14 columns of a filled result grid fit its width.
constexpr int kGridDefaultColumnWidth = 53;

// A null pointer reads as the empty string, so a row with a null parent goes to the window just
// like one with "".
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8 == nullptr ? "" : utf8);
}

QWidget* MakeEditBox(const ControlSpec& row, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setText(Text(row.caption));
    if (row.flags & kPassword) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QWidget* MakeLogBox(const ControlSpec& row, QWidget* parent) {
    auto* log = new LogEdit(parent);
    log->AppendText(Text(row.caption));
    return log;
}

QWidget* MakeComboBox(const ControlSpec& row, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    for (const ItemSpec& item : row.items) {
        // The first entry added becomes the current one, so a combo box with items opens on item 0
        // and one without stays at -1.
        combo->addItem(Text(item.text));
    }
    return combo;
}

QWidget* MakeLabel(const ControlSpec& row, QLabel* label) {
    label->setText(Text(row.caption));
    if (row.flags & kCentered) {
        label->setAlignment(Qt::AlignCenter);
    }
    return label;
}

// A plain container that hides whatever lies below it.
QWidget* MakeShapeBox(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    return frame;
}

QWidget* MakePictureBox(QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setScaledContents(true);
    return picture;
}

// Radio buttons under one parent exclude each other, so if several sibling rows carry kChecked,
// the last one created stays checked.
QWidget* MakeCheckable(const ControlSpec& row, QAbstractButton* button) {
    button->setText(Text(row.caption));
    button->setChecked((row.flags & kChecked) != 0);
    return button;
}

QWidget* MakeDatePicker(QWidget* parent) {
    auto* picker = new QDateTimeEdit(parent);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    TypedDateEntry::Install(*picker);
    return picker;
}

// A list of rows, no tree: every row the same height, so a long list costs no more to lay out.
void MakeReportStyle(QTreeView& list) {
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    list.setUniformRowHeights(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
}

QWidget* MakeModelListView(QWidget* parent) {
    auto* list = new QTreeView(parent);
    MakeReportStyle(*list);
    // With stretching on, the header would override the width that column fitting sets for the
    // last column.
    list->header()->setStretchLastSection(false);
    return list;
}

QWidget* MakeListView(const ControlSpec& row, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    MakeReportStyle(*list);
    list->setColumnCount(static_cast<int>(row.items.size()));
    QStringList titles;
    for (const ItemSpec& column : row.items) {
        titles << Text(column.text);
    }
    list->setHeaderLabels(titles);
    list->header()->setStretchLastSection(false);
    for (int c = 0; c < static_cast<int>(row.items.size()); ++c) {
        list->setColumnWidth(c, row.items[c].width);
    }
    return list;
}

QWidget* MakeGrid(QWidget* parent) {
    auto* grid = new QTableWidget(1, kGridColumns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(kGridDefaultColumnWidth);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(true);
    return grid;
}

// Returns null for a Timer only, which Create has to handle beforehand because it dereferences the
// result. With no default case, the compiler can warn about a kind added to the enum but not here.
QWidget* MakeWidget(const ControlSpec& row, QWidget* parent) {
    switch (row.kind) {
        case ControlKind::EditBox:
            return MakeEditBox(row, parent);
        case ControlKind::LogBox:
            return MakeLogBox(row, parent);
        case ControlKind::ComboBox:
            return MakeComboBox(row, parent);
        case ControlKind::Button:
            return new QPushButton(Text(row.caption), parent);
        case ControlKind::TransparentLabel:
            return MakeLabel(row, new ClickableLabel(parent));
        case ControlKind::Label:
            return MakeLabel(row, new QLabel(parent));
        case ControlKind::GroupBox:
            return new QGroupBox(Text(row.caption), parent);
        case ControlKind::ShapeBox:
            return MakeShapeBox(parent);
        case ControlKind::PictureBox:
            return MakePictureBox(parent);
        case ControlKind::CheckBox:
            return MakeCheckable(row, new QCheckBox(parent));
        case ControlKind::RadioBox:
            return MakeCheckable(row, new QRadioButton(parent));
        case ControlKind::DatePicker:
            return MakeDatePicker(parent);
        case ControlKind::ListView:
            return MakeListView(row, parent);
        case ControlKind::ModelListView:
            return MakeModelListView(parent);
        case ControlKind::TabControl:
            return new QTabWidget(parent);
        case ControlKind::Grid:
            return MakeGrid(parent);
        case ControlKind::Timer:
            break;
    }
    return nullptr;
}

void ApplyCommonState(const ControlSpec& row, QWidget& widget) {
    widget.setObjectName(Text(row.name));
    const QRect designed(row.left, row.top, row.width, row.height);
    widget.setProperty(kDesignedGeometry, designed);
    widget.setGeometry(designed);
    // A row with neither face nor height keeps the inherited font, and bold alone does not change
    // it.
    if (row.font.pixelHeight > 0 || row.font.face != nullptr) {
        // A tab control's font is the font of its page captions only.
        auto* tab = qobject_cast<QTabWidget*>(&widget);
        QWidget& target = tab != nullptr ? *tab->tabBar() : widget;
        target.setFont(MakeFormFont(row.font, target.font()));
    }
    if (row.flags & kDisabled) {
        widget.setEnabled(false);
    }
    // An explicit hide survives the showing of the parent; the other controls appear together with
    // the window.
    if (row.flags & kHidden) {
        widget.setVisible(false);
    }
}

}  // namespace

void FormBuilder::Build(const std::vector<ControlSpec>& rows) {
    currentPage_ = nullptr;
    currentTab_ = nullptr;
    for (const ControlSpec& row : rows) {
        Create(row, FindParent(row.parent));
    }
}

void FormBuilder::AddTabPage(const char* tabName, const char* caption, const char* tip,
                             const std::vector<ControlSpec>& rows) {
    auto* tab = window_.findChild<QTabWidget*>(Text(tabName));
    // An unknown tab name adds neither page nor controls.
    if (tab == nullptr) {
        return;
    }
    auto* page = new QWidget;
    const int index = tab->addTab(page, Text(caption));
    tab->setTabToolTip(index, Text(tip));
    currentPage_ = page;
    currentTab_ = tab;
    for (const ControlSpec& row : rows) {
        Create(row, FindParent(row.parent));
    }
    currentPage_ = nullptr;
    currentTab_ = nullptr;
}

QRect FormBuilder::DesignedGeometry(const QWidget& control) {
    return control.property(kDesignedGeometry).toRect();
}

QWidget* FormBuilder::FindParent(const char* parentName) const {
    const QString name = Text(parentName);
    if (name.isEmpty()) {
        return &window_;
    }
    // Tested before the general search, which would find the tab control itself and put the child
    // outside the page.
    if (currentTab_ != nullptr && currentTab_->objectName() == name) {
        return currentPage_;
    }
    // Searches all descendants; null when the name is not there yet, and Create then falls back to
    // the window.
    return window_.findChild<QWidget*>(name);
}

QObject* FormBuilder::Create(const ControlSpec& row, QWidget* parent) {
    if (parent == nullptr) {
        parent = &window_;
    }
    // A timer is no widget, so it skips geometry, font and flags; its parent still owns it.
    if (row.kind == ControlKind::Timer) {
        auto* timer = new QTimer(parent);
        timer->setObjectName(Text(row.name));
        return timer;
    }
    QWidget* widget = MakeWidget(row, parent);
    ApplyCommonState(row, *widget);
    // Only direct children of the page are tracked, since controls nested deeper move with their
    // parent. A shifter already present on the tab is reused, and it gets the row's own left and
    // top, which are relative to the tab control and not to the page.
    if (parent == currentPage_ && currentTab_ != nullptr) {
        auto* shifter = currentTab_->findChild<TabPageShifter*>();
        if (shifter == nullptr) {
            shifter = new TabPageShifter(*currentTab_);
        }
        shifter->Track(*widget, QPoint(row.left, row.top));
    }
    return widget;
}

}  // namespace lunvex
