#pragma once
// Work whose result the UI shows, run off the UI thread with Qt's own means: `work` runs on
// `pool` (QtConcurrent::run) and a QFutureWatcher, a child of `context`, hands `deliver(result)`
// to `context`'s thread once it is done. Nothing is delivered once `context` is gone; the pool's
// owner waits for running work by ending the pool (its destructor waits).

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

namespace lunvex {

template <typename Work, typename Deliver>
void RunThenDeliver(QThreadPool& pool, QObject* context, Work work, Deliver deliver) {
    using Result = std::invoke_result_t<Work&>;
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, deliver = std::move(deliver)]() mutable {
                         watcher->deleteLater();
                         deliver(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(&pool, std::move(work)));
}

}  // namespace lunvex
