#pragma once

// Reading stored orders, pages of orders and the payment side of orders. None
// of these fail: a missing or unreadable order gives none or an empty list. An
// order number typed or scanned by a user is tried in several forms
// ("QV-00042", "00042", "42").
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/inserted_order_item.h"
#include "domain/entities/order_detail.h"
#include "domain/entities/order_page.h"
#include "domain/entities/order_summary.h"

namespace qv {

// A change of an order's payee, PIX and bank data; unset texts are not sent.
struct SalesLocalDataSource::OrderPaymentDataChange {
    std::optional<qint64> pagamentoId;
    std::optional<QString> pixName;
    std::optional<QString> pixKey;
    std::optional<QString> pixKeyType;
    std::optional<QString> pixContact;
    std::optional<QString> pixCpfCnpj;
    std::optional<QString> bankName;
    std::optional<QString> bankCode;
    std::optional<QString> bankAgency;
    std::optional<QString> bankAccount;
    std::optional<QString> bankAccountType;
    std::optional<QString> paymentType;
    std::optional<qint64> responsavelTrouxePagamentoId;
    bool clearResponsavelTrouxe = false;
};

// An order with its financial status; either may be missing.
struct SalesLocalDataSource::OrderWithFinancialStatus {
    std::optional<OrderDetail> order;
    std::optional<QJsonObject> financialStatus;
};

}  // namespace qv
