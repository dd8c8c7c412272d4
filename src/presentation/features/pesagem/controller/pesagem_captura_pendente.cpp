/*
 * Keeps a record of each weight capture from before it is sent until its outcome is known, so that
 * a send without an answer can be checked later. nova takes a snapshot of the weighings a ticket
 * already has; enviarCapturaPendente stores the record, sends it and drops it once accepted or
 * refused. With no answer, conferirCapturaPendente fetches the ticket and looks for a weighing
 * that the snapshot lacks. The records are one JSON list under a single preferences key, with one
 * entry per codigoCliente and ticketId.
 */
#include "presentation/features/pesagem/controller/pesagem_captura_pendente.h"

#include "core/logging/logger.h"
#include "core/utils/idempotency_key.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace qv {

namespace {

// These names are the stored format. After a rename, fromJson would no longer find the value in
// records already saved, and would reject them for a missing required field.
const QLatin1String kKey("idempotency_key");
const QLatin1String kCodigoCliente("codigo_cliente");
const QLatin1String kTicketId("ticket_id");
const QLatin1String kOperadorId("operador_id");
const QLatin1String kPeso("peso");
const QLatin1String kTipoCamera("tipo_camera");
const QLatin1String kPesagensConhecidas("pesagens_conhecidas");
const QLatin1String kTotalPesagensAntes("total_pesagens_antes");

qint64 pesagemId(const QJsonObject &pesagem) { return PesagemTicketOperacional::asInt(pesagem.value("id")); }

// Compares to the hundredth, so floating-point noise does not matter: 12.34 and 12.3400001 both
// give 1234, while 12.34 and 12.35 differ.
bool mesmoPeso(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

// The identity of a stored record. The idempotency key and operator are left out, so a second
// capture for the same ticket takes the place of the first.
bool mesmaChave(const PesagemCapturaPendente &p, const QString &codigoCliente, qint64 ticketId) {
    return p.ticketId == ticketId && p.codigoCliente == codigoCliente;
}

}  // namespace

QJsonObject PesagemCapturaPendente::toJson() const {
    QJsonArray conhecidas;
    for (const qint64 id : pesagensConhecidas) {
        conhecidas.append(id);
    }
    return QJsonObject{{kKey, idempotencyKey},       {kCodigoCliente, codigoCliente},
                       {kTicketId, ticketId},        {kOperadorId, operadorId},
                       {kPeso, peso},                {kTipoCamera, tipoCamera},
                       {kPesagensConhecidas, conhecidas}, {kTotalPesagensAntes, totalPesagensAntes}};
}

// Absent or mistyped fields read as empty or zero, and the check at the end turns those that
// matter into nullopt. codigoCliente and tipoCamera may be empty.
std::optional<PesagemCapturaPendente> PesagemCapturaPendente::fromJson(const QJsonObject &object) {
    PesagemCapturaPendente p;
    p.idempotencyKey = object.value(kKey).toString().trimmed();
    p.codigoCliente = object.value(kCodigoCliente).toString();
    p.ticketId = PesagemTicketOperacional::asInt(object.value(kTicketId));
    p.operadorId = PesagemTicketOperacional::asInt(object.value(kOperadorId));
    p.peso = object.value(kPeso).toDouble();
    p.tipoCamera = object.value(kTipoCamera).toString();
    for (const QJsonValue &id : object.value(kPesagensConhecidas).toArray()) {
        p.pesagensConhecidas.append(PesagemTicketOperacional::asInt(id));
    }
    p.totalPesagensAntes = object.value(kTotalPesagensAntes).toInt();
    // Written as !(peso > 0) so that NaN is rejected along with zero and negative weights.
    if (p.idempotencyKey.isEmpty() || p.ticketId < 1 || !(p.peso > 0) || p.operadorId < 1) {
        return std::nullopt;
    }
    return p;
}

// The ticket must be as it was before the send. If it already held the new weighing, that weighing
// would count as known and could never confirm the capture.
PesagemCapturaPendente PesagemCapturaPendente::nova(const PesagemTicketOperacional &ticket, qint64 operadorId,
                                                    double peso, QString tipoCamera, QString codigoCliente) {
    PesagemCapturaPendente p;
    // Created once per capture and saved with the record, so the stored capture keeps the key it
    // was sent with.
    p.idempotencyKey = IdempotencyKey::create();
    p.codigoCliente = std::move(codigoCliente);
    p.ticketId = ticket.ticketId();
    p.operadorId = operadorId;
    p.peso = peso;
    p.tipoCamera = std::move(tipoCamera);
    for (const QJsonObject &pesagem : ticket.pesagens) {
        if (const qint64 id = pesagemId(pesagem); id > 0) {
            p.pesagensConhecidas.append(id);
        }
    }
    // Counts weighings without a usable id too. Ids 7, 0 and 9 give the known list 7, 9 and a
    // total of 3.
    p.totalPesagensAntes = static_cast<int>(ticket.pesagens.size());
    return p;
}

bool ticketRegistrouCaptura(const PesagemTicketOperacional &ticket, const PesagemCapturaPendente &pendente) {
    if (ticket.ticketId() != pendente.ticketId) {
        return false;
    }
    for (qsizetype i = 0; i < ticket.pesagens.size(); ++i) {
        const QJsonObject &pesagem = ticket.pesagens.at(i);
        const qint64 id = pesagemId(pesagem);
        // A weighing with an id is new if the snapshot lacks that id. One without an id is judged
        // by position: with 3 weighings before, index 3 and later are new.
        const bool nova = id > 0 ? !pendente.pesagensConhecidas.contains(id) : i >= pendente.totalPesagensAntes;
        // Being new is not enough: the weight must match as well, so a different weighing added to
        // the ticket meanwhile does not confirm this one.
        if (nova && mesmoPeso(PesagemTicketOperacional::asDouble(pesagem.value("peso_atual")), pendente.peso)) {
            return true;
        }
    }
    return false;
}

// A missing or empty value gives an empty list. Text that is not a JSON array is logged and also
// gives an empty list, while a single invalid entry is skipped and the rest are kept.
QList<PesagemCapturaPendente> PesagemCapturasPendentes::todas() const {
    QList<PesagemCapturaPendente> lista;
    const QString raw = m_preferences->getString(kChave).value_or(QString());
    if (raw.isEmpty()) {
        return lista;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        debugPrint(QStringLiteral("PesagemCapturasPendentes: unreadable list under ") + kChave);
        return lista;
    }
    for (const QJsonValue &entry : document.array()) {
        if (auto p = PesagemCapturaPendente::fromJson(entry.toObject())) {
            lista.append(std::move(*p));
        }
    }
    return lista;
}

std::optional<PesagemCapturaPendente> PesagemCapturasPendentes::doTicket(const QString &codigoCliente,
                                                                         qint64 ticketId) const {
    for (const PesagemCapturaPendente &p : todas()) {
        if (mesmaChave(p, codigoCliente, ticketId)) {
            return p;
        }
    }
    return std::nullopt;
}

// Removes an earlier record for the same pair before appending, which keeps doTicket's answer
// unique.
void PesagemCapturasPendentes::guardar(const PesagemCapturaPendente &pendente) {
    QList<PesagemCapturaPendente> lista = todas();
    lista.removeIf([&](const PesagemCapturaPendente &p) { return mesmaChave(p, pendente.codigoCliente, pendente.ticketId); });
    lista.append(pendente);
    gravar(lista);
}

void PesagemCapturasPendentes::descartar(const QString &codigoCliente, qint64 ticketId) {
    QList<PesagemCapturaPendente> lista = todas();
    const qsizetype removed =
        lista.removeIf([&](const PesagemCapturaPendente &p) { return mesmaChave(p, codigoCliente, ticketId); });
    // Nothing is written when no record matched, so discarding twice is harmless.
    if (removed > 0) {
        gravar(lista);
    }
}

void PesagemCapturasPendentes::gravar(const QList<PesagemCapturaPendente> &lista) {
    // An empty list removes the key instead of storing an empty array; todas reads both the same
    // way.
    if (lista.isEmpty()) {
        m_preferences->remove(kChave);
        return;
    }
    QJsonArray array;
    for (const PesagemCapturaPendente &p : lista) {
        array.append(p.toJson());
    }
    m_preferences->setString(kChave, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first suspension. The record is dropped only on a match, so it
// stays available for another check otherwise.
QCoro::Task<ResultadoCapturaPendente> conferirCapturaPendente(SalesLocalDataSource dataSource,
                                                              PesagemCapturasPendentes store,
                                                              PesagemCapturaPendente pendente) {
    using Tipo = ResultadoCapturaPendente::Tipo;
    auto lendo = dataSource.fetchPesagemTicket(pendente.ticketId);
    std::optional<PesagemTicketOperacional> ticket = co_await std::move(lendo);
    ResultadoCapturaPendente resultado;
    // The fetched ticket goes back to the caller with either outcome, and is empty when the fetch
    // gave none.
    resultado.ticket = std::move(ticket);
    if (resultado.ticket && ticketRegistrouCaptura(*resultado.ticket, pendente)) {
        store.descartar(pendente.codigoCliente, pendente.ticketId);
        resultado.tipo = Tipo::Confirmada;
        co_return resultado;
    }
    // Means that no proof was found, not that the capture failed. A ticket that could not be
    // fetched ends here too.
    resultado.tipo = Tipo::NaoConfirmada;
    co_return resultado;
}

QCoro::Task<ResultadoCapturaPendente> enviarCapturaPendente(SalesLocalDataSource dataSource,
                                                            PesagemCapturasPendentes store,
                                                            PesagemCapturaPendente pendente) {
    using Tipo = ResultadoCapturaPendente::Tipo;
    using Desfecho = SalesLocalDataSource::PesagemCapturaDesfecho;
    // Stored before the request starts, so if the program stops while waiting, the record and its
    // key are still there.
    store.guardar(pendente);
    SalesLocalDataSource::PesagemCaptura captura{.operadorId = pendente.operadorId,
                                                 .pesoAtual = pendente.peso,
                                                 .ticketId = pendente.ticketId,
                                                 .tipoCamera = pendente.tipoCamera,
                                                 .idempotencyKey = pendente.idempotencyKey};
    auto enviando = dataSource.capturarPesagemTicketComDesfecho(std::move(captura));
    Desfecho desfecho = co_await std::move(enviando);
    switch (desfecho.tipo) {
    case Desfecho::Tipo::Aceita: {
        store.descartar(pendente.codigoCliente, pendente.ticketId);
        ResultadoCapturaPendente resultado{Tipo::Confirmada, std::move(desfecho.ticket)};
        co_return resultado;
    }
    // A refusal is a definite answer, so the record goes as it does on acceptance; there is
    // nothing left to check.
    case Desfecho::Tipo::Recusada: {
        store.descartar(pendente.codigoCliente, pendente.ticketId);
        ResultadoCapturaPendente resultado{Tipo::Recusada, std::nullopt};
        co_return resultado;
    }
    case Desfecho::Tipo::SemResposta:
        break;
    }
    // Without an answer the capture may or may not have been registered. The ticket decides, and
    // the record stays stored unless the check confirms it.
    auto conferindo = conferirCapturaPendente(dataSource, store, pendente);
    ResultadoCapturaPendente resultado = co_await std::move(conferindo);
    co_return resultado;
}

}  // namespace qv
