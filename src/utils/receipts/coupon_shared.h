#pragma once

#include "domain/entities/coupon_company_style.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// Amounts at or below this many reais are no amount at all.
inline constexpr double kCouponMoneyEpsilon = 0.009;

// One line of a receipt; every field is display text.
struct CouponLine {
    static inline const QString kSeparatorMaterial = QStringLiteral("------------");

    QString material;
    QString quantity;   // "12,50 KG"
    QString unitPrice;  // currency text, or a per-kg / per-unit text
    QString total;      // currency text
    std::optional<QString> detail;
    QStringList detailLines;

    // The line drawn between the items of an order.
    static CouponLine separator();
    bool isSeparator() const;

    bool operator==(const CouponLine &other) const = default;
};

// One entry of the supplier's debt offset against an order.
struct CouponDebtOffsetLine {
    QString label;
    double amount = 0;
    QString kind;  // as the service gives it, possibly empty

    bool operator==(const CouponDebtOffsetLine &other) const = default;
};

// The values copyWith may replace; an absent value keeps the current one.
struct CouponDataChanges {
    std::optional<QList<CouponLine>> lines;
    std::optional<QString> footerMessage;
    std::optional<QString> pixBeneficiaryName;
    std::optional<QString> pixKey;
    std::optional<QString> pixKeyType;
    std::optional<QString> pixCpfCnpj;
    std::optional<QString> pixContact;
    std::optional<QString> bankName;
    std::optional<QString> bankAgency;
    std::optional<QString> bankAccount;
    std::optional<QString> bankAccountType;
    std::optional<bool> pixIncludeAmountInQr;
    std::optional<bool> restrictedPurchase;
    std::optional<QString> secureRevealQrUrl;
    std::optional<bool> printTermoResponsabilidade;
    std::optional<QString> termoResponsabilidadeTexto;
    std::optional<bool> escPosCutBeforeTermo;
};

// The receipt of one order, the only thing the receipt renderers read. A
// value: copies share their lists. Optional texts are none, never blank.
struct CouponData {
    QString companyName;
    QString operation;
    QString orderNumber;
    QDateTime timestamp;
    double total = 0;
    int itemCount = 0;
    QList<CouponLine> lines;
    QStringList headerLines;
    CouponCompanyStyle companyStyle;
    std::optional<QString> logoPath;
    std::optional<QByteArray> logoBytes;
    std::optional<QString> counterpartyLabel;
    std::optional<QString> counterpartyValue;
    std::optional<QString> counterpartyContact;
    std::optional<QString> authenticationCode;
    std::optional<QString> footerMessage;
    std::optional<QString> operatorName;
    std::optional<QString> pixBeneficiaryName;
    std::optional<QString> pixKey;
    std::optional<QString> pixKeyType;
    std::optional<QString> pixCpfCnpj;
    std::optional<QString> pixContact;
    std::optional<QString> bankName;
    std::optional<QString> bankAgency;
    std::optional<QString> bankAccount;
    std::optional<QString> bankAccountType;
    bool pixIncludeAmountInQr = false;
    bool pixIncludeOrderTxidInQr = true;
    std::optional<double> totalWeight;
    bool restrictedPurchase = false;
    bool restrictedPrintEssentials = false;
    bool printAuthQrOnly = false;
    std::optional<QString> secureRevealQrUrl;
    bool printTermoResponsabilidade = false;
    std::optional<QString> termoResponsabilidadeTexto;
    bool escPosCutBeforeTermo = false;
    std::optional<QString> responsavelTrouxeNome;
    std::optional<QString> responsavelTrouxeCpfCnpj;
    std::optional<QString> responsavelTrouxeContato;
    bool alreadyPaid = false;
    std::optional<QString> paymentStatusLabel;
    std::optional<QString> paymentMethodsLabel;
    std::optional<QDateTime> paymentDate;
    std::optional<double> paidAmount;
    std::optional<double> originalTotal;
    std::optional<double> discountAmount;
    std::optional<QString> discountReason;
    std::optional<double> debtOffsetAmount;
    QList<CouponDebtOffsetLine> debtOffsetDetails;
    std::optional<double> remainingDebtBalance;

    // A provisional receipt hides its payment data behind a reveal QR.
    bool suppressPaymentDetailsOnPrint() const;

    CouponData copyWith(const CouponDataChanges &changes) const;

    bool operator==(const CouponData &other) const = default;
};

// The receipt of an order from its header and items as the service (or a
// screen) gives them, reading every alias of each key. Never fails. Reads the
// receipt builder settings, the quantity decimals and the company header from
// memory: load them first (CouponPreferences::loadReceiptBuilderSettings,
// SalesMobileSpecialPreferences::ensureLoaded, the company profile).
CouponData buildCouponDataFromHeaderItems(const QJsonObject &header, const QList<QJsonObject> &items,
                                          const QString &fallbackOrderNumber);

// The word every renderer prints before the counterparty's name: the model's
// label ("Fornecedor" on a purchase), else the one of its operation kind
// ("Fornecedor" for a purchase, "Sócio" for a partner operation, "Cliente"
// otherwise).
QString couponCounterpartyLabel(const CouponData &data);

// "compra", "venda", "sociedade" for their aliases; any other non-blank text
// trimmed as it is; the fallback for a blank text.
QString normalizeTransactionLabel(const QString &text, const QString &fallback);

// The product's web address printed in the product footer (a build setting).
QString couponProductWebAddress();
// Its domain, without scheme, "www." and path: footer lines holding it are
// printed emphasised.
QString couponProductDomain();

// The default footer of an operation: the product footer for purchases and
// sales, a partner line for partner operations, else a generic line.
QString defaultFooterMessageFor(const QString &operation);
// The text followed by the custom footer (the tenant's, from memory, when none
// is given), unless either is blank or the text already holds it.
QString appendCustomCouponFooterMessage(const QString &text,
                                        const std::optional<QString> &customMessage = std::nullopt);
QString buildCouponFooterMessage(const QString &operation);
// The record with the footer of its operation kind; unchanged when equal.
CouponData refreshCouponFooterMessage(const CouponData &data);

// Quantities and money as receipts write them (pt_BR): "1.234,50" with 2 or
// 3 decimals (the operation screen's setting when none is given) and
// "R$ 1.234,50" (the cents of moneyCents, the rule the PIX code's amount
// shares). A value that is not finite writes as zero.
QString formatCouponQuantity(double value, std::optional<int> decimals = std::nullopt);
QString formatCouponCurrency(double value);

}  // namespace qv
