#include "app/ProfileStartup.h"

#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

#include "grab/GrabListFile.h"
#include "grab/GrabRowCells.h"
#include "ui/AppState.h"
#include "ui/CalendarDate.h"
#include "ui/LogEdit.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/PreferencesKeeper.h"
#include "ui/ServiceTime.h"

namespace lunvex {

namespace {

// What the user is told about a list file that gave no rows; empty when there is nothing to say.
QString UnusableListMessage(const std::string& folder, const LoadedGrabList& loaded) {
    const QString path = QString::fromStdString(GrabListFilePath(folder));
    if (loaded.state == GrabListFileState::Unreadable) {
        return QStringLiteral("抢票列表文件无法读取（") + QString::fromStdString(loaded.reason) +
               QStringLiteral("），本次以空列表启动，文件保持原样，本次运行不保存抢票列表：") +
               path;
    }
    if (loaded.state != GrabListFileState::Damaged) {
        return {};
    }
    const QString start = QStringLiteral("抢票列表文件已损坏，无法读取，本次以空列表启动。");
    if (loaded.keptAsidePath.empty()) {
        return start + QStringLiteral("该文件无法另存，本次运行不保存抢票列表：") + path;
    }
    return start + QStringLiteral("原文件已另存为：") +
           QString::fromStdString(loaded.keptAsidePath);
}

QString PastRowLine(const GrabListRow& row) {
    const GrabRow cells = JourneyRowCells(row.journey);
    return QStringLiteral("乘车日期已过，已从抢票列表删除：") + QString::fromStdString(cells[3]) +
           QLatin1Char(' ') + QString::fromStdString(cells[0]) + QLatin1Char(' ') +
           QString::fromStdString(cells[4]) + QStringLiteral("\r\n");
}

// Saves the list at every change; a failed save says so in the log, with the reason.
void KeepSaved(AppState& state, LogEdit* log) {
    QPointer<LogEdit> logBox(log);
    KeepGrabListSaved(state.grabList, state.profileFolder, [logBox](const std::string& reason) {
        const QString line = QStringLiteral("抢票列表保存失败：") + QString::fromStdString(reason) +
                             QStringLiteral("\r\n");
        QMetaObject::invokeMethod(
            logBox,
            [logBox, line] {
                if (logBox) {
                    logBox->AppendText(line);
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

MainWindow* OpenMainWindow(AppState& state) {
    const std::string& folder = state.profileFolder;
    LoadedGrabList loaded = LoadGrabList(folder);
    const std::vector<GrabListRow> past =
        TakePastRows(loaded.rows, TravelDateOf(ServiceNow().date()));
    for (const GrabListRow& row : loaded.rows) {
        state.grabList.AppendJourney(row.journey, row.state);
    }
    auto* window = new MainWindow(state);
    if (folder.empty()) {
        return window;
    }
    new PreferencesKeeper(*window, folder);
    LogEdit* log = window->Controls().grabLog;
    for (const GrabListRow& row : past) {
        log->AppendText(PastRowLine(row));
    }
    const QString unusable = UnusableListMessage(folder, loaded);
    // A file that cannot be read, or a damaged one that could not be moved aside, is not
    // overwritten.
    if (unusable.isEmpty() || !loaded.keptAsidePath.empty()) {
        KeepSaved(state, log);
        // A list without its past rows, or read in the older form, is written anew.
        if (!past.empty() || loaded.oldForm) {
            SaveGrabList(folder, state.grabList.Rows());
        }
    }
    if (!unusable.isEmpty()) {
        QTimer::singleShot(0, window, [window, unusable] { ShowMessage(window, unusable); });
    }
    return window;
}

}  // namespace lunvex
