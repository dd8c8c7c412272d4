#pragma once

#include "infrastructure/sales/sales_local_data_source.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

class AppScope;

struct CaixaRecebimentoDetalhesArgs {
    qint64 paymentId = 0;
    QString saleNumber;
    bool canEstornar = false;  // the user holds "caixa.estornar"
    bool caixaAberto = false;  // the user's cash session is open
    // Called after each reversal the service accepted.
    std::function<void()> onChanged;
};

// One receivable of a sale: its figures, one card per payment part, the
// reversal of a received part, the proof of each part (attach, replace, view,
// delete) and the report of what was received. Completes when the dialog
// closes.
QCoro::Task<> showCaixaRecebimentoDetalhesDialog(QWidget *context, AppScope &scope, SalesLocalDataSource dataSource,
                                                 CaixaRecebimentoDetalhesArgs args);

}  // namespace qv
