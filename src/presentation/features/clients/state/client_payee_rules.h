#pragma once

// How a client's default payee is described and found: the labels of a payee
// record of the service's list, the text the client form shows for the
// chosen one, the reading of a stored payee id and the picker's local filter.
// A payee record stays the service's JSON object.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct ClientPayeeTexts {
    static inline const QString kTitle = QStringLiteral("Selecionar cadastro de pagamento");
    static inline const QString kTitleFor = QStringLiteral("Atribuir pagamento para ");
    static inline const QString kBuscar = QStringLiteral("Buscar por nome, documento, telefone, PIX ou banco");
    static inline const QString kNenhumRemover = QStringLiteral("Nenhum (remover vínculo)");
    static inline const QString kNenhumEncontrado = QStringLiteral("Nenhum cadastro encontrado.");
    static inline const QString kNenhum = QStringLiteral("Nenhum");
    static inline const QString kSemNome = QStringLiteral("Sem nome");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kFalhaAtribuir = QStringLiteral("Falha ao atribuir pagamento.");
};

namespace client_payee {

// The record's number: its "id" as a whole number; none when missing or not one.
std::optional<qint64> optionId(const QJsonObject &option);
// "#id - name", "#id" without a name; the name, or "Sem nome", without a number.
QString optionLabel(const QJsonObject &option);
// "Doc: …", "Tel: …", "PIX: …", "Banco: …", the non-blank ones joined by " • ".
QString optionSubtitle(const QJsonObject &option);
// What the client form shows for a payee id: "Nenhum" for none or below 1,
// the label of the option with that number, else "#id - storedName" ("#id"
// when that name is blank).
QString selectionLabel(std::optional<qint64> id, const QList<QJsonObject> &options, const QString &storedName);
// A payee number above 0, or none (blank, not a number, 0 or negative).
std::optional<qint64> parseId(const std::optional<QString> &text);
// The options whose number, name, document, phone, PIX keys and banks (in
// lower case, joined by blanks) hold the trimmed query in lower case; all of
// them for a blank query.
QList<QJsonObject> filter(const QList<QJsonObject> &options, const QString &query);
// "Exibindo <shown> de <matching> (total cadastros: <total>)".
QString countLine(qsizetype shown, qint64 matching, qint64 total);
// "Pagamento #<id> atribuído a <name>." or "Pagamento removido de <name>.".
QString assignedMessage(std::optional<qint64> id, const QString &name);

}  // namespace client_payee

}  // namespace qv
