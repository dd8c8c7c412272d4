#pragma once

// What the materials screen hands on when a price table is shared: the title
// with the month, the plain text, the roll receipt's data and the A4 PDF.
// Every form lists the same materials in the screen's order with their
// purchase price in the active table; sale prices never appear. Nothing here
// touches a widget or the service.
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// One listed material and the price shown for it.
struct PriceTableShareEntry {
    QString name;
    double price = 0;

    bool operator==(const PriceTableShareEntry &other) const = default;
};

struct PriceTableShareTexts {
    static inline const QString heading = QStringLiteral("Tabela de preços");
    static inline const QString couponOperation = QStringLiteral("tabela de preços");
    static inline const QString couponQuantity = QStringLiteral("1 UN");
    static inline const QString fallbackCompany = QStringLiteral("Quarvex Desktop");
};

// "Tabela de preços - janeiro/2026" for the default table (or a blank name);
// "Tabela de preços Atacado - janeiro/2026" for a named one (name trimmed).
QString priceTableTitle(const QString &tableName, const QDateTime &date);

// The heading, the title, an empty line, then per material its name, its
// price in reais and an empty line; every line ends with a line feed.
QString priceTableShareText(const QString &tableName, const QList<PriceTableShareEntry> &entries,
                            const QDateTime &date);

// "R$:1.234,50": the receipt's money, no blank after the colon.
QString priceTableCouponMoney(double value);

// The receipt of the table. The company name is the first header line (the
// fallback name when there is none); the remaining lines, when there are at
// least two, are the receipt's header lines.
CouponData priceTableCouponData(const QList<PriceTableShareEntry> &entries, const QDateTime &now,
                                const QStringList &companyHeaderLines, const CouponCompanyStyle &style);

// "tabela_precos_202601.pdf".
QString priceTablePdfFileName(const QDateTime &date);

// The A4 document, 24 pt margins, rows flowing onto further pages. Throws
// UserFacingException when the writer fails.
QByteArray priceTablePdf(const QString &tableName, const QList<PriceTableShareEntry> &entries, const QDateTime &date);

}  // namespace qv
