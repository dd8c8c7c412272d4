#pragma once

// An operation nature as the list shows it and as its form edits and sends
// it. No widget here.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace qv {

namespace fiscal_naturezas_texts {
inline const QString kListTitle = QStringLiteral("Naturezas / perfis");
inline const QString kEmpty = QStringLiteral("Nenhum perfil. Crie o primeiro (ex.: Venda SN).");
inline const QString kNewTitle = QStringLiteral("Nova natureza");
inline const QString kEditTitle = QStringLiteral("Editar natureza");
inline const QString kSave = QStringLiteral("Salvar");
inline const QString kSaved = QStringLiteral("Perfil fiscal salvo.");
inline const QString kInactiveMark = QStringLiteral(" (inativo)");
}  // namespace fiscal_naturezas_texts

// One line of the form: a heading (empty key) or a field with its key, and
// whether it holds a rate.
struct FiscalNaturezaLine {
    QString key;
    QString label;
    bool rate = false;
    bool heading() const { return key.isEmpty(); }
};

const QList<FiscalNaturezaLine> &fiscalNaturezaLines();

// False only for a nature whose "ativo" is the JSON false.
bool fiscalNaturezaAtiva(const QJsonObject &natureza);

// "CFOP 5102 · CSOSN 102 · CST IBS 000", each absent value as "—", with
// " (inativo)" at the end for an inactive nature.
QString fiscalNaturezaSubtitle(const QJsonObject &natureza);

struct FiscalNaturezaForm {
    QMap<QString, QString> texts;
    // The edited nature's id read as a whole number; none for a new one (or
    // an id that does not read: it is then sent as a new nature).
    std::optional<qint64> id;
    bool editing = false;
    bool ativo = true;

    static FiscalNaturezaForm fromNatureza(const std::optional<QJsonObject> &natureza);

    QString text(const QString &key) const { return texts.value(key); }
    // A blank name: the form sends nothing.
    bool canSave() const { return !text(QStringLiteral("nome")).trimmed().isEmpty(); }
    // The key of the first rate typed that does not read; none when every
    // rate reads or is blank.
    std::optional<QString> refusedRate() const;
    // Texts trimmed (empty stays an empty text), rates as numbers or null, and
    // "ativo" as the nature had it: an inactive nature stays inactive.
    QJsonObject body() const;
};

}  // namespace qv
