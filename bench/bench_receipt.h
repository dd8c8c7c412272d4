#pragma once

// The receipt the receipt benchmarks time: a 50-line 80 mm purchase with the
// company header, a legacy code and the supplier's PIX payment code.

#include "utils/receipts/coupon_shared.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qv::bench {

inline CouponData benchPurchaseReceipt() {
    using namespace Qt::StringLiterals;
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.headerLines = {u"CNPJ: 11.222.333/0001-81"_s, u"Rua das Flores, 100 - Curitiba/PR"_s};
    data.operation = u"compra"_s;
    data.orderNumber = u"4587"_s;
    data.authenticationCode = u"AB12CD"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    for (int i = 0; i < 50; ++i) {
        CouponLine line;
        line.material = u"Material reciclavel %1"_s.arg(i + 1);
        line.quantity = u"12,50 KG"_s;
        line.unitPrice = u"R$ 3,80"_s;
        line.total = u"R$ 47,50"_s;
        data.lines.append(line);
    }
    data.itemCount = 50;
    data.total = 2375.0;
    data.counterpartyValue = u"José Ferreira"_s;
    data.pixKey = u"12345678909"_s;
    data.pixKeyType = u"cpf"_s;
    data.pixBeneficiaryName = u"José Ferreira"_s;
    data.pixCpfCnpj = u"12345678909"_s;
    data.pixIncludeAmountInQr = true;
    return data;
}

}  // namespace qv::bench
