/*
 * Maps each DVR channel to the grabber of the view that plays it, in one static table that lives
 * as long as the process. A view registers, keeps the token and gives it back on removal, while
 * capturarCanal runs whichever grabber is current.
 */
#include "services/dvr/dvr_stream_snapshot_registry.h"

#include <QHash>

#include <exception>

namespace qv {
namespace {

struct Entry {
    quint64 token = 0;
    DvrStreamSnapshotRegistry::Grabber grabber;
};

QHash<int, Entry> &entries() {
    static QHash<int, Entry> map;
    return map;
}

quint64 &lastToken() {
    static quint64 token = 0;
    return token;
}

}  // namespace

quint64 DvrStreamSnapshotRegistry::registrar(int canal, Grabber grabber) {
    if (canal < 1 || !grabber) {
        return 0;
    }
    // One counter serves all channels and starts at 1, so 0 never names a registration.
    const quint64 token = ++lastToken();
    entries().insert(canal, Entry{token, std::move(grabber)});
    return token;
}

void DvrStreamSnapshotRegistry::remover(int canal, quint64 token) {
    const auto found = entries().constFind(canal);
    // If one view got token 7 and a second view then took the channel with 8, removal with 7
    // leaves the second entry alone.
    if (found != entries().constEnd() && found->token == token) {
        entries().remove(canal);
    }
}

void DvrStreamSnapshotRegistry::remover(int canal) {
    if (canal >= 1) {
        entries().remove(canal);
    }
}

bool DvrStreamSnapshotRegistry::canalDisponivel(int canal) { return canal >= 1 && entries().contains(canal); }

QCoro::Task<std::optional<QByteArray>> DvrStreamSnapshotRegistry::capturarCanal(int canal) {
    if (canal < 1 || !entries().contains(canal)) {
        co_return std::nullopt;
    }
    // A copy: the view may release its entry while the grabber runs.
    const Grabber grabber = entries().value(canal).grabber;
    std::optional<QByteArray> frame;
    try {
        frame = co_await grabber();
    } catch (const std::exception &) {
        frame.reset();
    }
    // An empty frame counts as no frame, so callers need no size check.
    if (frame && frame->isEmpty()) {
        frame.reset();
    }
    co_return frame;
}

void DvrStreamSnapshotRegistry::limparParaTestes() { entries().clear(); }

}  // namespace qv
