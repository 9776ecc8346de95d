// Every static caption of both windows fits its control under the font that set-up installs
// (WenQuanYi Micro Hei, as the program itself picks it): labels, buttons, check and radio boxes,
// group box titles, the items a combo box can show, list view header sections, tab captions and
// the result grid's header row, each measured where the style draws it and clipped by every
// parent on the way to the window. The booking dialog is also checked filled for passengers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextLayout>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "grab/GrabListModel.h"
#include "support/ListCells.h"
#include "support/TestDate.h"
#include "ui/AppState.h"
#include "ui/FormBuilder.h"
#include "ui/FormFonts.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowControls.h"
#include "ui/grab/BookingDialog.h"
#include "ui/orders/PaymentPanel.h"

namespace lunvex {
namespace {

const QString kInstalledFace = QStringLiteral("WenQuanYi Micro Hei");

// The part of `widget` that shows on its window: its rectangle clipped by every parent's.
QRect VisibleInWindow(const QWidget& widget) {
    const QWidget* window = widget.window();
    QRect visible(widget.mapTo(window, QPoint(0, 0)), widget.size());
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget()) {
        visible &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    }
    return visible & window->rect();
}

// The pixels that `text` inks when drawn in `room` with `flags`, as QPainter::drawText lays it
// out: lines one line spacing apart, each aligned on its own, the block aligned vertically.
QRect InkOf(const QFontMetrics& metrics, const QRect& room, int flags, const QString& text) {
    const QRect block = metrics.boundingRect(room, flags, text);
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QRect ink;
    const QStringList lines = plain.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int advance = metrics.horizontalAdvance(lines[i]);
        int x = block.left();
        if (flags & Qt::AlignRight) {
            x = room.right() + 1 - advance;
        } else if (flags & Qt::AlignHCenter) {
            x = room.left() + (room.width() - advance) / 2;
        }
        const int baseline = block.top() + i * metrics.lineSpacing() + metrics.ascent();
        ink |= metrics.tightBoundingRect(lines[i]).translated(x, baseline);
    }
    return ink;
}

class FitChecker {
public:
    // Records a misfit when the text's ink leaves `clip` (in `widget`'s coordinates: where the
    // widget lets the text show) or the part of the widget that shows on the window.
    void Check(const QWidget& widget, const QString& what, const QString& text, const QRect& ink,
               const QRect& clip) {
        const QRect inWindow(widget.mapTo(widget.window(), ink.topLeft()), ink.size());
        const QRect clipInWindow(widget.mapTo(widget.window(), clip.topLeft()), clip.size());
        const QRect shown = clipInWindow & VisibleInWindow(widget);
        if (shown.contains(inWindow)) {
            return;
        }
        misfits_ << QStringLiteral("%1%2 \"%3\": ink %4,%5 %6x%7 outside %8,%9 %10x%11")
                        .arg(widget.objectName(), what, text)
                        .arg(inWindow.x())
                        .arg(inWindow.y())
                        .arg(inWindow.width())
                        .arg(inWindow.height())
                        .arg(shown.x())
                        .arg(shown.y())
                        .arg(shown.width())
                        .arg(shown.height());
    }

    // `text` in `font`, drawn in `room` with `alignment`, shown within `clip`.
    void CheckLine(const QWidget& widget, const QString& what, const QString& text,
                   const QFont& font, const QRect& room, int alignment, const QRect& clip) {
        const QRect ink = InkOf(QFontMetrics(font), room, alignment | Qt::TextShowMnemonic, text);
        Check(widget, what, text, ink, clip);
    }

    void CheckLabel(const QLabel& label) {
        if (label.text().isEmpty() || !label.pixmap().isNull() ||
            !label.isVisibleTo(label.window())) {
            return;
        }
        const int margin = label.margin();
        const QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
        if (label.wordWrap()) {
            // Wrapped text must fit in height; its lines are as wide as the room allows.
            const QRect block = label.fontMetrics().boundingRect(
                room, int(label.alignment()) | Qt::TextWordWrap, label.text());
            Check(label, {}, label.text(), block, room);
            return;
        }
        CheckLine(label, {}, label.text(), label.font(), room, int(label.alignment()),
                  label.rect());
    }

    void CheckButton(const QAbstractButton& button, QStyle::SubElement contents) {
        if (button.text().isEmpty() || !button.isVisibleTo(button.window())) {
            return;
        }
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        const QRect room = button.style()->subElementRect(contents, &option, &button);
        // A push button's caption may run into its bevel, not past its edge.
        const bool push = contents == QStyle::SE_PushButtonContents;
        const int alignment = push ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        CheckLine(button, {}, button.text(), button.font(), room, alignment,
                  push ? button.rect() : room);
    }

    // The style may draw the title bold; it must fit either way.
    void CheckGroupBox(const QGroupBox& box) {
        if (box.title().isEmpty() || !box.isVisibleTo(box.window())) {
            return;
        }
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.textAlignment = box.alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        const QRect room = box.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, &box);
        QFont bold = box.font();
        bold.setBold(true);
        for (const QFont& font : {box.font(), bold}) {
            CheckLine(box, QStringLiteral(" (title)"), box.title(), font, room,
                      Qt::AlignLeft | Qt::AlignVCenter, box.rect());
        }
    }

    void CheckComboItems(const QComboBox& combo) {
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = combo.isEditable();
        option.frame = combo.hasFrame();
        const QRect field =
            combo.style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
                .adjusted(1, 0, -1, 0);
        for (int i = 0; i < combo.count(); ++i) {
            CheckLine(combo, QStringLiteral(" item %1").arg(i), combo.itemText(i), combo.font(),
                      field, Qt::AlignLeft | Qt::AlignVCenter, field);
        }
    }

    // Sections that run past the list's right edge are reached by scrolling and not checked.
    void CheckHeader(const QHeaderView& header) {
        if (header.isHidden()) {
            return;
        }
        const QAbstractItemModel* model = header.model();
        for (int section = 0; section < header.count(); ++section) {
            const int left = header.sectionViewportPosition(section);
            const int width = header.sectionSize(section);
            if (left + width > header.width()) {
                continue;
            }
            QStyleOptionHeader option;
            option.initFrom(&header);
            option.rect = QRect(left, 0, width, header.height());
            option.section = section;
            option.text = model->headerData(section, header.orientation()).toString();
            const QVariant aligned =
                model->headerData(section, header.orientation(), Qt::TextAlignmentRole);
            option.textAlignment =
                aligned.isValid() ? Qt::Alignment(aligned.toInt()) : header.defaultAlignment();
            const QRect room =
                header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
            CheckLine(header,
                      QStringLiteral("%1 column %2")
                          .arg(header.parentWidget()->objectName())
                          .arg(section),
                      option.text, header.font(), room, int(option.textAlignment), room);
        }
    }

    // A caption wider than the text area of its tab would be elided or cut.
    void CheckTabs(const QTabBar& tabs) {
        for (int i = 0; i < tabs.count(); ++i) {
            QStyleOptionTab option;
            option.initFrom(&tabs);
            option.rect = tabs.tabRect(i);
            option.text = tabs.tabText(i);
            option.shape = tabs.shape();
            option.documentMode = tabs.documentMode();
            option.iconSize = tabs.iconSize();
            const QRect room =
                tabs.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &tabs);
            const QRect block =
                QFontMetrics(tabs.font())
                    .boundingRect(room, Qt::AlignCenter | Qt::TextShowMnemonic, option.text);
            Check(tabs, QStringLiteral(" tab %1").arg(i), option.text, block, room & tabs.rect());
        }
    }

    // The result grid's header row: wrapped text in each cell of row 0.
    void CheckGridHeaderRow(const QTableWidget& grid) {
        const int margin =
            grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QTableWidgetItem* item = grid.item(0, column);
            const QRect cell = grid.visualRect(grid.model()->index(0, column));
            if (item == nullptr || cell.right() > grid.viewport()->width()) {
                continue;
            }
            const QRect room = cell.adjusted(margin, 0, -margin, 0);
            const QRect drawn = grid.fontMetrics().boundingRect(
                room, Qt::AlignCenter | Qt::TextWordWrap, item->text());
            Check(*grid.viewport(), QStringLiteral(" row 0 column %1").arg(column), item->text(),
                  drawn, room);
        }
    }

    void CheckLineEdit(const QLineEdit& edit) {
        if (edit.text().isEmpty()) {
            return;
        }
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, &edit)
                                           : 0;
        const QMargins text = edit.textMargins();
        // The line edit keeps 2 px on each side and one more for the cursor.
        const QRect room = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(text)
                               .adjusted(2, 0, -3, 0);
        // Text wider than the room scrolls, so its advance (not its ink) must fit.
        const QRect block =
            edit.fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter, edit.text());
        Check(edit, {}, edit.text(), block, room);
    }

    // Only controls on screen are measured: a hidden page's lists are not laid out. Turning to
    // each page in turn reaches them all.
    void CheckStaticCaptions(const QWidget& window) {
        for (const QWidget* control : window.findChildren<QWidget*>()) {
            if (control->isVisible()) {
                CheckControl(*control);
            }
        }
    }

    void CheckControl(const QWidget& control) {
        if (const auto* label = qobject_cast<const QLabel*>(&control)) {
            CheckLabel(*label);
        } else if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
            CheckButton(*button, QStyle::SE_PushButtonContents);
        } else if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
            CheckButton(*check, QStyle::SE_CheckBoxContents);
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
            CheckButton(*radio, QStyle::SE_RadioButtonContents);
        } else if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
            CheckGroupBox(*box);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
            CheckComboItems(*combo);
        } else if (const auto* list = qobject_cast<const QTreeWidget*>(&control)) {
            CheckHeader(*list->header());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(&control)) {
            CheckTabs(*tabs);
        } else if (const auto* grid = qobject_cast<const QTableWidget*>(&control)) {
            CheckGridHeaderRow(*grid);
        }
    }

    const QStringList& Misfits() const { return misfits_; }

private:
    QStringList misfits_;
};

PassengerRecord Passenger(const char* name, const char* idTypeCode, const char* idTypeName,
                          const char* idNo, const char* type = "1", const char* typeName = "成人") {
    PassengerRecord passenger;
    passenger.passenger_name = name;
    passenger.passenger_type = type;
    passenger.passenger_type_name = typeName;
    passenger.passenger_id_type_code = idTypeCode;
    passenger.passenger_id_type_name = idTypeName;
    passenger.passenger_id_no = idNo;
    return passenger;
}

class CaptionFit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFontDatabase::families().contains(kInstalledFace)) {
            GTEST_SKIP() << "the font that set-up installs (" << kInstalledFace.toStdString()
                         << ", package fonts-wqy-microhei) is not installed here";
        }
        InstallCjkFallbackFont();  // as the program does at start-up
        state_ = std::make_unique<AppState>("https://127.0.0.1:9");
        state_->passengerList.Set(
            {Passenger("张三", "1", "二代身份证", "110101199001011234"),
             Passenger("欧阳小明", "1", "二代身份证", "110101200501012345", "3", "学生"),
             Passenger("李四", "B", "护照", "E12345678"),
             Passenger("王五", "1", "中国居民身份证", "110101198001013456")});
        window_ = std::make_unique<MainWindow>(*state_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        window_.reset();
        state_.reset();
        QApplication::setFont(QFont());
    }

    static std::string Report(const QStringList& misfits) {
        return misfits.join(QStringLiteral("\n")).toStdString();
    }

    // The train the booking dialog books.
    const GrabTrain train_{
        "G101", {"北京南", "VNP"}, {"上海虹桥", "AOH"}, testing::TestDate("2024-05-01")};

    std::unique_ptr<AppState> state_;
    std::unique_ptr<MainWindow> window_;
};

// The measurements below are those of the installed face: the Chinese captions are drawn in it.
TEST_F(CaptionFit, ChineseCaptionsAreDrawnInTheInstalledFace) {
    for (const char* name : {"透明标签1", "超级按钮1", "分组框1"}) {
        QTextLayout layout(QStringLiteral("常用联系人"), window_->Control<QWidget>(name)->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty()) << name;
        EXPECT_EQ(runs.front().rawFont().familyName(), kInstalledFace) << name;
    }
}

// The hidden panels are shown and every page turned to, so every caption is laid out.
TEST_F(CaptionFit, EveryCaptionOfTheMainWindowFits) {
    for (const char* hidden : {"外形框1", "分组框7"}) {
        window_->Control<QWidget>(hidden)->show();
    }
    // The payment panel as it shows an order (a service's order number and deadline).
    window_->findChild<PaymentPanel*>()->ShowOrder({"E123456789", "1107.0", "2026-12-15 06:23:24"});
    auto* tabs = window_->Control<QTabWidget>("高级选择夹1");
    FitChecker checker;
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        checker.CheckStaticCaptions(*window_);
    }
    QStringList misfits = checker.Misfits();
    misfits.removeDuplicates();
    EXPECT_TRUE(misfits.isEmpty()) << Report(misfits);
}

TEST_F(CaptionFit, EveryCaptionOfTheBookingDialogFits) {
    BookingDialog dialog(*window_, *state_, train_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    FitChecker checker;
    checker.CheckStaticCaptions(dialog);
    EXPECT_TRUE(checker.Misfits().isEmpty()) << Report(checker.Misfits());
}

// The passenger and the document boxes show their whole text for each passenger chosen.
TEST_F(CaptionFit, TheChosenPassengerShowsWhole) {
    BookingDialog dialog(*window_, *state_, train_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* passengers = dialog.findChild<QComboBox*>(QStringLiteral("组合框1"));
    ASSERT_EQ(passengers->count(), 4);
    FitChecker checker;
    checker.CheckComboItems(*passengers);
    for (int i = 0; i < passengers->count(); ++i) {
        passengers->setCurrentIndex(i);
        QCoreApplication::processEvents();
        for (const char* name :
             {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5", "编辑框6"}) {
            checker.CheckLineEdit(*dialog.findChild<QLineEdit*>(QString::fromUtf8(name)));
        }
    }
    EXPECT_TRUE(checker.Misfits().isEmpty()) << Report(checker.Misfits());
}

// A document type too long for any box in the free space shows from its first character, and
// whole in the tool tip; so does a passenger's item too long for the combo box.
TEST_F(CaptionFit, TooLongForTheBoxShowsItsStartAndTellsTheRest) {
    const QString longType = QStringLiteral("港澳居民来往内地通行证[C]");
    const QString longName = QStringLiteral("阿卜杜热合曼·买买提明(成人[1])");
    state_->passengerList.Set(
        {Passenger("阿卜杜热合曼·买买提明", "C", "港澳居民来往内地通行证", "H1234567890"),
         Passenger("张三", "1", "二代身份证", "110101199001011234")});
    BookingDialog dialog(*window_, *state_, train_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* passengers = dialog.findChild<QComboBox*>(QStringLiteral("组合框1"));
    auto* idType = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框5"));
    passengers->setCurrentIndex(0);
    EXPECT_EQ(idType->text(), longType);
    EXPECT_EQ(idType->cursorPosition(), 0) << "the box scrolls to show its start";
    EXPECT_EQ(idType->toolTip(), longType);
    EXPECT_EQ(passengers->toolTip(), longName);

    passengers->setCurrentIndex(1);  // a text that fits needs no tip
    EXPECT_EQ(idType->toolTip(), QString());
    EXPECT_EQ(passengers->toolTip(), QString());
}

}  // namespace
}  // namespace lunvex

namespace lunvex {
namespace {

// Every control of the grab page shows whole at the design size: none reaches past the page.
// A title above a frame is drawn clear of the frame's top line, with a few pixels between.
TEST_F(CaptionFit, TheQrCodesTitleStaysClearOfItsFrame) {
    window_->Control<QWidget>("分组框7")->show();
    const auto* title = window_->Control<QLabel>("透明标签16");
    const auto* frame = window_->Control<QWidget>("分组框8");
    const QRect drawn = QStyle::alignedRect(title->layoutDirection(), title->alignment(),
                                            title->fontMetrics().boundingRect(title->text()).size(),
                                            title->contentsRect());
    constexpr int kClearance = 4;
    EXPECT_LT(title->mapTo(window_.get(), drawn.bottomLeft()).y() + kClearance,
              frame->mapTo(window_.get(), QPoint(0, 0)).y())
        << title->text().toStdString();
}

TEST_F(CaptionFit, NothingOfTheGrabPageIsClipped) {
    auto* pages = window_->Control<QTabWidget>("高级选择夹1");
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QWidget* page = pages->currentWidget();
    for (const QWidget* control : page->findChildren<QWidget*>()) {
        if (control->isVisible() && FormBuilder::DesignedGeometry(*control).isValid()) {
            EXPECT_EQ(VisibleInWindow(*control).size(), control->size())
                << control->objectName().toStdString();
        }
    }
}

// The grab list of realistic rows (long station names, a passport, every status) at the design
// size: no horizontal scroll bar, the 状态 column whole, document numbers masked, and every cell
// the list still cuts carrying its whole text in its tool tip.
TEST_F(CaptionFit, GrabListCellsShowWholeOrTellTheRestInTheirTip) {
    const std::vector<RowState> states{{RowStatus::kWaiting, {}, 0},
                                       {RowStatus::kArmed, {}, 0},
                                       {RowStatus::kGrabbing, {}, 0},
                                       {RowStatus::kInParty, {}, 1},
                                       {RowStatus::kRefused, "该车次暂不办理业务", 0},
                                       {RowStatus::kNotSignedIn, {}, 0},
                                       {RowStatus::kSessionLost, {}, 0},
                                       {RowStatus::kOrdered, "E123456789", 0},
                                       {RowStatus::kHandCheck, "E123456789", 0},
                                       {RowStatus::kStopped, {}, 0},
                                       {RowStatus::kCancelled, "E123456789", 0},
                                       {RowStatus::kExpired, "E123456789", 0}};
    const std::vector<PassengerRecord>& passengers = state_->passengerList.Get();
    for (std::size_t i = 0; i < states.size(); ++i) {
        GrabRequest request;
        request.passenger = passengers[i % passengers.size()];
        request.ticketType = TicketType::kAdult;
        request.from = {"乌鲁木齐南", "WMR"};
        request.to = {"呼和浩特东", "NDC"};
        request.travelDate = testing::TestDate("2024-05-01");
        request.trainCode = "K1234";
        request.seats = {{"二等座", "1B"}, {"一等座", "1B"}, {"硬卧", ""}, {"无座", ""}};
        state_->grabList.AppendRow(request, states[i]);
    }
    QTreeView* list = window_->Controls().grabList;
    window_->Control<QTabWidget>("高级选择夹1")->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->model()->rowCount() == static_cast<int>(states.size()); }, 10000));
    QCoreApplication::processEvents();

    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetrics metrics(list->font());
    QStringList cut;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const std::string& idNumber =
            passengers[static_cast<std::size_t>(row) % passengers.size()].passenger_id_no;
        EXPECT_FALSE(testing::ShownCell(*list, row, 6).contains(QString::fromStdString(idNumber)))
            << "masked";
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            const QRect cell = list->visualRect(list->model()->index(row, column));
            const QString text = testing::ShownCell(*list, row, column);
            if (metrics.horizontalAdvance(text) + 2 * margin <= cell.width()) {
                continue;
            }
            cut << QStringLiteral("row %1 column %2: %3").arg(row).arg(column).arg(text);
            EXPECT_NE(column, 8) << "状态 is cut: " << text.toStdString();
            EXPECT_EQ(testing::ShownToolTip(*list, row, column), text) << row << "/" << column;
        }
    }
    // The rows are too wide for the design width: some cells are cut, and only those the list
    // may cut (the stations, the ticket types, the document numbers, the seat order); who
    // travels stays whole.
    EXPECT_FALSE(cut.isEmpty());
    for (const QString& misfit : cut) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("column [12567]:")).match(misfit).hasMatch())
            << misfit.toStdString();
    }
}

}  // namespace
}  // namespace lunvex
