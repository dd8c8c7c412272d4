#pragma once

#include "utils/receipts/coupon_shared.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The payment texts every receipt renderer prints the same way.

// The paid-status block of a paid order ("STATUS: PAGO", a blank line, the
// methods, the payee, the masked document and key or bank account, the
// amounts unless the purchase is restricted, the payment date); empty for an
// unpaid order. An empty text is a blank line; the "STATUS:" line is bold.
QStringList buildCouponPaidStatusLines(const CouponData &data);
// The status label in upper case, "PAGO" when there is none.
QString couponPaidStatusLabel(const CouponData &data);

// Masks of paid receipts: most of a CPF, CNPJ or key hidden.
QString maskCpfCnpjForPaidReceipt(const QString &text);
QString maskPixKeyForPaidReceipt(const QString &key, const std::optional<QString> &keyType = std::nullopt);
// The mask of restricted purchases.
QString maskCpfCnpjBankStyle(const QString &text);

// The word after "abatido de" for one debt-offset entry.
QString labelAbatimentoCupom(const CouponDebtOffsetLine &line);

// Print forms.
QString toUpperForPrint(const QString &text);
QString formatPhoneForPrint(const QString &text);
QString formatContactForPrint(const QString &text);
QString formatCpfCnpjForPrint(const QString &text);
// By the key's kind (the same rule as the PIX QR code): documents and phones
// with their punctuation, e-mails in lower case, anything else trimmed.
QString formatPixKeyForPrint(const QString &key, const std::optional<QString> &keyType,
                             const std::optional<QString> &registeredDocument = std::nullopt);
// The receipt's key as printed on its "Chave:" line.
QString formatCouponPixKeyForPrint(const CouponData &data);
QString formatAgencyForPrint(const QString &text);
QString formatAccountForPrint(const QString &text);

// The PIX payment code of the receipt's payee: the amount only when the
// receipt asks for it and is not a restricted purchase (those carry no money),
// the order's transaction id when the receipt asks for it. Empty without a key
// and for a bank account.
QString buildCouponPixEmvPayload(const CouponData &data);

// The beneficiary block of a restricted purchase ("----- BENEFICIARIO -----",
// the name, the masked document); empty without name and document.
QStringList restrictedPurchaseBeneficiaryLines(const CouponData &data);

// QR-only receipts and restricted purchases carry no company header.
bool couponOmitsCompanyBranding(const CouponData &data);

// "Venda", "Compra" or none.
std::optional<QString> operationLabelFor(const QString &operation);

}  // namespace qv
