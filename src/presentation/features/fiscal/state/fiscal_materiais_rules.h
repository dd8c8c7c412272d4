#pragma once

// The fiscal settings of materials: the list's filter, a row's texts and
// state, and the body of one material's save. No widget here.
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qv {

namespace fiscal_materiais_texts {
inline const QString kTitle = QStringLiteral("Materiais fiscais");
inline const QString kConfigurado = QStringLiteral("Configurado");
inline const QString kPendente = QStringLiteral("Pendente");
inline const QString kNenhum = QStringLiteral("(nenhum)");
inline const QString kNatureza = QStringLiteral("Natureza / perfil");
inline const QString kCancel = QStringLiteral("Cancelar");
inline const QString kSave = QStringLiteral("Salvar");
inline const QString kSaved = QStringLiteral("Config fiscal do material salva.");
}  // namespace fiscal_materiais_texts

// The list's filter: every row, the rows whose "pendente" is true, the rows
// whose "configurado" is true. The chip reads "configurado" alone, so a row
// may show "Pendente" and still be left out of "Pendentes".
enum class FiscalMateriaisFiltro { todos, pendente, ok };

// The menu's entries in order: "Todos", "Pendentes", "Configurados".
const QList<QPair<QString, FiscalMateriaisFiltro>> &fiscalMateriaisFiltros();

bool fiscalMaterialPassa(const QJsonObject &row, FiscalMateriaisFiltro filtro);
bool fiscalMaterialConfigurado(const QJsonObject &row);
QString fiscalMaterialTitle(const QJsonObject &row);
// "Cod X · NCM Y · perfil Z", each absent value as "—".
QString fiscalMaterialSubtitle(const QJsonObject &row);
// The edit dialog's title: "descricao", else "codigo".
QString fiscalMaterialDialogTitle(const QJsonObject &row);

// The nature a row points to: an integer as is, a text read as a whole
// number; none when absent or unreadable.
std::optional<qint64> fiscalMaterialNaturezaId(const QJsonObject &row);
std::optional<qint64> fiscalMaterialId(const QJsonObject &row);

// The natures a material may be given: those not marked inactive.
QList<QJsonObject> fiscalNaturezasAtivas(const QList<QJsonObject> &naturezas);

struct FiscalMaterialConfigForm {
    QString ncm;
    QString cfopSaida;
    QString csosn;
    QString unidadeFiscal;
    std::optional<qint64> naturezaId;

    static FiscalMaterialConfigForm fromRow(const QJsonObject &row);
    // Texts trimmed, "natureza_id" or null, "origem" the row's own (0 when
    // absent).
    QJsonObject body(const QJsonObject &row) const;
};

}  // namespace qv
