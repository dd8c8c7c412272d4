#pragma once

// The payee side of an order's details: the payable rows of a registered
// payee (each PIX key and each bank account), the PIX payment code of the
// order's payee, and the display forms of documents, phones, keys, agencies
// and accounts. Pure functions.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// A payee record's payment entries (one map or a list of maps) as maps.
QList<QJsonObject> payeeNestedPaymentMaps(const QJsonValue &value);
std::optional<QJsonObject> payeeRowFromPix(const QJsonObject &payee, const QJsonObject &entry);
std::optional<QJsonObject> payeeRowFromConta(const QJsonObject &payee, const QJsonObject &entry);
// Every PIX row, then every account row, each key or account once.
QList<QJsonObject> payeeRowsOf(const QJsonObject &payee);
// The text of a row in the choice between a payee's keys and accounts.
QString payeeRowLabel(const QJsonObject &row);

// The picker's own filter: a record shows when its name, document, phone,
// PIX keys and banks hold the query (lower-cased); a blank query shows all.
bool payeeMatchesQuery(const QJsonObject &record, const QString &query);
QString payeeRecordTitle(const QJsonObject &record);
QString payeeRecordSubtitle(const QJsonObject &record);

// The key kind the payment code is built with: the receipts' rule, so the
// dialog, its QR and the printed receipt agree.
QString payeeKeyKindForPayload(const QString &keyType, const QString &key, const QString &document);
// The kind's display label ("CPF", "CNPJ", "E-mail", "Celular", "Conta
// bancária", "Chave aleatória"), the stored type when none fits, else
// "Não informado".
QString payeeKeyTypeLabel(const QString &keyType, const QString &key, const QString &document);
QString formatPayeePixKey(const QString &key, const QString &keyType, const QString &document);
QString formatPayeeTelefone(const QString &text);
QString formatPayeeCpfCnpj(const QString &text);
QString formatPayeeAgencia(const QString &text);
// The account with a hyphen before its check character; a letter check
// character ("123456-X") is kept.
QString formatPayeeConta(const QString &text);

// The order's PIX payment code, or empty when the name or the key is blank or
// no code can be built for the key.
QString orderPixPayload(const QString &name, const QString &key, const QString &keyType, const QString &document,
                        std::optional<double> amount, const std::optional<QString> &txid);

}  // namespace qv
