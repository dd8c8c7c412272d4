#pragma once

// Reads the photos of a load operation's lines for the detail dialog, the A4
// document and the load term: for each line with an id, its picture list,
// then every picture with an address. At most four requests are in flight at
// once; the answer is the same as reading them one after another: each line's
// photos in the service's order, a failed download kept as a photo without
// bytes. Quiet service failures give an empty list or no bytes; anything the
// service calls do not absorb is passed on once every request has ended.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// One photo of a line: its bytes, or none when the download gave nothing.
struct FotoCargaDetalhe {
    std::optional<QByteArray> bytes;
    bool operator==(const FotoCargaDetalhe &) const = default;
};

using FotosCargaPorLinha = QMap<qint64, QList<FotoCargaDetalhe>>;

inline constexpr int kFotosCargaSimultaneas = 4;

// The photos of every line whose id is 1 or more, under that id; a line
// without pictures maps to an empty list.
QCoro::Task<FotosCargaPorLinha> carregarFotosLinhasCarga(SalesLocalDataSource source, QList<QJsonObject> linhas,
                                                         int simultaneas = kFotosCargaSimultaneas);

// The downloads that gave at least one byte, in order.
QList<QByteArray> fotosComBytes(const QList<FotoCargaDetalhe> &fotos);

}  // namespace qv
