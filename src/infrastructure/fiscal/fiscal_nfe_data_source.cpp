#include "infrastructure/fiscal/fiscal_nfe_data_source.h"

#include "core/state/app_scope.h"

namespace qv {

FiscalNfeDataSource::FiscalNfeDataSource() = default;

FiscalNfeDataSource::FiscalNfeDataSource(SalesLocalDataSource dataSource) : m_dataSource(std::move(dataSource)) {}

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::prontidaoPedido(QString) { co_return std::nullopt; }

QCoro::Task<std::optional<QJsonObject>> FiscalNfeDataSource::emitirPedido(QString) { co_return std::nullopt; }

FiscalNfeDataSource &fiscalNfeDataSourceProvider(AppScope &scope) { return scope.get<FiscalNfeDataSource>(); }

}  // namespace qv
