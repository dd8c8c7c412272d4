#pragma once

#include <QJsonObject>
#include <QString>

namespace qv {

// Whether a punch counts: an invalidated punch stays in the history but is left
// out of every computation.
enum class PontoRegistroStatus { ativo, invalidado };

// "ATIVO", "INVALIDADO": the service's codes.
QString pontoRegistroStatusCodigo(PontoRegistroStatus status);
// "status" trimmed and upper-cased against the codes; absent or any other
// text ("CANCELADO") counts as active.
PontoRegistroStatus pontoRegistroStatusFromRegistro(const QJsonObject &registro);

}  // namespace qv
