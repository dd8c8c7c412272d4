#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The status, invalidation, HR confirmation and manual-entry readers of a
// punch record. Optional texts are trimmed and none when empty.
class PontoRegistroStatusHelper {
public:
    static bool isAtivo(const QJsonObject &registro);
    static bool isInvalidado(const QJsonObject &registro);
    // "justificativa_confirmada" true, or a text reading "true" in any case.
    static bool justificativaConfirmada(const QJsonObject &registro);
    // Invalidated and not yet confirmed by HR.
    static bool pendenteConfirmacaoRh(const QJsonObject &registro);

    static std::optional<QString> motivoInvalidacao(const QJsonObject &registro);
    // The label of "categoria_invalidacao"; none for a blank or unknown id.
    static std::optional<QString> categoriaInvalidacaoRotulo(const QJsonObject &registro);
    static std::optional<QString> usuarioInvalidacaoLogin(const QJsonObject &registro);
    static std::optional<QString> usuarioConfirmacaoLogin(const QJsonObject &registro);

    static bool inseridoManualmente(const QJsonObject &registro);
    static std::optional<QString> motivoManual(const QJsonObject &registro);
    static std::optional<QString> usuarioInclusaoLogin(const QJsonObject &registro);

    // The warning shown before invalidating punch `id`, counting the other
    // active punches of its day among `registros` (one employee's): none left
    // gives "O dia ficará sem batidas válidas.", an odd number "O dia ficará
    // com N batida(s) válida(s) (quantidade ímpar)."; an even number, an
    // unknown id or an unreadable time give none.
    static std::optional<QString> avisoConsistenciaDia(qint64 id, const QList<QJsonObject> &registros);
};

}  // namespace qv
