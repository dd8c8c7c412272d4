/*
 * Runs the stock flows against a real widget and a data source that talks to the fake service,
 * with callbacks that record what a flow does to the screen. Two lists are kept apart: the one on
 * screen and the one the service hands out, so a test can make them disagree. A reload copies the
 * second over the first. A test sets its stock, takes a context, starts a flow with it and then
 * works the dialogs through the window.
 */
#pragma once

// A stock screen as the flows see it, over the fake service: its list (read
// from GET /api/materials), its loading flag, its reload, the transfer keys and
// a remembered login. Tests drive the dialogs with keys and clicks.
#include "quarv_dialog_test_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "presentation/features/inventory/inventory_test_lines.h"

#include "core/state/app_scope.h"
#include "domain/entities/organizacao_unidade.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/state/inventory_transfer_rules.h"
#include "presentation/features/inventory/widgets/inventory_flow_context.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

class StockFlowHarness : public ServiceTestFixture {
protected:
    static inline const QString kUser = QStringLiteral("ana");
    static inline const QString kPassword = QStringLiteral("Estoque#Segredo-77");

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-stock"), QStringLiteral("1007"));
        // The scripted prompt stands in for the write confirmation, so a post is not held up by a
        // question that the test does not answer.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        registrarSenhaSecretaDeTeste(kPassword);
        ds = SalesLocalDataSource();
        screen = std::make_unique<QWidget>();
        screen->resize(1000, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // The rows are built from the served list on each request, so a change made in mid-test
        // shows in the next read.
        service.on(QStringLiteral("GET"), QStringLiteral("/api/materials"), [this](const RecordedRequest &) {
            QJsonArray rows;
            for (const InventoryItem &item : served) {
                rows.append(QJsonObject{{"code", item.code}, {"name", item.name}, {"unit", item.unit},
                                        {"quantity", item.quantity}});
            }
            return FakeReply::json(rows);
        });
    }
    // Open dialogs are closed first and the events run after that, so that a flow waiting on one
    // can finish while the screen still exists. Only then is the screen destroyed.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        screen.reset();
    }

    // The list on screen and on the service.
    void stock(QList<InventoryItem> list) {
        items = list;
        served = std::move(list);
    }
    void rememberLogin() { AuthPreferences::saveCredentials(kUser, kPassword); }
    // The session of a login: the user's id and login name, as the login stores them.
    static inline constexpr qint64 kUserId = 9;
    void signIn(const QString &login = kUser) {
        AuthPreferences::saveUserId(kUserId);
        AuthPreferences::saveUserLogin(login);
    }
    void workInConsolidatedView() {
        OrganizacaoContexto c;
        c.unidades = {{5, QStringLiteral("1005"), QStringLiteral("MATRIZ"), QStringLiteral("Matriz")},
                      {12, QStringLiteral("1012"), QStringLiteral("FILIAL"), QStringLiteral("Filial Norte")}};
        c.unidadeAtual = OrganizacaoUnidade::consolidado();
        c.modoConsolidado = true;
        c.podeConsolidado = true;
        OrganizacaoUnidadePreferences::saveContexto(c, 5);
    }

    // The callbacks keep a pointer to the harness, and the data source and keys are passed by
    // address, so a context must not be used after its test. Contexts of one test share the same
    // keys, which is how a later transfer finds the key of a lost one.
    InventoryFlowContext context() {
        InventoryFlowContext c;
        c.screen = screen.get();
        c.dataSource = &ds;
        c.items = [this] { return items; };
        c.loading = [this] { return loading; };
        c.setLoading = [this](bool on) {
            loading = on;
            loadingChanges.append(on);
        };
        // Counted apart from the reloads, so a test can tell balances taken from an answer from
        // those read again.
        c.replaceItems = [this](QList<InventoryItem> list) {
            items = list;
            ++replacements;
        };
        c.reload = [this] { return reloadNow(); };
        c.transferKeys = &keys;
        return c;
    }

    int stockReads() const { return service.count(QStringLiteral("GET"), QStringLiteral("/api/materials")); }
    double shownQuantity(const QString &code) const {
        for (const InventoryItem &item : items) {
            if (item.code == code) {
                return item.quantity;
            }
        }
        // No balance in these tests has this value, so a missing code cannot pass for an empty
        // material.
        return -999;
    }

    // A field of a dialog takes the focus from a click, then the window gets the keys.
    static void typeInto(QWidget *field, const QString &text) {
        ASSERT_TRUE(field);
        clickThroughWindow(field);
        field->setFocus(Qt::MouseFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(field)) {
            // The text already in the field is selected so that typing replaces it.
            line->selectAll();
        }
        typeThroughWindow(field, text);
    }
    static void press(QWidget *root, const QString &button) {
        QAbstractButton *found = findButton(root, button);
        ASSERT_TRUE(found) << button.toStdString();
        scrollIntoView(found);
        clickThroughWindow(found);
    }

    std::shared_ptr<ScriptedWritePrompt> prompt = std::make_shared<ScriptedWritePrompt>(true);
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    SalesLocalDataSource ds;
    std::unique_ptr<QWidget> screen;
    QList<InventoryItem> items;
    QList<InventoryItem> served;
    bool loading = false;
    QList<bool> loadingChanges;
    int replacements = 0;
    int reloads = 0;
    inventory::TransferKeyKeeper keys;

private:
    // A reload the flow started may answer after the test that owns this
    // harness has ended: it then writes nothing.
    QCoro::Task<void> reloadNow() {
        // The token is copied into the coroutine's frame before it suspends. After the wait, only
        // that copy may be looked at until it shows that the harness is still there.
        const std::weak_ptr<int> alive = m_alive;
        auto fetching = ds.fetchInventoryItems();
        QList<InventoryItem> read = co_await std::move(fetching);
        if (alive.expired()) {
            co_return;
        }
        // The count goes up after the list is written, so a test that waits for it finds the new
        // lines in place.
        items = std::move(read);
        ++reloads;
    }

    // Only its lifetime matters, not its value: it dies with the harness, and the weak pointers
    // then expire.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace qv::test
