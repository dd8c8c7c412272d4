#pragma once

#include "utils/receipts/coupon_layout_settings.h"

#include <QList>
#include <QString>

namespace qv {

// How the receipt formats and templates are named wherever a screen offers
// them (the PDF preview's selectors, the receipt settings).

// "A4 (210 mm)", "Bobina 80 mm", "Bobina 58 mm".
QString couponFormatLabel(CouponFormat format);
// The line under a format: what printer it suits.
QString couponFormatDescription(CouponFormat format);
// a4, mm80, mm58.
const QList<CouponFormat> &allCouponFormats();

// "Padrão", "Tabela", "Compacto".
QString couponTemplateLabel(CouponTemplateVariant variant);
// Its description on a roll (mm80, mm58) or on an A4 sheet.
QString couponTemplateDescription(CouponTemplateVariant variant, CouponFormat format);
// standard, tabular, compact.
const QList<CouponTemplateVariant> &allCouponTemplates();

bool isRollFormat(CouponFormat format);

}  // namespace qv
