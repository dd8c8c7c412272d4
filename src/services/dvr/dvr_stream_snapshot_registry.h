#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// The live frame of every DVR channel that a view is playing: the photo capture
// and the scale operator's picker take a channel's frame from here when the
// DVR's still image fails. One grabber per channel (1 or more); the last
// registration of a channel replaces the earlier one. Touched only from the
// event loop.
class DvrStreamSnapshotRegistry {
public:
    using Grabber = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    // Stores the grabber of the channel and returns its token; a channel below
    // 1 is ignored (token 0).
    static quint64 registrar(int canal, Grabber grabber);
    // Removes the channel's entry only when it is still the one registered
    // with this token, so a second view of the same channel keeps its own.
    static void remover(int canal, quint64 token);
    // Removes the channel's entry, whoever registered it.
    static void remover(int canal);
    static bool canalDisponivel(int canal);
    // The channel's current frame as JPEG; none without an entry, for a
    // channel below 1, or when the grabber fails.
    static QCoro::Task<std::optional<QByteArray>> capturarCanal(int canal);
    // Forgets every entry (between tests).
    static void limparParaTestes();
};

}  // namespace qv
