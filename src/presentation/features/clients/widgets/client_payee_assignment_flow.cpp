/*
 * Links a client to a payee, or removes the link, in one coroutine: it checks the edit right,
 * reads the stored record, asks for the payee, writes the record back and reloads. The record read
 * at the start serves twice, as the source of the picker's current payee and as the base of what
 * is written. The widget may be destroyed during a wait, so a QPointer taken before the first one
 * is tested before the widget is used again. A failed read or write is logged and ends in an error
 * message; a cancelled picker ends silently.
 */
#include "presentation/features/clients/widgets/client_payee_assignment_flow.h"

#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/state/client_form_record.h"
#include "presentation/features/clients/state/client_payee_rules.h"
#include "presentation/features/clients/widgets/client_payee_picker_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/access/access_control.h"

#include <QPointer>
#include <QWidget>

namespace qv {

namespace {

constexpr std::chrono::milliseconds kClientPayeeSnack{4000};

bool clientPayeeCanEdit(AppScope &scope) {
    return accessControlProvider(scope).canEditClient(scope.get<AuthController>().state().user);
}

// The payee id the client has now: the stored record's, else the row's.
std::optional<qint64> clientPayeeCurrentId(const QMap<QString, QString> &stored, const ContactSummary &client) {
    // A record that has the key decides alone, whatever its value parses to. The row's own id
    // counts when the key is absent.
    if (stored.contains(QStringLiteral("pagamento_id"))) {
        return client_payee::parseId(stored.value(QStringLiteral("pagamento_id")));
    }
    return client_payee::parseId(client.pagamentoId ? std::optional<QString>(QString::number(*client.pagamentoId))
                                                    : std::nullopt);
}

// The picker's answer as a link: 0 removes it.
std::optional<qint64> clientPayeeChosen(qint64 picked) { return picked > 0 ? std::optional<qint64>(picked) : std::nullopt; }

}  // namespace

// `client` and `reload` are taken by value, so they live in the coroutine's frame across the
// waits. `scope` is a reference used again after the last wait, so it has to outlive the whole
// flow.
QCoro::Task<void> selectPayeeForClient(QWidget *context, AppScope &scope, ContactSummary client,
                                       std::function<QCoro::Task<void>()> reload) {
    const QPointer<QWidget> alive(context);
    if (!clientPayeeCanEdit(scope)) {
        QuarvFeedback::showErrorSnack(context, ClientFormTexts::kSemPermissaoEditar, kClientPayeeSnack);
        co_return;
    }
    SalesLocalDataSource dataSource = ordersLocalDataSourceProvider(scope);
    const QString key = client_form::rowKey(client);

    // The whole stored record goes back with only the link changed: a record
    // read only in part (a summary's few fields) would overwrite the rest.
    QMap<QString, QString> stored;
    try {
        auto reading = dataSource.fetchClientDetail(key);
        stored = co_await std::move(reading);
    } catch (...) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao carregar cliente: ") + describeException(std::current_exception()));
        stored.clear();
    }
    if (!alive) {
        co_return;
    }
    // The record is written back whole under `key`, so it must be both complete and this very
    // client's.
    if (!client_form::isCompleteDetail(stored) || !client_form::detailMatches(stored, client)) {
        QuarvFeedback::showErrorSnack(context, ClientFormTexts::kCadastroIncompleto, kClientPayeeSnack);
        co_return;
    }

    auto picking = showClientPayeePicker(context, dataSource, clientPayeeCurrentId(stored, client),
                                         ClientPayeeTexts::kTitleFor + client.nome);
    const std::optional<qint64> picked = co_await std::move(picking);
    // No answer means cancelled and stops here. An answer of 0 is a choice: it goes on and becomes
    // an empty link.
    if (!picked || !alive) {
        co_return;
    }
    const std::optional<qint64> chosen = clientPayeeChosen(*picked);

    SalesLocalDataSource::UpsertClientOptions options;
    options.id = key;
    bool saved = false;
    try {
        auto writing = dataSource.upsertClient(client_form::payeeRecord(stored, client, chosen), options);
        saved = co_await std::move(writing);
    } catch (...) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao atribuir pagamento: ") + describeException(std::current_exception()));
        saved = false;
    }
    if (!alive) {
        co_return;
    }
    if (!saved) {
        QuarvFeedback::showErrorSnack(context, ClientPayeeTexts::kFalhaAtribuir, kClientPayeeSnack);
        co_return;
    }
    // An empty std::function throws when it is called, so a caller without a list to reload may
    // pass none.
    if (reload) {
        auto reloading = reload();
        co_await std::move(reloading);
    }
    // The change is saved by now, so the refresh is announced even when the widget went away
    // during the reload; the message alone needs the widget.
    bumpAppDataRefresh(scope);
    if (alive) {
        QuarvFeedback::showSuccessSnack(context, client_payee::assignedMessage(chosen, client.nome));
    }
}

}  // namespace qv
