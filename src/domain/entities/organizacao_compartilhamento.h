#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// What one unit of an organisation lets another consult of its data, by
// category, as the service keeps it: unit rows (tenant_id, nome_unidade,
// tipo_unidade) and sharing rows (tenant_origem_id, tenant_destino_id,
// categoria, nivel, ativo), held as the service's JSON objects.
namespace compartilhamento {

inline const QString kNenhum = QStringLiteral("NENHUM");
inline const QString kConsulta = QStringLiteral("CONSULTA");
inline const QString kConsultaSemPreco = QStringLiteral("CONSULTA_SEM_PRECO");
inline const QString kConsultaComPreco = QStringLiteral("CONSULTA_COM_PRECO");
inline const QString kMateriais = QStringLiteral("MATERIAIS");

// The categories in the order the screen lists them.
const QStringList &categorias();
// The path segment that consults a category ("materiais"); none for a category
// this client cannot consult (FINANCEIRO) or does not know.
std::optional<QString> consultaSegmento(const QString &categoria);
// The levels offered for a category, in order.
QStringList niveisPara(const QString &categoria);
// The label the user sees for a level code (any case); "Não compartilhar" for
// an unknown one.
QString nivelLabel(const QString &nivel);

// A tenant id of a row, read from its text form; none when it does not parse.
std::optional<qint64> tenantId(const QJsonObject &row, const QString &key);

// The level stored for the pair and category: the first active row that
// matches, upper-cased; NENHUM while origin or destination is unset, or
// without such a row.
QString nivelAtual(const QList<QJsonObject> &compartilhamentos, const QString &categoria,
                   std::optional<qint64> origem, std::optional<qint64> destino);

// The tenant id of the first unit of that kind ("FILIAL", "MATRIZ").
std::optional<qint64> primeiraUnidadeDoTipo(const QList<QJsonObject> &unidades, const QString &tipo);

// The name of the unit, else "Tenant " and the id.
QString nomeUnidade(const QList<QJsonObject> &unidades, qint64 tenantId);

// The sharing rows the current unit may consult: those whose level, trimmed
// and upper-cased, is neither empty nor NENHUM.
QList<QJsonObject> compartilhadosComigo(const QList<QJsonObject> &compartilhamentos);

}  // namespace compartilhamento

}  // namespace qv
