/*
 * Builds the printable model of an offline purchase receipt. One plain function fills the model
 * from the input and the company data held on this computer, putting in the footer and then the
 * payment. A coroutine calls it once for the receipt it returns and, for a restricted purchase
 * with a usable password, a second time with prices for the reveal link. The two models stay
 * separate, so the priced lines go to the link builder and never into the returned receipt.
 */
#include "presentation/features/offline/state/offline_purchase_coupon_builder.h"

#include "presentation/features/offline/utils/offline_quantity_format.h"

#include "core/logging/logger.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/state/offline_cupom_secure_payload.h"
#include "utils/preferences/company_preferences.h"

namespace qv {
namespace {

const Logger &offlineReceiptLog() {
    static const Logger logger(QStringLiteral("OfflineReceipt"));
    return logger;
}

// Trimming serves only the test: a text with content comes back with its outer spaces, so a caller
// that wants it trimmed does that first.
std::optional<QString> offlineReceiptNonBlank(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text;
}

QList<CouponLine> offlineReceiptLines(const OfflinePurchaseCouponInput &input, bool withPrices) {
    QList<CouponLine> lines;
    lines.reserve(input.lines.size());
    for (const PurchaseLine &line : input.lines) {
        CouponLine out;
        out.material = line.material;
        out.quantity = offlineReceiptQuantityText(line.quantity, offlineUnitForLine(line, input.materials));
        // Without prices both texts keep their CouponLine defaults, while material and quantity
        // are still filled in.
        if (withPrices) {
            out.unitPrice = formatCouponCurrency(line.unitPrice);
            out.total = formatCouponCurrency(line.total());
        }
        lines.append(out);
    }
    return lines;
}

}  // namespace

// An id that matches no row does not end the search: the line then falls back to its name,
// compared exactly, so a difference in case or spacing finds nothing. The first matching row wins.
QString offlineUnitForLine(const PurchaseLine &line, const QList<OfflineMaterialRow> &materials) {
    if (line.materialId) {
        for (const OfflineMaterialRow &row : materials) {
            if (row.materialId == *line.materialId) {
                return row.unit;
            }
        }
    }
    for (const OfflineMaterialRow &row : materials) {
        if (row.name == line.material) {
            return row.unit;
        }
    }
    return QString();
}

QString offlineReceiptQuantityText(double quantity, const QString &unit) {
    return formatOfflineQuantityWithUnit(unit, quantity);
}

CouponData applyOfflinePaymentToCoupon(const OfflinePagamentoRecord &payment, const CouponData &coupon) {
    CouponData copy = coupon;
    // PIX wins when the payee has both: the bank fields are then left as the coupon had them.
    if (payment.hasPix()) {
        copy.pixBeneficiaryName = payment.nomeCompleto;
        copy.pixKey = payment.chavePix;
        copy.pixKeyType = payment.tipoChavePix;
        copy.pixCpfCnpj = payment.cpfCnpj;
        copy.pixContact = payment.telefone;
        copy.pixIncludeAmountInQr = true;
    } else if (payment.hasConta()) {
        copy.pixBeneficiaryName = payment.nomeCompleto;
        // A bank account has no PIX key, so the label fills both the key and its type, and the
        // account itself goes in the bank fields. The amount flag for the QR is not touched here.
        copy.pixKey = offline_receipt_text::kBankAccountLabel;
        copy.pixKeyType = offline_receipt_text::kBankAccountLabel;
        copy.pixCpfCnpj = payment.cpfCnpj;
        copy.pixContact = payment.telefone;
        copy.bankName = payment.bancoNome;
        copy.bankAgency = payment.agencia;
        copy.bankAccount = payment.conta;
        copy.bankAccountType = payment.tipoConta;
    }
    return copy;
}

// Builds the text from fixed lines, then the custom message at the end. The order line needs
// restricted mode and a code that is not blank: " 12 " ends the fixed part with "Pedido
// (provisorio): 12", while "  " leaves that line out.
QString buildOfflineProvisionalFooter(bool restricted, const std::optional<QString> &authCode,
                                      const std::optional<QString> &customFooterMessage) {
    using namespace offline_receipt_text;
    QString footer = kProvisional + u'\n' + kSendLater;
    if (restricted) {
        footer += QStringLiteral("\n\n") + kScanReveal;
        footer += u'\n' + kAwaitingNumber;
        const QString code = authCode.value_or(QString()).trimmed();
        if (!code.isEmpty()) {
            footer += u'\n' + kProvisionalOrderPrefix + code;
        }
    }
    return appendCustomCouponFooterMessage(footer, customFooterMessage);
}

CouponData buildOfflinePurchaseCouponModel(const OfflinePurchaseCouponInput &input, bool full) {
    // Header lines given as an empty list count as given: the profile's lines are not used and the
    // name becomes the default one.
    const QStringList header = input.headerLines.value_or(CompanyPreferences::buildHeaderLines());
    CouponData data;
    data.companyName = header.isEmpty() ? offline_receipt_text::kDefaultCompanyName : header.first();
    // The first line is already the company name, so only the rest are header lines: "A", "B", "C"
    // give the name "A" and the lines "B" and "C".
    if (header.size() >= 2) {
        data.headerLines = header.mid(1);
    }
    data.companyStyle = CompanyPreferences::cachedStyle();
    // The offline mode has no session to ask the service for the logo with:
    // the receipt carries this computer's.
    data.logoBytes = CompanyPreferences::localLogoBytes();
    data.operation = QStringLiteral("compra");
    data.orderNumber = input.orderLabel;
    data.timestamp = input.timestamp;
    data.total = input.total;
    data.itemCount = static_cast<int>(input.lines.size());
    double weight = 0;
    for (const PurchaseLine &line : input.lines) {
        weight += line.quantity;
    }
    data.totalWeight = weight;
    // This is the one place where full changes the model. Total, weight, footer and payment are
    // filled the same way in both copies.
    data.lines = offlineReceiptLines(input, full || !input.restricted);
    data.counterpartyLabel = QStringLiteral("Fornecedor");
    data.counterpartyValue = offlineReceiptNonBlank(input.supplierName);
    // The code is trimmed before the blank test, so the footer gets either a trimmed code or none.
    const std::optional<QString> authCode = offlineReceiptNonBlank(input.authCode.has_value()
                                                         ? std::optional<QString>(input.authCode->trimmed())
                                                         : std::nullopt);
    data.footerMessage = buildOfflineProvisionalFooter(input.restricted, authCode, input.customFooterMessage);
    // No order code of the service exists yet: the renderers make no order QR
    // of the "OFF-" label and the PIX code carries no transaction id.
    data.pixIncludeOrderTxidInQr = false;
    // The payment step returns a changed copy, so its result must be assigned back. It leaves the
    // transaction id setting above as it is.
    if (input.payment) {
        data = applyOfflinePaymentToCoupon(*input.payment, data);
    }
    return data;
}

// Both parameters are taken by value because the coroutine can suspend: its frame then owns them,
// where references could outlive the caller's objects.
QCoro::Task<CouponData> buildOfflinePurchaseCouponData(OfflinePurchaseCouponInput input,
                                                       OfflineRevealLinkBuilder linkBuilder) {
    CouponData data = buildOfflinePurchaseCouponModel(input);
    if (!input.restricted) {
        co_return data;
    }
    // Set here and not by the model function, so the full copy made below does not get this mark.
    data.restrictedPurchase = true;
    std::optional<QString> password = OfflineRestrictedSettingsStore().getRevealPassword();
    if (!password) {
        co_return data;
    }
    if (!OfflineRestrictedSettingsStore::isStrongRevealPassword(*password)) {
        // Links made with it before still open with it; a new one waits for
        // a stronger password.
        password.reset();
        // The weak password has already been cleared, so without a renewal callback the check
        // below finds none and the receipt goes out without a link.
        if (input.renewRevealPassword) {
            auto renewing = input.renewRevealPassword();
            password = co_await std::move(renewing);
        }
        // The renewed password must pass the same rule. A weak answer is treated like no answer.
        if (!password || !OfflineRestrictedSettingsStore::isStrongRevealPassword(*password)) {
            offlineReceiptLog().warning(QStringLiteral("Cupom restrito sem link: a senha do cupom precisa ser trocada"));
            co_return data;
        }
    }
    // Built anew from the input, since the lines in data have already lost their prices.
    CouponData full = buildOfflinePurchaseCouponModel(input, true);
    try {
        // One awaited task per branch: GCC 12 destroyed the result of an
        // await inside ?: twice.
        QString link;
        if (linkBuilder) {
            auto building = linkBuilder(std::move(full), *password);
            link = co_await std::move(building);
        } else {
            auto building = OfflineCupomSecurePayload::buildRevealUrlInBackground(std::move(full), *password);
            link = co_await std::move(building);
        }
        // A blank link counts as no link: the field stays unset and the restricted receipt is
        // still returned.
        if (!link.trimmed().isEmpty()) {
            data.secureRevealQrUrl = link;
        }
    } catch (const std::exception &error) {
        offlineReceiptLog().warning(QStringLiteral("Falha ao montar o link do cupom restrito"), QString::fromUtf8(error.what()));
    }
    co_return data;
}

}  // namespace qv
