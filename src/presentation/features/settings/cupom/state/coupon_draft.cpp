/*
 * Turns raw input from the receipt settings screen into values a CouponDraft can store; the
 * functions are independent and keep no state.
 */
#include "presentation/features/settings/cupom/state/coupon_draft.h"

namespace qv {

CouponDraft CouponDraft::copyWith(const CouponCompanyStyle &style) const {
    CouponDraft copy = *this;
    copy.companyStyle = style;
    return copy;
}

int couponDraftPort(const QString &text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535 ? port : 9100;
}

QString couponDraftTermText(const QString &fieldText, const QString &builtIn) {
    const QString text = fieldText.trimmed();
    // Both sides are trimmed, so stray spaces around the built-in text still store as empty.
    return text == builtIn.trimmed() ? QString() : text;
}

CouponAuthDisplay couponAuthDisplayWithQr(CouponAuthDisplay current, bool showQr) {
    // With the switch off, qrAndCode becomes codeOnly and qrOnly becomes none.
    if (showsCode(current)) {
        return showQr ? CouponAuthDisplay::qrAndCode : CouponAuthDisplay::codeOnly;
    }
    return showQr ? CouponAuthDisplay::qrOnly : CouponAuthDisplay::none;
}

}  // namespace qv
