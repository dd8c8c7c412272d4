#pragma once

// The camera pictures of weighing items that are stored on the service but
// whose pictures did not go up. The two JPEG files of such an item move out
// of the temporary folder into a folder of the application data
// ("balanceiro_fotos_pendentes") under names of our own (never built from the
// service's code), with an index beside them (operation code, item id,
// tenant), so they survive a restart and can be sent again later. An entry
// leaves the queue, files and all, once its pictures are stored or when its
// operation is deleted. Nothing here throws: a queue that cannot be written
// keeps what it could and says so in its answers.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

struct BalanceiroFotosPendentesEntrada {
    QString codigo;    // trimmed, upper case
    qint64 itemId = 0;
    QString tenant;    // the client code signed in when the item was stored
    QString arquivoPainel;      // absolute paths inside the queue's folder
    QString arquivoPlataforma;

    bool operator==(const BalanceiroFotosPendentesEntrada &other) const = default;
};

class BalanceiroFotosPendentes {
public:
    static inline const QString kPastaNome = QStringLiteral("balanceiro_fotos_pendentes");
    static inline const QString kIndiceNome = QStringLiteral("pendentes.json");

    // The queue in the application data folder.
    BalanceiroFotosPendentes();
    // A queue in another folder (created when missing).
    explicit BalanceiroFotosPendentes(QString pasta);

    const QString &pasta() const { return m_pasta; }

    // Moves the two files into the queue for that item, replacing an earlier
    // entry of the same item; the entry, or none when a file could not be
    // moved (the files then stay where they were).
    std::optional<BalanceiroFotosPendentesEntrada> enfileirar(const QString &codigo, qint64 itemId,
                                                              const QString &tenant, const QString &arquivoPainel,
                                                              const QString &arquivoPlataforma);
    // Every entry of the tenant, oldest first; entries whose files are gone are dropped.
    QList<BalanceiroFotosPendentesEntrada> entradas(const QString &tenant) const;
    std::optional<BalanceiroFotosPendentesEntrada> entrada(const QString &tenant, const QString &codigo,
                                                           qint64 itemId) const;
    // Removes the entry and deletes its files.
    void remover(const QString &tenant, const QString &codigo, qint64 itemId);
    // Removes every entry of the operation (deleted on the service).
    void removerOperacao(const QString &tenant, const QString &codigo);

private:
    QList<BalanceiroFotosPendentesEntrada> ler() const;
    bool gravar(const QList<BalanceiroFotosPendentesEntrada> &entradas) const;

    QString m_pasta;
};

// Forgets the queued pictures of an operation deleted on the service, for the
// tenant signed in now (the operations panel calls it after a delete by code).
void descartarFotosPendentesDaOperacao(const QString &codigo);

// Whether an upload still belongs to the operation on the screen.
using BalanceiroEnvioValido = std::function<bool()>;

enum class BalanceiroFotosEnvioResultado {
    enviadas,     // both pictures stored
    naoEnviadas,  // one picture or both not stored after three attempts each
    invalidado,   // the operation changed meanwhile: nothing more was sent
};

// The bytes to upload for a picture file: as they are up to 409,600 bytes,
// else the upload compressor's result when it gives one; empty when the file
// cannot be read.
QCoro::Task<QByteArray> compressBalanceiroImage(QString arquivo);

// Sends an item's two pictures at the same time, the panel picture as
// "material" and the platform picture as "balanca", named with the code, the
// item id and epochMs. Each picture is tried up to three times, waiting 600 ms
// and then 1,200 ms (on Clock::current()) after a failed attempt; valido is
// asked before preparing, after preparing, before each attempt and after sending.
QCoro::Task<BalanceiroFotosEnvioResultado> enviarFotosBalanceiro(SalesLocalDataSource dataSource, QString codigo,
                                                                 qint64 itemId, QString arquivoPainel,
                                                                 QString arquivoPlataforma, qint64 epochMs,
                                                                 BalanceiroEnvioValido valido);

}  // namespace qv
