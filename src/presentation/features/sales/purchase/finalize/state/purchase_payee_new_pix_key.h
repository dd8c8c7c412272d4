#pragma once

// Registering a new PIX key on the purchase's payee: the warning's text, the
// key types the payee can still take, the default type and the checks made
// before the key is sent to the service, and the purchase's destination once
// it is saved.
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

struct PayeeNewPixKeyTexts {
    static inline const QString kAvisoTitulo = QStringLiteral("Adicionar nova chave PIX");
    static inline const QString kDialogoTitulo = QStringLiteral("Nova chave PIX");
    static inline const QString kPreenchida = QStringLiteral("Preenchida do cadastro");
    static inline const QString kFalhaPadrao =
        QStringLiteral("Esta chave PIX ja esta cadastrada. Digite uma chave diferente.");
};

QString payeeNewPixKeyWarning(const QString &payeeName);

class PayeeNewPixKeyRules {
public:
    // The payee as the service returned it (its `pix` list is read), and the
    // payee's registered document.
    PayeeNewPixKeyRules(const std::optional<QString> &cpfCnpj, const std::optional<QJsonObject> &payee);

    QStringList offeredTypes() const;
    QString defaultType() const;
    // The key field's text for a type: the document in its mask for CPF and
    // CNPJ when the payee's document allows it, else empty.
    QString keyFieldFor(const QString &type) const;
    // The first broken rule, or none.
    std::optional<QString> check(const QString &keyText, const QString &type) const;
    // The key as sent to the service.
    QString keyToSend(const QString &keyText, const QString &type) const;

    bool documentIsCpf() const { return m_isCpf; }
    bool documentIsValidCnpj() const { return m_isValidCnpj; }
    bool hasCpfKey() const { return m_documentKeyTypes.contains(QStringLiteral("cpf")); }
    bool hasCnpjKey() const { return m_documentKeyTypes.contains(QStringLiteral("cnpj")); }

private:
    QString m_document;  // stored form
    bool m_isCpf = false;
    bool m_isValidCnpj = false;
    QSet<QString> m_existingKeys;
    QSet<QString> m_documentKeyTypes;
};

// The purchase's destination after the key was saved on the payee.
PixInfo pixInfoAfterNewKey(const PixInfo &payee, const QString &key, const QString &type);

}  // namespace qv
