#include "utils/receipts/coupon_payment_details.h"

#include "core/utils/number_text.h"
#include "utils/pix/pix_emv_payload.h"
#include "utils/pix/pix_txid.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_payment_names.h"

namespace qv {

namespace {


QString trimmedOr(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

void addLabelled(QStringList &lines, const QString &label, const QString &value) {
    if (!value.trimmed().isEmpty()) {
        lines.append(label + value.trimmed());
    }
}

}  // namespace

QString couponPaidStatusLabel(const CouponData &data) {
    const QString label = trimmedOr(data.paymentStatusLabel).toUpper();
    return label.isEmpty() ? QStringLiteral("PAGO") : label;
}

QStringList buildCouponPaidStatusLines(const CouponData &data) {
    QStringList lines;
    if (!data.alreadyPaid) {
        return lines;
    }
    lines.append(QStringLiteral("STATUS: ") + couponPaidStatusLabel(data));
    lines.append(QString());
    addLabelled(lines, QStringLiteral("Forma de Pagamento: "), trimmedOr(data.paymentMethodsLabel));
    addLabelled(lines, QStringLiteral("Beneficiario: "), trimmedOr(data.pixBeneficiaryName).toUpper());
    const QString document = trimmedOr(data.pixCpfCnpj);
    if (!document.isEmpty()) {
        const QString label = digitsOnly(document).size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
        addLabelled(lines, label + QStringLiteral(": "), maskCpfCnpjForPaidReceipt(document));
    }
    const QString type = trimmedOr(data.pixKeyType).toLower();
    const bool account = type.contains(u"conta") || type.contains(u"banco");
    const QString key = trimmedOr(data.pixKey);
    if (!key.isEmpty() && !account) {
        addLabelled(lines, QStringLiteral("Chave PIX: "), maskPixKeyForPaidReceipt(key, data.pixKeyType));
    } else if (account || data.bankName || data.bankAccount) {
        addLabelled(lines, QStringLiteral("Banco: "), trimmedOr(data.bankName).toUpper());
        addLabelled(lines, QStringLiteral("Agencia: "), trimmedOr(data.bankAgency));
        addLabelled(lines, QStringLiteral("Conta: "), trimmedOr(data.bankAccount));
    }
    if (!data.restrictedPurchase) {
        lines.append(QString());
        lines.append(QStringLiteral("Valor pago: ") + formatCouponCurrency(data.paidAmount.value_or(data.total)));
        if (data.discountAmount && *data.discountAmount > kCouponMoneyEpsilon) {
            const QString reason = trimmedOr(data.discountReason);
            lines.append(QStringLiteral("Desconto: ") + formatCouponCurrency(*data.discountAmount) +
                         (reason.isEmpty() ? QStringLiteral(" desconto comercial") : u' ' + reason));
        }
        if (data.debtOffsetAmount && *data.debtOffsetAmount > kCouponMoneyEpsilon) {
            bool anyDetail = false;
            for (const CouponDebtOffsetLine &entry : data.debtOffsetDetails) {
                if (entry.amount > kCouponMoneyEpsilon) {
                    anyDetail = true;
                    lines.append(QStringLiteral("Desconto: ") + formatCouponCurrency(entry.amount) +
                                 QStringLiteral(" abatido de ") + labelAbatimentoCupom(entry));
                }
            }
            if (!anyDetail) {
                lines.append(QStringLiteral("Desconto: ") + formatCouponCurrency(*data.debtOffsetAmount) +
                             QStringLiteral(" abatido de adiantamento/permuta"));
            }
            if (CouponPreferences::cachedShowSaldoDevedorAposAbatimento() && data.remainingDebtBalance &&
                *data.remainingDebtBalance >= -kCouponMoneyEpsilon) {
                lines.append(QStringLiteral("Saldo devedor: ") +
                             formatCouponCurrency(std::max(0.0, *data.remainingDebtBalance)));
            }
        }
    }
    if (data.paymentDate && data.paymentDate->isValid()) {
        lines.append(QStringLiteral("Data/Hora: ") +
                     data.paymentDate->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }
    return lines;
}

QString maskCpfCnpjForPaidReceipt(const QString &text) {
    const QString d = digitsOnly(text);
    if (d.size() == 11) {
        return QStringLiteral("***.") + d.mid(3, 3) + u'.' + d.mid(6, 3) + QStringLiteral("-**");
    }
    if (d.size() == 14) {
        return QStringLiteral("**.***.") + d.mid(5, 3) + u'/' + d.mid(8, 4) + QStringLiteral("-**");
    }
    const QString trimmed = text.trimmed();
    return trimmed.size() > 4 ? QStringLiteral("***") + trimmed.right(4) : trimmed;
}

QString maskPixKeyForPaidReceipt(const QString &key, const std::optional<QString> &keyType) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        return QString();
    }
    if (trimmed.contains(u'@') || trimmedOr(keyType).toLower().contains(u"mail")) {
        const qsizetype at = trimmed.indexOf(u'@');
        if (at >= 1) {
            return trimmed.left(std::min<qsizetype>(2, at)) + QStringLiteral("***") + trimmed.mid(at);
        }
        return trimmed;
    }
    const QString d = digitsOnly(trimmed);
    if (d.size() == 11 || d.size() == 14) {
        return maskCpfCnpjForPaidReceipt(d);
    }
    if (d.size() == 10 || d.size() == 12 || d.size() == 13) {
        return QStringLiteral("(**) *****-") + d.right(4);
    }
    if (trimmed.size() < 7) {
        return QStringLiteral("***");
    }
    return trimmed.left(2) + QStringLiteral("***") + trimmed.right(2);
}

QString maskCpfCnpjBankStyle(const QString &text) {
    const QString d = digitsOnly(text);
    if (d.size() == 11) {
        return QStringLiteral("***.") + d.mid(3, 3) + u'.' + d.mid(6, 3) + QStringLiteral("-**");
    }
    if (d.size() == 14) {
        return QStringLiteral("**.") + d.mid(2, 3) + u'.' + d.mid(5, 3) + QStringLiteral("/****-**");
    }
    if (d.size() < 5) {
        return text.trimmed();
    }
    return QString(d.size() - 4, u'*') + d.right(4);
}

QString labelAbatimentoCupom(const CouponDebtOffsetLine &line) {
    const QString kind = line.kind.trimmed().toUpper();
    const QString label = line.label.trimmed().toLower();
    if (kind == u"PERMUTA" || label.contains(u"permuta")) {
        return QStringLiteral("permuta");
    }
    if (kind == u"ADIANTAMENTO" || label.contains(u"adiant")) {
        return QStringLiteral("adiantamento");
    }
    if (kind == u"UTILIZACAO_CREDITO" || label.contains(u"emprest") || label.contains(u"empréstimo") ||
        label.contains(u"credito") || label.contains(u"crédito")) {
        return QStringLiteral("emprestimo");
    }
    if (kind == u"AJUSTE_NEGATIVO" || label.contains(u"ajuste")) {
        return QStringLiteral("ajuste");
    }
    return label.isEmpty() ? QStringLiteral("adiantamento/permuta") : label;
}

QString toUpperForPrint(const QString &text) { return text.trimmed().toUpper(); }

QString formatPhoneForPrint(const QString &text) {
    const QString d = digitsOnly(text);
    if (d.size() == 11) {
        return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 5) + u'-' + d.mid(7, 4);
    }
    if (d.size() == 10) {
        return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 4) + u'-' + d.mid(6, 4);
    }
    return text.trimmed();
}

QString formatContactForPrint(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return trimmed;
    }
    if (trimmed.contains(u'@')) {
        return trimmed.toLower();
    }
    const qsizetype digits = digitsOnly(trimmed).size();
    if (digits == 10 || digits == 11) {
        return formatPhoneForPrint(trimmed);
    }
    return trimmed;
}

QString formatCpfCnpjForPrint(const QString &text) {
    const QString d = digitsOnly(text);
    if (d.size() == 11) {
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
    }
    if (d.size() == 14) {
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
    }
    return text;
}

QString formatPixKeyForPrint(const QString &key, const std::optional<QString> &keyType,
                             const std::optional<QString> &registeredDocument) {
    const QString kind = resolvePixKeyTypeForCoupon(keyType, key, registeredDocument);
    if (kind == pix_key_kind::cpf || kind == pix_key_kind::cnpj) {
        return formatCpfCnpjForPrint(key);
    }
    if (kind == pix_key_kind::telefone) {
        return formatPhoneForPrint(key);
    }
    if (kind == pix_key_kind::email) {
        return key.trimmed().toLower();
    }
    return key.trimmed();
}

QString formatCouponPixKeyForPrint(const CouponData &data) {
    return formatPixKeyForPrint(data.pixKey.value_or(QString()), data.pixKeyType, data.pixCpfCnpj);
}

QString formatAgencyForPrint(const QString &text) {
    const QString d = digitsOnly(text);
    return d.size() > 4 ? d.left(4) + u'-' + d.mid(4) : text;
}

QString formatAccountForPrint(const QString &text) {
    const QString d = digitsOnly(text);
    return d.size() > 1 ? d.left(d.size() - 1) + u'-' + d.right(1) : text;
}

QString buildCouponPixEmvPayload(const CouponData &data) {
    const QString key = trimmedOr(data.pixKey);
    // A bank account is no PIX key: its receipt holds the account type in the
    // key's place, and a code of that text (or of a bare type label) would pay
    // no one.
    const QString lowerKey = key.toLower();
    if (key.isEmpty() || lowerKey == u"conta bancaria" || lowerKey == u"chave aleatoria" ||
        resolvePixKeyTypeForCoupon(data.pixKeyType, key, data.pixCpfCnpj) == pix_key_kind::conta) {
        return QString();
    }
    // The printed total: the code takes its cents by the same rule.
    std::optional<double> amount;
    if (data.pixIncludeAmountInQr && !data.restrictedPurchase) {
        amount = data.total;
    }
    const std::optional<QString> txid = resolvePixEmvTxid(data.pixIncludeOrderTxidInQr, data.orderNumber);
    return buildPixEmvPayload(key, trimmedOr(data.pixBeneficiaryName), amount, data.pixKeyType, txid,
                              data.pixCpfCnpj);
}

QStringList restrictedPurchaseBeneficiaryLines(const CouponData &data) {
    const QString name = trimmedOr(data.pixBeneficiaryName);
    const QString digits = digitsOnly(data.pixCpfCnpj.value_or(QString()));
    if (name.isEmpty() && digits.isEmpty()) {
        return {};
    }
    QStringList lines{QStringLiteral("----- BENEFICIARIO -----")};
    if (!name.isEmpty()) {
        lines.append(name.toUpper());
    }
    if (!digits.isEmpty()) {
        lines.append((digits.size() == 14 ? QStringLiteral("CNPJ: ") : QStringLiteral("CPF: ")) +
                     maskCpfCnpjBankStyle(digits));
    }
    return lines;
}

bool couponOmitsCompanyBranding(const CouponData &data) { return data.printAuthQrOnly || data.restrictedPurchase; }

std::optional<QString> operationLabelFor(const QString &operation) {
    const QString lower = operation.trimmed().toLower();
    if (lower.contains(u"venda") || lower.contains(u"sale")) {
        return QStringLiteral("Venda");
    }
    if (lower.contains(u"compra") || lower.contains(u"purchase")) {
        return QStringLiteral("Compra");
    }
    return std::nullopt;
}

}  // namespace qv
