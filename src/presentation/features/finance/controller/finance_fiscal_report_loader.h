#pragma once

// Gathers the fiscal report of a day from the service: the day's purchase
// orders page by page, then each order completed with its items, its fetched
// order and its payee, grouped by payee. Reads only; writes nothing.
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/pdf/finance_fiscal_report_pdf.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

namespace qv {

// The day's purchases as the orders list gave them, newest first. A failed
// page leaves `falhou` set and no orders; `cortado` says the gathering
// stopped at its limit while the service had more.
struct FinanceFiscalCompras {
    QList<QJsonObject> pedidos;
    bool falhou = false;
    bool cortado = false;
};

class FinanceFiscalReportLoader {
public:
    static constexpr int kTamanhoPagina = 100;
    static constexpr int kLimitePedidos = 5000;
    // Orders completed at the same time (each a chain of reads).
    static constexpr int kSimultaneos = 6;

    explicit FinanceFiscalReportLoader(SalesLocalDataSource client);

    // Every purchase order of the day, through the list's keyset cursor (the
    // offset when the page gives none). A page of a full 100 orders is
    // followed by another request even when "has_more" is not true.
    QCoro::Task<FinanceFiscalCompras> comprasDoDia(QDate dia);

    // The report's groups, sorted by name: one items batch for all the
    // orders, then the orders completed in chunks of kSimultaneos, sharing a
    // payee cache. Orders without a number are left out. A failure of the
    // items read reaches the caller; an order or payee read that fails leaves
    // the order with what its list row holds.
    QCoro::Task<QList<FinanceFiscalFornecedorGrupo>> montarGrupos(QList<QJsonObject> pedidos);

private:
    SalesLocalDataSource m_client;
};

}  // namespace qv
