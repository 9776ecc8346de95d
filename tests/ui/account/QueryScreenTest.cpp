// The ticket query against the simulator: the date and station checks, the result grid with its
// header, cells, colours and status line, failures that empty the grid, student and adult
// queries, and the double-click that opens the booking dialog.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <map>
#include <optional>

#include "SimulatedWindow.h"
#include "ui/ServiceTime.h"
#include "ui/account/QueryScreen.h"

namespace lunvex {
namespace {

using testing::SimulatedWindow;

constexpr int kDaysAhead = 3;

sim::TrainSpec Train(const char* code, const char* depart, const char* arrive, const char* duration,
                     bool canBuy, std::map<std::string, std::string> seats) {
    sim::TrainSpec train;
    train.code = code;
    train.departTime = depart;
    train.arriveTime = arrive;
    train.duration = duration;
    train.canBuy = canBuy;
    train.seats = std::move(seats);
    return train;
}

PassengerRecord Passenger(const char* name, const char* idNo) {
    PassengerRecord passenger;
    passenger.passenger_name = name;
    passenger.passenger_type = "1";
    passenger.passenger_type_name = "成人";
    passenger.passenger_id_type_code = "1";
    passenger.passenger_id_type_name = "二代身份证";
    passenger.passenger_id_no = idNo;
    return passenger;
}

class QueryScreenTest : public SimulatedWindow {
protected:
    void SetUp() override {
        SimulatedWindow::SetUp();
        grid_ = Controls().resultGrid;
        auto* travel = Controls().travelDateEdit;
        travel->setDate(travel->date().addDays(kDaysAhead));
        date_ = travel->date().toString("yyyy-MM-dd").toStdString();
        sim_.AddTrain(date_, "VNP", "AOH",
                      Train("G101", "06:44", "12:38", "05:54", true,
                            {{"9", "5"}, {"M", "有"}, {"O", "无"}, {"W", "--"}}));
        sim_.AddTrain(date_, "BJP", "SHH",
                      Train("T109", "19:33", "10:53", "15:20", false,
                            {{"4", "3"}, {"3", "有"}, {"2", "8"}, {"1", "12"}, {"H", "1"}}));
    }

    void Query(const QString& from, const QString& to) {
        Controls().fromStationEdit->setText(from);
        Controls().toStationEdit->setText(to);
        Click(Controls().queryButton);
    }

    QString Status() { return Controls().resultFrame->title(); }

    QStringList Row(int r) const {
        QStringList cells;
        for (int c = 0; c < grid_->columnCount(); ++c) {
            cells << (grid_->item(r, c) ? grid_->item(r, c)->text() : QString("<none>"));
        }
        return cells;
    }

    const QStringList kHeader{"车次", "出发站", "到达站", "用时", "商务座", "一等座", "二等座",
                              "软卧", "硬卧",   "软座",   "硬座", "无座",   "其他",   "能否购票"};
    const QStringList kG101{"G101",
                            "北京南|VNP\r\n06:44",
                            "上海虹桥|AOH\r\n12:38",
                            "05:54",
                            "5",
                            "有",
                            "无",
                            "",
                            "",
                            "",
                            "",
                            "--",
                            "",
                            "√"};
    const QStringList kT109{"T109",
                            "北京|BJP\r\n19:33",
                            "上海|SHH\r\n次日10:53",  // 19:33 and 15:20 on the way
                            "15:20",
                            "",
                            "",
                            "",
                            "3",
                            "有",
                            "8",
                            "12",
                            "",
                            "1",
                            "×"};

    QTableWidget* grid_ = nullptr;
    std::string date_;
};

TEST_F(QueryScreenTest, SuccessfulQueryFillsTheGridAndTheStatusLine) {
    QSignalSpy titleTicks(window_.get(), &QWidget::windowTitleChanged);
    sim_.SetFault("/otn/leftTicket/query", {sim::FaultKind::Latency, 1200, "", 1});
    QString statusDuringQuery;
    bool buttonEnabledDuringQuery = true;
    QTimer::singleShot(600, [&] {
        statusDuringQuery = Status();
        buttonEnabledDuringQuery = Controls().queryButton->isEnabled();
    });
    Query("北京|BJP", "上海|SHH");

    EXPECT_TRUE(watcher_.Texts().isEmpty());
    EXPECT_EQ(statusDuringQuery, QString("余票查询中！请稍候....."));
    EXPECT_FALSE(buttonEnabledDuringQuery);
    EXPECT_GE(titleTicks.count(), 1);  // the window kept living during the request
    EXPECT_TRUE(Controls().queryButton->isEnabled());
    EXPECT_EQ(Status(),
              QString::fromStdString("出发日期:" + date_) + "  北京->上海(共查询到2趟列车)");
    ASSERT_EQ(grid_->rowCount(), 3);
    EXPECT_EQ(Row(0), kHeader);
    EXPECT_EQ(Row(1), kG101);
    EXPECT_EQ(Row(2), kT109);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(grid_->rowHeight(r), 40) << r;
        for (int c = 0; c < 14; ++c) {
            const QBrush background = grid_->item(r, c)->background();
            if (r == 0) {
                EXPECT_EQ(background.style(), Qt::NoBrush) << c;
            } else {
                EXPECT_EQ(background.color(), QColor(128, 128, 128)) << r << "," << c;
            }
        }
    }
    EXPECT_TRUE(grid_->wordWrap());
    const std::map<int, int> widths{{0, 50}, {3, 60}, {13, 60}};
    for (const auto& [column, width] : widths)
        EXPECT_EQ(grid_->columnWidth(column), width);
    // Both lines of every station cell show whole, within the grid; every cell's tool tip holds
    // its whole text.
    const QFontMetrics metrics(grid_->font());
    for (int r = 1; r < 3; ++r) {
        for (int c : {1, 2}) {
            const QStringList lines = grid_->item(r, c)->text().split("\r\n");
            ASSERT_EQ(lines.size(), 2);
            for (const QString& line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(line) + 8, grid_->columnWidth(c))
                    << line.toStdString();
            }
            EXPECT_LE(2 * metrics.lineSpacing(), grid_->rowHeight(r));
        }
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ(grid_->item(r, c)->toolTip(), grid_->item(r, c)->text()) << r << "," << c;
    }
    EXPECT_GE(grid_->columnWidth(1), 80);
    EXPECT_LE(grid_->columnWidth(1) + grid_->columnWidth(2), grid_->viewport()->width() / 2);
    EXPECT_EQ(grid_->columnWidth(5), grid_->horizontalHeader()->defaultSectionSize());

    const auto queries = Requests("/otn/leftTicket/query");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].query, "leftTicketDTO.train_date=" + date_ +
                                    "&leftTicketDTO.from_station=BJP"
                                    "&leftTicketDTO.to_station=SHH&purpose_codes=ADULT");
    EXPECT_EQ(Controls().fromStationEdit->text(), QString("北京|BJP"));  // boxes keep their texts
}

// A train the service takes waitlist orders for says so on its sold-out classes, and only there.
TEST_F(QueryScreenTest, ASoldOutClassOfAWaitlistTrainSaysTheServiceTakesWaitlistOrders) {
    sim::TrainSpec waitlisted =
        Train("G103", "07:00", "12:50", "05:50", true, {{"9", "无"}, {"M", "有"}, {"O", "无"}});
    waitlisted.takesWaitlist = true;
    sim_.AddTrain(date_, "VNP", "AOH", waitlisted);
    Query("北京|BJP", "上海|SHH");
    ASSERT_EQ(grid_->rowCount(), 4);
    std::map<QString, int> rows;
    for (int r = 1; r < grid_->rowCount(); ++r) {
        rows[grid_->item(r, 0)->text()] = r;
    }
    ASSERT_TRUE(rows.contains("G103") && rows.contains("G101"));
    int waitlistTips = 0;
    for (int c = 0; c < 14; ++c) {
        const QTableWidgetItem* cell = grid_->item(rows["G103"], c);
        if (cell->text() == "无") {
            EXPECT_TRUE(cell->toolTip().contains("候补")) << c;
            EXPECT_TRUE(cell->toolTip().contains("12306手机客户端")) << c;
            ++waitlistTips;
        } else {
            EXPECT_EQ(cell->toolTip(), cell->text()) << c;
        }
        const QTableWidgetItem* plain = grid_->item(rows["G101"], c);
        EXPECT_EQ(plain->toolTip(), plain->text()) << "G101 takes no waitlist orders; " << c;
    }
    EXPECT_EQ(waitlistTips, 2);
}

// The service's flag says a train is on sale; a train with every class at 无 (or --) is not
// buyable all the same. Two days on the way are marked too.
TEST_F(QueryScreenTest, ATrainWithNoClassLeftIsNotBuyableAndALaterArrivalIsMarked) {
    sim_.AddTrain(date_, "TJP", "NJH",
                  Train("G201", "08:00", "12:30", "04:30", true, {{"O", "无"}, {"M", "--"}}));
    sim_.AddTrain(date_, "TJP", "NJH",
                  Train("Z9", "22:10", "06:20", "32:10", true, {{"1", "无"}, {"3", "2"}}));
    Query("天津|TJP", "南京|NJH");
    ASSERT_EQ(grid_->rowCount(), 3);
    const std::map<QString, std::pair<QString, QString>> expected{
        {"G201", {"南京|NJH\r\n12:30", "×"}},
        {"Z9", {"南京|NJH\r\n+2日06:20", "√"}},
    };
    for (int r = 1; r < 3; ++r) {
        const QStringList row = Row(r);
        ASSERT_TRUE(expected.contains(row[0])) << row[0].toStdString();
        EXPECT_EQ(row[2], expected.at(row[0]).first);
        EXPECT_EQ(row[13], expected.at(row[0]).second) << row[0].toStdString();
    }
}

// Results of the stations queried go as soon as a station box changes: they would pass for the
// new stations' trains.
TEST_F(QueryScreenTest, ChangingAStationBoxClearsTheOldResults) {
    const QString emptyCaption = Status();
    for (const char* box : {"编辑框3", "编辑框4"}) {
        SCOPED_TRACE(box);
        Query("北京|BJP", "上海|SHH");
        ASSERT_EQ(grid_->rowCount(), 3);
        auto* station = Find<QLineEdit>(box);
        station->setFocus();
        QTest::keyClick(station, Qt::Key_Backspace);
        EXPECT_EQ(grid_->rowCount(), 1);
        EXPECT_EQ(Row(0), kHeader);
        EXPECT_EQ(Status(), emptyCaption);
    }
}

TEST_F(QueryScreenTest, TravelDateBeforeTheStartUpMomentIsRefused) {
    auto* travel = Controls().travelDateEdit;
    travel->setDateTime(window_->CreatedAt().addDays(-1));
    Query("北京|BJP", "上海|SHH");
    EXPECT_EQ(watcher_.Texts(), QStringList{"出发时间不能早于今天！"});
    EXPECT_TRUE(Requests("/otn/leftTicket/query").empty());
    EXPECT_EQ(Status(), QString("列车查询结果"));

    // The start-up day itself passes the check, also when the user stepped away from it and
    // back: the picker keeps the time of day. The service keeps China Standard Time, so from
    // 16:00 UTC on a machine on UTC it may still refuse the client's "today"; only the client's
    // own check is under test here.
    watcher_.Clear();
    travel->setDateTime(window_->CreatedAt());
    travel->setFocus();
    QTest::keyClick(travel, Qt::Key_Up);
    EXPECT_EQ(travel->date(), window_->CreatedAt().date().addYears(1));
    QTest::keyClick(travel, Qt::Key_Down);
    EXPECT_EQ(travel->dateTime(), window_->CreatedAt());
    Query("北京|BJP", "上海|SHH");
    EXPECT_FALSE(watcher_.Texts().contains("出发时间不能早于今天！"))
        << watcher_.Texts().join('|').toStdString();
    const auto queries = Requests("/otn/leftTicket/query");
    ASSERT_EQ(queries.size(), 1u);
    const std::string startUpDay = window_->CreatedAt().date().toString("yyyy-MM-dd").toStdString();
    EXPECT_NE(queries[0].query.find("train_date=" + startUpDay), std::string::npos);
}

TEST_F(QueryScreenTest, AnEmptyStationBoxIsRefused) {
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"", "上海|SHH"}, Case{"北京|BJP", ""}, Case{"", ""}}) {
        SCOPED_TRACE(std::string(c.from) + "->" + c.to);
        watcher_.Clear();
        Query(c.from, c.to);
        EXPECT_EQ(watcher_.Texts(), QStringList{"请选择站点"});
        EXPECT_TRUE(Controls().queryButton->isEnabled());
    }
    EXPECT_TRUE(Requests("/otn/leftTicket/query").empty());
}

// A box must name a station, and not the one in the other box; nothing is sent otherwise.
TEST_F(QueryScreenTest, StationsThatNameNoStationOrTheSameOneAreRefused) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const std::vector<Case> cases{
        {"zzqqx", "上海|SHH", "未找到车站：zzqqx"},
        {"北京|BJP", "上海|ZZZ", "未找到车站：上海|ZZZ"},
        {"北京|BJP", "上", "未找到车站：上"},
        {"北京|BJP", "北京|BJP", "出发站和到达站不能相同"},
        {"北京", "北京|BJP", "出发站和到达站不能相同"},
        {"BJP", "北京", "出发站和到达站不能相同"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "->" + c.to);
        watcher_.Clear();
        Query(c.from, c.to);
        EXPECT_EQ(watcher_.Texts(), QStringList{c.message});
        EXPECT_EQ(Controls().fromStationEdit->text(), QString(c.from));
        EXPECT_TRUE(Controls().queryButton->isEnabled());
    }
    EXPECT_TRUE(Requests("/otn/leftTicket/query").empty());
    EXPECT_FALSE(Controls().fromStationCombo->view()->isVisible());
}

// A station's own name becomes its choice text; a telegraph code is sent as typed.
TEST_F(QueryScreenTest, StationNamesAndCodesNameTheirStations) {
    Query("北京", "上海");
    EXPECT_TRUE(watcher_.Texts().isEmpty());
    EXPECT_EQ(Controls().fromStationEdit->text(), QString("北京|BJP"));
    EXPECT_EQ(Controls().toStationEdit->text(), QString("上海|SHH"));
    EXPECT_EQ(Status(),
              QString::fromStdString("出发日期:" + date_) + "  北京->上海(共查询到2趟列车)");
    EXPECT_EQ(grid_->rowCount(), 3);

    Query("VNP", "AOH");
    EXPECT_TRUE(watcher_.Texts().isEmpty());
    EXPECT_EQ(grid_->rowCount(), 3);
    const auto queries = Requests("/otn/leftTicket/query");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_NE(queries[0].query.find("from_station=BJP&leftTicketDTO.to_station=SHH&"),
              std::string::npos)
        << queries[0].query;
    EXPECT_NE(queries[1].query.find("from_station=VNP&leftTicketDTO.to_station=AOH&"),
              std::string::npos)
        << queries[1].query;
}

TEST_F(QueryScreenTest, EveryQueryReplacesTheRowsAndAFailureEmptiesThem) {
    Query("北京|BJP", "上海|SHH");
    ASSERT_EQ(grid_->rowCount(), 3);

    // Failures after a good query: the message, the status line, and no train of the earlier
    // query left in the grid. A service message; a reply without any train list (here an empty
    // body); a refusal through the real path (a date outside the presale window).
    struct Failure {
        const char* what;
        std::optional<sim::Fault> fault;
        int daysAhead;
        const char* message;  // nullptr: any service text
    };
    const std::vector<Failure> failures{
        {"message", sim::Fault{sim::FaultKind::MessagesError, 0, "查询超时", 1}, kDaysAhead,
         "查询超时"},
        {"empty body", sim::Fault{sim::FaultKind::EmptyBody, 0, "", 1}, kDaysAhead,
         "服务返回了无法识别的内容"},
        {"presale", std::nullopt, 60, nullptr},
    };
    const QDate travelDate = QDate::fromString(QString::fromStdString(date_), "yyyy-MM-dd");
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        Controls().travelDateEdit->setDate(travelDate);
        watcher_.Clear();
        Query("北京|BJP", "上海|SHH");
        ASSERT_EQ(grid_->rowCount(), 3);
        watcher_.Clear();
        if (f.fault) {
            sim_.SetFault("/otn/leftTicket/query", *f.fault);
        }
        Controls().travelDateEdit->setDate(QDate::currentDate().addDays(f.daysAhead));
        Query("北京|BJP", "上海|SHH");
        ASSERT_EQ(watcher_.Count(), 1);
        if (f.message != nullptr) {
            EXPECT_EQ(watcher_.Texts()[0], QString(f.message));
        }
        EXPECT_FALSE(watcher_.Texts()[0].isEmpty());
        EXPECT_EQ(Status(), QString("查询结果"));
        ASSERT_EQ(grid_->rowCount(), 1);
        EXPECT_EQ(Row(0), kHeader);
        EXPECT_TRUE(Controls().queryButton->isEnabled());
    }

    // A successful query with no train replaces every row.
    Controls().travelDateEdit->setDate(travelDate);
    Query("北京|BJP", "上海|SHH");
    ASSERT_EQ(grid_->rowCount(), 3);
    watcher_.Clear();
    Query("北京|BJP", "广州南|IZQ");
    EXPECT_TRUE(watcher_.Texts().isEmpty());
    ASSERT_EQ(grid_->rowCount(), 1);
    EXPECT_EQ(Row(0), kHeader);
    EXPECT_EQ(grid_->item(0, 0)->background().style(), Qt::NoBrush);
    EXPECT_TRUE(Status().endsWith("北京->广州南(共查询到0趟列车)")) << Status().toStdString();
}

TEST_F(QueryScreenTest, TicketKindChoosesTheQueryPurpose) {
    struct Case {
        QRadioButton* radio;
        const char* purpose;
    };
    for (const Case& c : {Case{Controls().studentRadio, "purpose_codes=0X00"},
                          Case{Controls().adultRadio, "purpose_codes=ADULT"}}) {
        SCOPED_TRACE(c.radio->text().toStdString());
        sim_.ClearRequestLog();
        c.radio->click();
        Query("北京|BJP", "上海|SHH");
        const auto queries = Requests("/otn/leftTicket/query");
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_TRUE(queries[0].query.ends_with(c.purpose)) << queries[0].query;
    }
}

TEST(QueryFailureMessage, IsTheServiceTextOrTheNetworkHint) {
    EXPECT_EQ(QueryScreen::FailureMessage("系统繁忙，请稍后重试！"),
              QString("系统繁忙，请稍后重试！"));
    EXPECT_EQ(QueryScreen::FailureMessage(""), QString("查询失败，请检查网络连接"));
}

class BookingOpenTest : public QueryScreenTest {
protected:
    void DoubleClickRow(int row) {
        const QRect cell = grid_->visualItemRect(grid_->item(row, 0));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
};

TEST_F(BookingOpenTest, DoubleClickBeforeSignInAsksForIt) {
    Query("北京|BJP", "上海|SHH");
    DoubleClickRow(1);
    EXPECT_EQ(watcher_.Texts(), QStringList{"请先登录12306帐号！"});
    EXPECT_TRUE(watcher_.DialogNames().isEmpty());
}

// The dialog shows the train of the row as the query returned it, on the date queried, even when
// the date picker has moved on since.
TEST_F(BookingOpenTest, DoubleClickAfterSignInOpensTheBookingDialogForATrainRow) {
    Query("北京|BJP", "上海|SHH");
    state_->session.SignIn();  // what a successful sign-in leaves behind
    auto* travel = Controls().travelDateEdit;
    travel->setDate(travel->date().addDays(1));
    int openedOnRow = -1;
    bool modal = false;
    QStringList train;
    watcher_.SetDialogHandler([&](QDialog& dialog) {
        openedOnRow = grid_->currentRow();
        modal = dialog.isModal();
        const BookingDialogControls* booking = testing::BookingControls(dialog);
        ASSERT_NE(booking, nullptr);
        for (const QLineEdit* box : {booking->trainCodeEdit, booking->travelDateEdit,
                                     booking->fromStationEdit, booking->toStationEdit}) {
            train << box->text();
        }
        dialog.reject();
    });
    DoubleClickRow(2);
    EXPECT_EQ(watcher_.DialogNames(), QStringList{"BookingDialog"});
    EXPECT_EQ(openedOnRow, 2);
    EXPECT_TRUE(modal);
    EXPECT_EQ(train, (QStringList{"T109", QString::fromStdString(date_), "北京", "上海"}));
    EXPECT_TRUE(watcher_.Texts().isEmpty());

    // The header row is no train: nothing opens.
    DoubleClickRow(0);
    EXPECT_EQ(watcher_.DialogNames().size(), 1);
}

// The walk of a journey: two trains picked at once in the grid (Ctrl+click, then Enter), two more
// dates and two passengers ticked in the dialog, 确认: one journey of 2 travellers x 3 dates x 2
// trains, whose round the dialog said costs 3 queries (one per date: both trains share a pair).
TEST_F(BookingOpenTest, SeveralTrainsPickedInTheGridBookOneJourney) {
    sim_.AddTrain(date_, "VNP", "AOH",
                  Train("G103", "07:20", "13:10", "05:50", true, {{"O", "有"}, {"M", "3"}}));
    Query("北京|BJP", "上海|SHH");
    state_->session.SignIn();  // what a successful sign-in leaves behind
    state_->passengerList.Set(
        {Passenger("张三", "110101199001011234"), Passenger("李四", "110101200501012345")});
    std::map<QString, int> rowOf;
    for (int row = 1; row < grid_->rowCount(); ++row) {
        rowOf[grid_->item(row, 0)->text()] = row;
    }
    ASSERT_TRUE(rowOf.contains("G101") && rowOf.contains("G103")) << rowOf.size();
    for (const auto& [code, modifier] :
         {std::pair{"G101", Qt::NoModifier}, std::pair{"G103", Qt::ControlModifier}}) {
        const QRect cell = grid_->visualItemRect(grid_->item(rowOf[code], 0));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, modifier, cell.center());
    }
    ASSERT_EQ(grid_->selectionModel()->selectedRows().size(), 2);

    const QDate queried = QDate::fromString(QString::fromStdString(date_), "yyyy-MM-dd");
    QString trainsShown;
    QString roundCost;
    std::optional<GrabJourney> journey;
    watcher_.SetDialogHandler([&](QDialog& dialog) {
        const BookingDialogControls* booking = testing::BookingControls(dialog);
        ASSERT_NE(booking, nullptr);
        trainsShown = booking->trainCodeEdit->text();
        testing::AddDate(*booking, queried.addDays(1));
        testing::AddDate(*booking, queried.addDays(2));
        testing::TickTraveller(*booking, 0, 0);
        testing::TickTraveller(*booking, 1, 0);
        testing::SeatClassBox(*booking, "二等座")->click();
        roundCost = booking->roundCostLabel->text();
        QTimer::singleShot(0, &dialog, [&dialog, booking, &journey] {
            booking->confirmButton->click();
            journey = qobject_cast<BookingDialog*>(&dialog)->BookedJourney();
            if (dialog.isVisible()) {
                booking->backButton->click();
            }
        });
    });
    QTest::keyClick(grid_, Qt::Key_Return);
    EXPECT_EQ(watcher_.DialogNames(), QStringList{"BookingDialog"});
    EXPECT_TRUE(watcher_.Texts().isEmpty()) << watcher_.Texts().join(' ').toStdString();
    EXPECT_EQ(trainsShown, "G101、G103");
    EXPECT_EQ(roundCost, "每轮查询 3 次");
    ASSERT_TRUE(journey.has_value());
    EXPECT_EQ(journey->travellers.size(), 2u);
    EXPECT_EQ(journey->dates.size(), 3u);
    ASSERT_EQ(journey->trains.size(), 2u);
    EXPECT_EQ(journey->trains[0].trainCode, "G101");
    EXPECT_EQ(journey->trains[1].trainCode, "G103");
    EXPECT_EQ(journey->trains[1].stations.from, (Station{"北京南", "VNP"}));
    EXPECT_EQ(RoundQueries(*journey).size(), 3u);
    EXPECT_EQ(DateText(journey->dates[2]), queried.addDays(2).toString("yyyy-MM-dd").toStdString());
    // The list holds the journey as one line.
    ASSERT_EQ(state_->grabList.RowCount(), 1);
    EXPECT_EQ(state_->grabList.Rows()[0].journey, *journey);
}

TEST_F(QueryScreenTest, DatesStartOnTheServicesToday) {
    // The service keeps China Standard Time: at 17:20 UTC it is already 01:20 the next day there.
    SetServiceMomentSource([] { return QDateTime(QDate(2026, 3, 1), QTime(17, 20, 5), Qt::UTC); });
    MainWindow window(*state_);
    SetServiceMomentSource({});
    const MainWindowControls& c = window.Controls();
    for (const QDateTimeEdit* date :
         {c.travelDateEdit, c.createdAtEdit, c.completedStartDateEdit, c.completedEndDateEdit}) {
        EXPECT_EQ(date->dateTime(), QDateTime(QDate(2026, 3, 2), QTime(1, 20, 5)))
            << date->objectName().toStdString();
    }
    // With the real clock, the default travel date is the simulator's (the service's) today.
    MainWindow now(*state_);
    EXPECT_EQ(now.Controls().travelDateEdit->date().toString("yyyy-MM-dd").toStdString(),
              sim_.DateFromToday(0));
}

TEST_F(BookingOpenTest, DoubleClickWithoutACurrentRowDoesNothing) {
    state_->session.SignIn();
    grid_->setCurrentCell(-1, -1);
    emit grid_->cellDoubleClicked(0, 0);  // a double-click that left no current row
    QApplication::processEvents();
    EXPECT_TRUE(watcher_.DialogNames().isEmpty());
    EXPECT_TRUE(watcher_.Texts().isEmpty());
}

}  // namespace
}  // namespace lunvex
