/*
 * Sets up a signed-in session, a stub for line photos, a controller filled with known materials
 * and prices, and a visible host window, so that purchase tests can drive real widgets against
 * fixed data. The controller's state is the shared ground: SetUp fills it, useTable changes it and
 * material reads from it. Widgets under test are meant to be placed in the host, which is exposed
 * before a test body starts. TearDown closes dialogs still open while the controller and host are
 * alive.
 */
#pragma once

#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

namespace qv::test {

// Takes no photos.
class QuietLineCapture final : public ItemPedidoImagemCapturaService {
public:
    // Each override is a coroutine that finishes without suspending, so a caller that awaits it
    // goes straight on.
    QCoro::Task<> capturarParaLinha(QString, bool) override { co_return; }
    QCoro::Task<> garantirCapturasOffline(QStringList) override { co_return; }
    QCoro::Task<> enviarPendentes(SalesLocalDataSource, QList<InsertedOrderItem>, QStringList) override { co_return; }
};

// The name is read as UTF-8 because names such as "Alumínio" carry accents, which Latin-1 decoding
// would garble. Ids and codes are plain ASCII digits.
inline MaterialItem purchaseMaterial(const char *id, const char *code, const char *name, double price,
                                     double salePrice) {
    MaterialItem item;
    item.id = QString::fromLatin1(id);
    item.code = QString::fromLatin1(code);
    item.name = QString::fromUtf8(name);
    item.unit = QStringLiteral("KG");
    item.status = QStringLiteral("Ativo");
    item.price = price;
    item.salePrice = salePrice;
    return item;
}

// A purchase over a small catalogue and two price tables: "Especial" prices
// Cobre at 32 and Alumínio at 6, and is assigned to "metal sul" and "ana".
// Latão has neither a table price nor a purchase price; Ferro has no sale price.
class PurchaseTestFixture : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion in the base SetUp returns only from that function; the macro makes
        // this one stop too.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        AuthPreferences::saveUserId(7);
        runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manual));
        capture = std::make_shared<QuietLineCapture>();
        // Registered before the controller is built, so that a lookup during or after its
        // construction finds the stub.
        AppScope::root().overrideInstance<ItemPedidoImagemCapturaService>(capture);
        controller = std::make_unique<SalesController>(SalesLocalDataSource());
        // Starts from the default tables and adds to them, so the defaults stay available beside
        // "Especial".
        PriceTableMap tables = SalesState::defaultPriceTables();
        tables.insert(QStringLiteral("Especial"), {{QStringLiteral("1"), 32}, {QStringLiteral("2"), 6}});
        const QList<MaterialItem> materials{
            purchaseMaterial("1", "01", "Cobre", 30, 40), purchaseMaterial("2", "02", "Alumínio", 5, 8),
            purchaseMaterial("3", "03", "Latão", 0, 20), purchaseMaterial("4", "04", "Ferro", 1, 0)};
        // "sucata velha" is assigned to "Extinta", a table that is not added here, unlike
        // "Especial".
        const QMap<QString, QString> assignments{{QStringLiteral("metal sul"), QStringLiteral("Especial")},
                                                 {QStringLiteral("ana"), QStringLiteral("Especial")},
                                                 {QStringLiteral("sucata velha"), QStringLiteral("Extinta")}};
        controller->setState(controller->state().copyWith(
            {.materials = materials, .priceTables = tables, .clientPriceTableAssignments = assignments}));
        host.resize(1100, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }

    // Writes the state directly and does not go through selectSupplier.
    void useTable(const QString &table, std::optional<QString> supplier = std::nullopt) {
        controller->setState(
            controller->state().copyWith({.selectedSupplier = supplier, .activePurchasePriceTable = table}));
    }

    // Matches the exact name and returns a copy of the first hit, or a default-constructed item
    // when no name matches.
    MaterialItem material(const QString &name) const {
        for (const MaterialItem &item : controller->state().materials) {
            if (item.name == name) {
                return item;
            }
        }
        return {};
    }

    // Members are destroyed in reverse order: the host and its child widgets go first, while the
    // controller they point to still exists.
    std::shared_ptr<QuietLineCapture> capture;
    std::unique_ptr<SalesController> controller;
    QWidget host;
};

}  // namespace qv::test
