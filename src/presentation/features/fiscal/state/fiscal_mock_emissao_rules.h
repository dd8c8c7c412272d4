#pragma once

// The mock emission's texts: the order number read from its field, the
// result card and the history entries. No widget here.
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

namespace fiscal_mock_texts {
inline const QString kTitle = QStringLiteral("Emissao mock (sem A1)");
inline const QString kIntro = QStringLiteral(
    "Simula o fluxo de autorizacao/rejeicao sem certificado e sem SEFAZ. Use para testar telas e configuracoes na API "
    "DEV.");
inline const QString kNumero = QStringLiteral("Numero do pedido (opcional)");
inline const QString kRejeicao = QStringLiteral("Simular rejeicao");
inline const QString kEmitir = QStringLiteral("Emitir mock");
inline const QString kHistorico = QStringLiteral("Historico mock");
}  // namespace fiscal_mock_texts

// The field's trimmed text as a whole number; none when empty or not one
// ("12a").
std::optional<qint64> fiscalMockNumeroPedido(const QString &text);

// The card of an answer holding a "documento" object: "Resultado: ...",
// "Chave: ...", "Protocolo: ..." and the reason; none without one.
std::optional<QStringList> fiscalMockResultLines(const std::optional<QJsonObject> &answer);

// A history entry's title ("autorizado · pedido 12") and subtitle (the key,
// else the reason, else empty).
QString fiscalMockHistoryTitle(const QJsonObject &doc);
QString fiscalMockHistorySubtitle(const QJsonObject &doc);

}  // namespace qv
