#pragma once

#include "domain/entities/coupon_company_style.h"
#include "utils/receipts/coupon_format.h"

#include <QString>
#include <QStringList>

namespace qv::escpos_text {

// Text layout of thermal receipts: fixed-width columns, widths counted in
// characters of the text as stored (the stream later drops characters above
// code 255, so such a line prints shorter).

// Columns per line: a4 64, mm80 48, mm58 32.
int lineWidthForFormat(CouponFormat format);
// The longest order line of the full receipt beside a QR: a4 40, mm80 34,
// mm58 21.
int maxOrderInfoCharsForQr(CouponFormat format);
// The columns the order lines wrap at: the room beside the QR when a QR shares
// those lines, else the paper's whole width.
int orderInfoColumns(CouponFormat format, bool qrBesideLines);
// Columns kept free at the left of the company lines (where the logo sits).
int logoReserveColumns(CouponFormat format);

// The text cut to its first `width` characters when longer.
QString fit(const QString &text, int width);
// The trimmed text cut to the width, right-aligned with leading spaces.
QString alignRight(const QString &text, int width);
QString repeat(const QString &text, int count);
// Left text at the left, right text flush right, at least one space between;
// a right text of the width or more is all that is left (cut to the width).
QString composeItemValueLine(const QString &left, const QString &right, int width);
// Right-aligned after 6 reserved columns (fewer on narrow widths, so at least
// 2 columns stay for the text).
QString composeRightWithReservedLeft(const QString &text, int width);
// The company name right-aligned after 6 reserved columns (fewer on widths
// below 10, so at least 4 columns stay).
QString composeCompanyBrandLine(const QString &text, int width);

// Word wrap: an empty text gives one empty line; long words cut to the width.
QStringList wrap(const QString &text, int width);
// A company header text (its name or one of its lines) wrapped to the width,
// every piece placed by the chosen alignment: at the left, centred after
// (width - length) / 2 spaces, or flush right.
QStringList alignedHeaderLines(const QString &text, int width, CompanyHeaderAlignment alignment);

// The quantity as qv::formatQuantityForCoupon prints it.
QString formatQuantityForCoupon(const QString &quantity, int weightDecimals);
// "(12,0 + 3,5)": the weights a grouped line was made of.
bool isGroupedWeightCompositionLine(const QString &text);

// Print forms of the payment block (the stream upper-cases them).
QString formatContactForPrint(const QString &contact);
QString formatPixKeyForPrint(const QString &key, const QString &keyType);
// cpf, cnpj, email, telefone, conta, aleatoria or empty.
QString normalizePixKeyTypeForPrint(const QString &keyType, const QString &key);

}  // namespace qv::escpos_text
