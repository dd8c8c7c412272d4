// The payee search of the purchase's payment selection: unlike the list of the
// finalize dialog, a failure is passed on, so the dialog can tell "not found"
// from "could not search".
#include "presentation/features/sales/controller/sales_controller.h"

#include "infrastructure/sales/sales_local_data_source_payees.h"

namespace qv {

QCoro::Task<QList<QJsonObject>> SalesController::searchUsuariosPagamento(QString query) {
    SalesLocalDataSource source = m_dataSource;
    SalesLocalDataSource::UsuariosPagamentoQuery search;
    search.query = std::move(query);
    search.limit = 60;
    auto listing = source.listUsuariosPagamento(search);
    QList<QJsonObject> payees = co_await std::move(listing);
    co_return payees;
}

}  // namespace qv
