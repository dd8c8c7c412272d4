#pragma once

// The invalidation summary HR sees above the punch list, and the texts of the
// HR confirmation. Pure functions.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

namespace PontoRhInvalidacaoTexts {
inline const QString kTituloPainel = QStringLiteral("Invalidacoes no periodo");
inline const QString kPendentesSufixo = QStringLiteral(" pendente(s)");
inline const QString kRevisar = QStringLiteral("Revisar pendentes na lista");
// What the tab tells when the review button is pressed.
inline const QString kRevisarAviso =
    QStringLiteral("Confirme as batidas invalidadas com badge \"PENDENTE RH\" na lista.");
inline const QString kTituloConfirmar = QStringLiteral("Confirmar invalidacao?");
inline const QString kTextoConfirmar =
    QStringLiteral("Como gestor RH, voce valida que a invalidacao esta correta e documentada.");
inline const QString kObservacao = QStringLiteral("Observacao (opcional)");
inline const QString kConfirmar = QStringLiteral("Confirmar");
}  // namespace PontoRhInvalidacaoTexts

struct PontoResumoInvalidacaoCategoria {
    QString categoria;  // the category id as the service sent it
    int total = 0;
    int pendentes = 0;

    bool operator==(const PontoResumoInvalidacaoCategoria &other) const = default;
};

struct PontoResumoInvalidacoes {
    int total = 0;
    int pendentes = 0;
    QList<PontoResumoInvalidacaoCategoria> porCategoria;  // in the service's order

    bool operator==(const PontoResumoInvalidacoes &other) const = default;
};

// "total_invalidacoes", "pendentes_confirmacao" and the objects of
// "por_categoria". Counts are whole numbers read from their text form; a
// missing or unreadable one is 0; entries that are no objects are skipped.
PontoResumoInvalidacoes lerResumoInvalidacoes(const QJsonObject &resumo);
// Whether the panel shows at all: a summary with a total or a pending count
// above 0.
bool painelInvalidacoesVisivel(const std::optional<QJsonObject> &resumo);
// The category's label, or for an id no category has, the id with blanks for
// the underscores.
QString rotuloCategoriaResumo(const QString &id);
// "Erro de importação: 2 (1 pend.)"; without " (… pend.)" when none is pending.
QString textoChipCategoriaResumo(const PontoResumoInvalidacaoCategoria &entrada);

}  // namespace qv
