#pragma once

// A material line of a load draft, as the load tab keeps it.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// One photo of a line, kept by the service. Only the bytes change: they are
// filled once downloaded and carried over when the line's list is reloaded.
struct ImagemCargaRascunho {
    qint64 id = 0;
    QString contentUrl;
    std::optional<QByteArray> bytes;
};

struct ItemCargaRascunho {
    QString key;                  // the line key ("l1", "l2"…)
    std::optional<qint64> id;     // the service's id, once stored
    QString materialNome;
    std::optional<qint64> materialId;
    bool pesado = false;
    std::optional<double> pesoKg;
    std::optional<qint64> embalagemItemId;
    std::optional<QString> embalagemNome;
    std::optional<double> embalagemQtd;
    QList<ImagemCargaRascunho> imagens;

    bool temEmbalagem() const { return embalagemItemId && embalagemQtd && *embalagemQtd > 0; }
};

// At most this many photos a line.
inline constexpr int kMaxFotosPorLinha = 2;

}  // namespace qv
