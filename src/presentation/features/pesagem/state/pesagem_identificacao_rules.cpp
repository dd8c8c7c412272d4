/*
 * Turns what was picked or is on screen into values for the weighing screen: a numeric client id,
 * a plate to fill in, the camera to mark, its channel and view key, and a media record. The
 * functions keep no state. The view key is built on the channel choice, so a changed DVR channel
 * changes the key too.
 */
#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"

namespace qv {

std::optional<qint64> pesagemClienteId(const ContactSummary &cliente) {
    if (!cliente.id) {
        return std::nullopt;
    }
    bool ok = false;
    // A failed conversion returns 0, so only the flag tells an id of "0" from "12a", blank text or
    // a number too large.
    const qint64 id = cliente.id->trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return id;
}

std::optional<QString> pesagemPlacaCavaloDoMotorista(const QString &placaAtual, const MotoristaItem &motorista) {
    // A plate already typed wins over the driver's default.
    if (!placaAtual.trimmed().isEmpty() || !motorista.placaVeiculoPadrao) {
        return std::nullopt;
    }
    const QString padrao = motorista.placaVeiculoPadrao->trimmed();
    if (padrao.isEmpty()) {
        return std::nullopt;
    }
    return padrao.toUpper();
}

PesagemCameraOperacional pesagemCameraDestacada(const PesagemTicketOperacional *ticket) {
    // The null test comes first because status() needs a ticket.
    if (!ticket || ticket->status().isEmpty()) {
        return pesagemCameraDaEtapa(QString::fromLatin1(pesagem_status::aguardandoEntrada));
    }
    return pesagemCameraDaEtapa(ticket->status());
}

int pesagemCameraCanal(const DvrConfig &dvr, PesagemCameraOperacional camera) {
    switch (camera) {
    case PesagemCameraOperacional::entradaFrontal:
        return dvr.canalTara;
    case PesagemCameraOperacional::saidaTraseira:
        return dvr.canalBruto;
    case PesagemCameraOperacional::lateralPatio:
        return 3;
    case PesagemCameraOperacional::ocrPlaca:
        return 4;
    }
    // Reached only by a value outside the cases above.
    return 4;
}

// With the DVR and camera unchanged, another restart number is enough to change the key:
// "a-3-...-0" becomes "a-3-...-1".
QString pesagemCameraChaveView(const DvrConfig &dvr, PesagemCameraOperacional camera, int reinicio) {
    return dvr.id + QLatin1Char('-') + QString::number(pesagemCameraCanal(dvr, camera)) + QLatin1Char('-') +
           pesagemCameraCodigo(camera) + QLatin1Char('-') + QString::number(reinicio);
}

SalesLocalDataSource::PesagemMidia pesagemMidiaManual(const PesagemTicketOperacional &ticket, qint64 operadorId,
                                                      PesagemCameraOperacional camera) {
    SalesLocalDataSource::PesagemMidia midia;
    midia.ticketId = ticket.ticketId();
    midia.operadorId = operadorId;
    midia.etapaOperacao = ticket.status();
    // Without a weighing, pesagemId keeps its initial value.
    if (const std::optional<QJsonObject> ultima = ticket.ultimaPesagem()) {
        midia.pesagemId = PesagemTicketOperacional::asIntOrNull(ultima->value(QLatin1String("id")));
    }
    midia.tipoCamera = pesagemCameraCodigo(camera);
    return midia;
}

}  // namespace qv
