/*
 * Checks how the offline supplier dialog turns typed text into a stored row with a negative id,
 * and how it refuses to. Names are typed right after opening, other fields after a click, and the
 * result is read from the awaited task as well as from the database. The id counter lives in the
 * database's meta values, so the tests look there too: a save moves it down by one and a refusal
 * leaves it unset. Permissions sit in a provider outside the fixture, and the test that changes
 * them resets them itself.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "offline/offline_test_support.h"

#include "offline/services/offline_catalog_entity_service.h"
#include "presentation/features/offline/widgets/offline_create_supplier_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "utils/access/permission_service.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using SupplierDialogTexts = OfflineCreateSupplierDialogTexts;

// Combines the service fixture's database and a saved session with a shown host window that can
// receive clicks and keys.
class OfflineCreateSupplierDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Returns the dialog, or null if it did not appear, and stores the pending task in the
    // caller's variable. Here the name field takes the first focus, so a name can be typed into
    // the window without a click. The same variable can be passed again once its earlier task has
    // been moved out.
    OfflineCreateSupplierDialog *open(QCoro::Task<std::optional<OfflineSupplierRow>> &task) {
        task = showOfflineCreateSupplierDialog(&host);
        QuarvDialogRoute *route = waitForRoute(SupplierDialogTexts::title);
        auto *dialog = route ? route->findChild<OfflineCreateSupplierDialog *>() : nullptr;
        if (dialog) {
            waitUntil([&] { return dialog->nameField()->hasFocus(); });
        }
        return dialog;
    }

    // Types into a field as a person does: a click on it, then the keys.
    static void typeInto(QLineEdit *field, const QString &text) {
        // The click only moves the focus and selects nothing, so text already in the field stays;
        // callers that reuse a field clear it first.
        clickThroughWindow(field);
        typeThroughWindow(field->window(), text);
    }

    // quote() keeps missing and empty values apart: NULL prints as NULL, while an empty text
    // prints as ''. Without it, both would be blank between the separators.
    QString supplierColumns(qint64 id) {
        return sqliteCli(db().currentPath(),
                         QStringLiteral("SELECT name, quote(code), quote(document), quote(pagamento_id), is_selectable, "
                                        "quote(price_table), length(local_uuid), quote(server_id), origin, pending_sync, "
                                        "quote(last_error) FROM offline_suppliers WHERE id = %1")
                             .arg(id));
    }

    QWidget host;
};

TEST_F(OfflineCreateSupplierDialogTest, SavesOneLocalSupplierPerPressWithTheNextNegativeId) {
    QCoro::Task<std::optional<OfflineSupplierRow>> task;
    OfflineCreateSupplierDialog *dialog = open(task);
    ASSERT_TRUE(dialog);
    typeThroughWindow(dialog->window(), "  Sucataria Boa Vista  ");
    typeInto(dialog->documentField(), " 12.345.678/0001-95 ");
    // Two quick presses of the button, then Enter: still one supplier.
    QuarvDialogPrimaryButton *save = dialog->saveButton();
    ASSERT_EQ(save->text(), SupplierDialogTexts::save);
    // The first press may already close and destroy the dialog. The QPointer turns null in that
    // case, and the later presses are skipped instead of reaching a deleted object.
    QPointer<OfflineCreateSupplierDialog> alive(dialog);
    clickThroughWindow(save);
    if (alive) {
        alive->save();  // a second press arriving while the first one ends
        clickThroughWindow(alive->saveButton());
    }
    const std::optional<OfflineSupplierRow> row = runTask(std::move(task));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, -1);
    EXPECT_EQ(row->name, "Sucataria Boa Vista");
    // A code left blank is stored as empty text, not as a missing value, which matches the '' in
    // the row below.
    EXPECT_EQ(row->code, std::optional<QString>(""));
    EXPECT_EQ(row->document, std::optional<QString>("12.345.678/0001-95"));
    EXPECT_EQ(row->origin, "local_create");
    EXPECT_TRUE(row->isOfflineCreated());
    // Reads the supplier back by its id to confirm that the origin survives storage and not just
    // in the returned row.
    EXPECT_TRUE(db().getSupplier(-1)->isOfflineCreated());
    EXPECT_TRUE(row->pendingSync);
    EXPECT_FALSE(row->pagamentoId);
    ASSERT_TRUE(row->localUuid);
    EXPECT_EQ(row->localUuid->size(), 36);
    // In the 8-4-4-4-12 layout, index 14 is the first character of the third group (8 + 1 + 4 +
    // 1), which holds the UUID version; 4 is the random kind.
    EXPECT_EQ(row->localUuid->at(14), QChar('4'));

    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT COUNT(*) FROM offline_suppliers"), "1");
    EXPECT_EQ(supplierColumns(-1),
              "Sucataria Boa Vista|''|'12.345.678/0001-95'|NULL|1|NULL|36|NULL|local_create|1|NULL");
    // The counter keeps the last id handed out, as text. Still being at -1 shows that the repeated
    // presses used up no further id.
    EXPECT_EQ(db().getMeta("local_supplier_seq"), std::optional<QString>("-1"));

    // The next one takes -2 and keeps its code.
    OfflineCreateSupplierDialog *second = open(task);
    ASSERT_TRUE(second);
    typeThroughWindow(second->window(), "Ferro Velho Dois");
    typeInto(second->codeField(), " F-22 ");
    pressKeyThroughWindow(second->window(), Qt::Key_Return);
    const auto next = runTask(std::move(task));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id, -2);
    EXPECT_EQ(next->code, std::optional<QString>("F-22"));
    // Sections 0 to 2 are name, code and document; the untouched document is again empty text.
    EXPECT_EQ(supplierColumns(-2).section('|', 0, 2), "Ferro Velho Dois|'F-22'|''");
    EXPECT_NE(next->localUuid, row->localUuid);
}

TEST_F(OfflineCreateSupplierDialogTest, DocumentFieldKeepsMaskCharactersAndCapitalisesCnpjLetters) {
    struct Case {
        QString typed;
        QString shown;
    };
    // Digits, dots, slashes and hyphens pass and letters are capitalised. In the last case the
    // blank, @, #, underscore and comma are dropped, which leaves 987654.
    const QList<Case> cases = {
        {"123.456.789-09", "123.456.789-09"},
        {"12.abc.345/01de-35", "12.ABC.345/01DE-35"},
        {"9 8@7#6_5,4", "987654"},
    };
    QCoro::Task<std::optional<OfflineSupplierRow>> task;
    OfflineCreateSupplierDialog *dialog = open(task);
    ASSERT_TRUE(dialog);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // typeInto() adds to what is there, so the previous case's text has to go first.
        dialog->documentField()->clear();
        typeInto(dialog->documentField(), c.typed);
        EXPECT_EQ(dialog->documentField()->text(), c.shown);
    }
    // A pasted alphanumeric CNPJ is stored as shown.
    dialog->documentField()->clear();
    dialog->documentField()->setFocus();
    // insert() puts the whole text in at once, as a paste does, so the filter and the capitals
    // must work without single key presses.
    dialog->documentField()->insert("ab.cde.fgh/ijkl-80");
    EXPECT_EQ(dialog->documentField()->text(), "AB.CDE.FGH/IJKL-80");
    // A supplier needs a name to be saved, and this test has not given one yet.
    typeInto(dialog->nameField(), "Recicla Alfa");
    clickThroughWindow(dialog->saveButton());
    const auto row = runTask(std::move(task));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->document, std::optional<QString>("AB.CDE.FGH/IJKL-80"));
}

TEST_F(OfflineCreateSupplierDialogTest, RefusalsKeepTheDialogOpenAndWriteNothing) {
    // The blank name is tried with the permission present and the valid name without it, so each
    // case has a single reason to be refused.
    struct Case {
        const char *name;
        bool allowed;
        QString message;
    };
    const QList<Case> cases = {
        {"   ", true, "Informe o nome do fornecedor."},
        {"Sem Direito Ltda", false, "Sem permissão para cadastrar cliente/fornecedor."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the cleared state, in which creating a supplier is allowed, as the
        // first case expects.
        permissionServiceProvider().clear();
        if (!c.allowed) {
            permissionServiceProvider().setFromLogin(false, {"pedidos.ver"}, true, std::nullopt);
        }
        // Confirms that the permission setup took effect before the dialog is judged by it.
        EXPECT_EQ(OfflineCatalogEntityService::canCreateClientOffline(), c.allowed);
        QCoro::Task<std::optional<OfflineSupplierRow>> task;
        OfflineCreateSupplierDialog *dialog = open(task);
        ASSERT_TRUE(dialog);
        typeThroughWindow(dialog->window(), QString::fromUtf8(c.name));
        typeInto(dialog->codeField(), "C1");
        clickThroughWindow(dialog->saveButton());
        EXPECT_TRUE(waitForSnack(c.message));
        QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(dialog);
        EXPECT_TRUE(stillOpen(route));
        // The code typed before the refusal must still be there, so that the user can correct the
        // entry and save again.
        EXPECT_EQ(dialog->codeField()->text(), "C1");
        EXPECT_TRUE(dialog->saveButton()->isEnabled()) << "a refused save can be tried again";
        EXPECT_EQ(db().listSuppliers().size(), 0);
        EXPECT_FALSE(db().getMeta("local_supplier_seq")) << "the counter is not touched";
        clickThroughWindow(findButton(dialog, "Cancelar"));
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
    // The restricted permissions of the last case would otherwise remain in the provider after
    // this test.
    permissionServiceProvider().clear();
}

// Needs no window or database, because isOfflineCreated() is checked on a bare row that has just
// its origin set. The comparison is exact: a capital letter or a leading blank already makes the
// origin count as not local.
TEST(OfflineSupplierRowTest, OnlyTheExactLocalOriginCountsAsCreatedOffline) {
    for (const auto &[origin, created] : QList<std::pair<QString, bool>>{
             {"local_create", true}, {"imported", false}, {"Local_create", false}, {" local_create", false}, {"", false}}) {
        OfflineSupplierRow row;
        row.origin = origin;
        EXPECT_EQ(row.isOfflineCreated(), created) << origin.toStdString();
    }
}

}  // namespace
