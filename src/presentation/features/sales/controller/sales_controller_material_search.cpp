/*
 * Material lookups that go straight to the data source and leave the controller's state alone.
 * They treat failure differently: the catalogue search throws a message for the operator, while
 * the price and picture lookups swallow the error and answer nullopt.
 */
#include "presentation/features/sales/controller/sales_controller.h"

#include "core/errors/user_facing_exception.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"

namespace qv {

QCoro::Task<QList<MaterialItem>> SalesController::searchMaterials(QString query, int limit) {
    SalesLocalDataSource::FetchMaterialsOptions options;
    options.limit = limit;
    options.onlyActive = true;
    options.search = query.trimmed();
    SalesLocalDataSource source = m_dataSource;
    auto reading = source.fetchMaterialCatalogue(options);
    SalesLocalDataSource::MaterialCatalogue catalogue = co_await std::move(reading);
    // Without this check a catalogue that could not be read would look like a search with no
    // matches.
    if (!catalogue.answered) {
        throw UserFacingException(QStringLiteral("Não foi possível buscar materiais."));
    }
    // The list is a member of a local, which is not moved implicitly on return.
    co_return std::move(catalogue.materials);
}

// A failure is not printed, and the caller sees it as no price.
QCoro::Task<std::optional<double>> SalesController::fetchMaterialPriceFromDb(MaterialItem material, QString priceType,
                                                                             QString tableName) {
    SalesLocalDataSource source = m_dataSource;
    try {
        auto asking = source.fetchMaterialPriceFromDb(material.id, priceType, tableName);
        const std::optional<double> price = co_await std::move(asking);
        co_return price;
    } catch (...) {
    }
    co_return std::nullopt;
}

// A picture that cannot be read is simply absent.
QCoro::Task<std::optional<QByteArray>> SalesController::fetchMaterialPicture(QString url) {
    SalesLocalDataSource source = m_dataSource;
    try {
        auto reading = source.fetchAuthenticatedImageBytes(url);
        std::optional<QByteArray> bytes = co_await std::move(reading);
        co_return bytes;
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace qv
