/*
 * Maps a punch's status to and from the service's codes. Reading compares against the text
 * pontoRegistroStatusCodigo gives, so each code is spelled in one place.
 */
#include "domain/entities/ponto_registro_status.h"

#include "domain/entities/ponto_registro.h"

namespace qv {

QString pontoRegistroStatusCodigo(PontoRegistroStatus status) {
    switch (status) {
    case PontoRegistroStatus::ativo: return QStringLiteral("ATIVO");
    case PontoRegistroStatus::invalidado: return QStringLiteral("INVALIDADO");
    }
    return {};
}

PontoRegistroStatus pontoRegistroStatusFromRegistro(const QJsonObject &registro) {
    // " invalidado " becomes "INVALIDADO" and matches.
    const QString codigo = PontoRegistro::texto(registro, ponto_registro_chaves::kStatus).trimmed().toUpper();
    if (codigo == pontoRegistroStatusCodigo(PontoRegistroStatus::invalidado)) {
        return PontoRegistroStatus::invalidado;
    }
    return PontoRegistroStatus::ativo;
}

}  // namespace qv
