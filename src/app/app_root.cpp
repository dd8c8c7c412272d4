#include "app/app_root.h"

#include "app/app.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/offline/widgets/offline_pending_notification_source.h"
#include "presentation/features/receipts/widgets/coupon_whatsapp_share.h"
#include "presentation/features/receipts/widgets/printer_picker_dialog.h"
#include "presentation/routing/app_router.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/notifications/notification_sources.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/write_confirmation_dialog_prompt.h"
#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/dvr/item_pedido_imagem_envio_aviso.h"
#include "services/location/qt_device_location_source.h"
#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"
#include "utils/address/device_region_hint.h"
#include "utils/save_success_dialog.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

namespace qv {

// The root shows its pages in the window's page stack, starting on the start
// screen. The write gate asks its typed code through the shared dialog over
// this window, and saves are confirmed by the shared success snack.
namespace {

// Saves are confirmed by the shared success snack.
class SnackSaveSuccessPresenter final : public SaveSuccessPresenter {
public:
    void show(QWidget *context, const QString &message) override { QuarvFeedback::showSuccessSnack(context, message); }
};

// Photos left waiting for their upload are announced over the window.
class SnackItemPedidoImagemEnvioAviso final : public ItemPedidoImagemEnvioAviso {
public:
    explicit SnackItemPedidoImagemEnvioAviso(QWidget *window) : m_window(window) {}
    void avisar(const QString &mensagem) override {
        ItemPedidoImagemEnvioAviso::avisar(mensagem);
        QuarvFeedback::showInfoSnack(m_window.data(), mensagem, std::chrono::milliseconds(8000));
    }

private:
    QPointer<QWidget> m_window;
};

// The bell, the in-app notices and the quick notes ask the logged-in user's rights.
class SessionNotificationAccess final : public NotificationAccess {
public:
    bool canShowNotificationBell() const override { return accessControlProvider().canShowNotificationBell(); }
    bool has(const QString &permission) const override { return permissionServiceProvider().has(permission); }
};

// The bell's payment reminders: those the service reports due within the
// next days, for the session's unit.
class ServiceEmployeeRemindersSource final : public EmployeeRemindersSource {
public:
    QCoro::Task<QJsonObject> fetchEmployeeReminders() override {
        // The frame keeps its own client: the read may outlive the session.
        SalesLocalDataSource client = ordersLocalDataSourceProvider(AppScope::root());
        co_return co_await client.fetchEmployeeReminders();
    }
};

// The bell's links go through the application's router.
class RouterNotificationNavigator final : public NotificationNavigator {
public:
    void go(QWidget *, QString path, NavigationQuery query) override {
        QString location = path;
        QStringList pairs;
        for (const auto &item : query) {
            pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(item.first)) + QLatin1Char('=') +
                         QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
        }
        if (!pairs.isEmpty()) {
            location += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
        }
        appRouterProvider(AppScope::root()).go(location);
    }
};

}  // namespace

App *startAppRoot(DesktopWindow &window) {
    AppScope &root = AppScope::root();
    root.overrideInstance<WriteConfirmationPrompt>(std::make_shared<WriteConfirmationDialogPrompt>());
    root.overrideInstance<SaveSuccessPresenter>(std::make_shared<SnackSaveSuccessPresenter>());
    root.overrideInstance<NotificationAccess>(std::make_shared<SessionNotificationAccess>());
    root.overrideInstance<NotificationNavigator>(std::make_shared<RouterNotificationNavigator>());
    root.overrideInstance<EmployeeRemindersSource>(std::make_shared<ServiceEmployeeRemindersSource>());
    root.overrideInstance<OfflinePendingSource>(std::make_shared<OfflineStorePendingSource>());
    root.overrideInstance<PdfPrinterPicker>(std::make_shared<DialogPdfPrinterPicker>());
    root.overrideInstance<CouponWhatsAppShare>(std::make_shared<DialogCouponWhatsAppShare>());
    root.overrideInstance<ItemPedidoImagemEnvioAviso>(std::make_shared<SnackItemPedidoImagemEnvioAviso>(&window));
    // The device position through the platform's location service (none
    // where the platform offers none).
    root.overrideInstance<DeviceLocation>(
        std::make_shared<DeviceLocation>(DeviceLocation{std::make_shared<QtDeviceLocationSource>()}));
    // The live-weight hub reads the active scale, found and saved by the
    // automatic detection when none is saved yet.
    auto fonteBalanca = std::make_shared<BalancaHubFonteEscala>();
    fonteBalanca->resolver = [] { return BalancaAtivaResolver::resolver(); };
    root.overrideInstance<BalancaHubFonteEscala>(std::move(fonteBalanca));
    auto *app = new App(window, root, &window);
    app->setObjectName(QStringLiteral("appRoot"));
    return app;
}

}  // namespace qv
