#pragma once

// The payment destination of a purchase: one PIX key or bank account of a
// payee, with the payee's name and contacts. The builders read the service's
// payee maps, its saved payment data and an edited order's header; they are
// pure and never fail (a map that gives nothing gives no record).
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// The labels of the key types, as the forms show them.
namespace pix_type_label {
inline const QString celular = QStringLiteral("Celular");
inline const QString cpf = QStringLiteral("CPF");
inline const QString cnpj = QStringLiteral("CNPJ");
inline const QString email = QStringLiteral("E-mail");
inline const QString aleatoria = QStringLiteral("Chave aleatoria");
inline const QString conta = QStringLiteral("Conta bancaria");
// A search summary of a payee with both a main key and a main account.
inline const QString combined = QStringLiteral("PIX e conta bancária");
inline const QString semChave = QStringLiteral("Sem chave definida");
// A key whose type neither the service nor the key's written form tells.
inline const QString unknown = QStringLiteral("Chave PIX");
}  // namespace pix_type_label

struct PixInfo {
    std::optional<qint64> payeeId;
    std::optional<qint64> pixId;  // only when built from one of the payee's key records
    QString name;
    QString type;  // a pix_type_label
    QString key;   // as shown; "Conta bancaria" for an account, empty when none
    std::optional<QString> phone;
    std::optional<QString> cpfCnpj;
    std::optional<QString> bankName;
    std::optional<QString> bankCode;
    std::optional<QString> agency;   // masked
    std::optional<QString> account;  // masked
    std::optional<QString> accountType;
    bool hasPhoto = false;
    std::optional<QString> photoUrl;

    bool isBankAccount() const { return type == pix_type_label::conta; }

    bool operator==(const PixInfo &) const = default;
};

// The label of a service word; none for a word that names no type (empty included).
std::optional<QString> mapPixTypeFromApi(const std::optional<QString> &word);
// The label of a stored key: the service word when it names a type, else the
// key's written form (a UUID is a random key, never a phone), else unknown.
QString pixTypeLabelForKey(const std::optional<QString> &word, const QString &key);
// The service word of a label; empty for the unknown label, so that a form asks
// for the type instead of receiving a guess.
QString purchaseMapPixTypeToApi(const QString &label);

// Masks of phone, branch and account digits; partial input gets partial forms.
QString applyPhoneMask(const QString &digits);
QString applyAgencyMask(const QString &digits);
QString applyAccountMask(const QString &digits);

// The text form of a value, trimmed (null and absent give empty text).
QString pixMapText(const QJsonObject &map, const QString &key);
// That text read as a decimal integer.
std::optional<qint64> pixMapWholeNumber(const QJsonObject &map, const QString &key);
// Only the digits 0-9 of that text.
QString pixMapDigits(const QJsonObject &map, const QString &key);

bool temFotoUsuarioPagamento(const QJsonObject &payee);
std::optional<QString> fotoUrlUsuarioPagamento(const QJsonObject &payee);

QString pixDisplayNameFromSavedMap(const QJsonObject &map, const QString &fallback = QString());

std::optional<PixInfo> pixInfoFromUsuarioPrincipalPix(const QJsonObject &payee, const QJsonObject &pixEntry);
std::optional<PixInfo> pixInfoFromUsuarioPrincipalConta(const QJsonObject &payee, const QJsonObject &accountEntry);
std::optional<PixInfo> pixInfoFromCreatedUserPayload(const QJsonObject &payee);
std::optional<PixInfo> pixInfoFromSavedMap(const std::optional<QJsonObject> &map);

// The operation window's rule (empty, "não identificado", blanks and case ignored); none counts as empty.
bool isUnknownCounterparty(const std::optional<QString> &name);
bool isCombinedPaymentKeyType(const QString &label);
// The canonical form of a random key: 8-4-4-4-12 hexadecimal digits.
bool isRandomPixKeyForm(const QString &key);

// The one-line summary of a destination: the type alone for a random key and
// an account, else the name, " · ", the type, ": " and the key.
QString pixInfoSummaryLine(const PixInfo &info);
// The detail line under a destination's payee name: for an account the
// non-blank of the bank's name and "Conta " + the account, joined by " · ";
// else the type, ": " and the key.
QString pixInfoDetailLine(const PixInfo &info);

}  // namespace qv
