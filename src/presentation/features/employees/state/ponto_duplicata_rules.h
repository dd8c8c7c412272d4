#pragma once

// The texts of the duplicate punch suggestions. Pure functions.
#include "domain/entities/ponto_duplicata_sugestao.h"

#include <QList>
#include <QString>

namespace qv {

namespace PontoDuplicataTexts {
inline const QString kInvalidarDuplicata = QStringLiteral("Invalidar duplicata");
inline const QString kInvalidarManualmente = QStringLiteral("Invalidar manualmente");
inline const QString kIgnorar = QStringLiteral("Ignorar");
inline const QString kTituloConfirmar = QStringLiteral("Invalidar duplicata?");
inline const QString kConfirmar = QStringLiteral("Invalidar");
inline const QString kMotivoAutomatico = QStringLiteral("Duplicata detectada automaticamente");
}  // namespace PontoDuplicataTexts

// The suggested punch's "data_hora" (PontoDataHora::parseRegistro) in the
// format; "-" when it does not read.
QString rotuloHoraDuplicata(const PontoDuplicataSugestao &sugestao, const QString &formato);
// One suggestion: "Duplicata detectada (08:00 · base 07:59)"; several:
// "3 duplicatas detectadas no periodo". Empty for none.
QString textoAlertaDuplicatas(const QList<PontoDuplicataSugestao> &sugestoes, const QString &formato);
// The question before the one-step invalidation of the suggestion.
QString mensagemConfirmarDuplicata(const PontoDuplicataSugestao &sugestao);

}  // namespace qv
