#pragma once

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace qv {

// Runs work(from, to) over [0, count) in slices of `slice` on the pool's
// threads and returns when every slice is done. A count of one slice or
// less runs here. Waits on the pool from the calling thread: never call it
// from a task that itself runs on the pool (a pool of one thread would wait
// on itself).
template <typename Work>
void inSlices(qsizetype count, qsizetype slice, const Work &work) {
    if (count <= slice) {
        if (count > 0) {
            work(qsizetype(0), count);
        }
        return;
    }
    QList<qsizetype> starts;
    starts.reserve((count + slice - 1) / slice);
    for (qsizetype from = 0; from < count; from += slice) {
        starts.append(from);
    }
    QtConcurrent::blockingMap(starts, [&](qsizetype from) { work(from, std::min(count, from + slice)); });
}

}  // namespace qv
