#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/payments/widgets/conta_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kBanks = u"/api/banks/v1"_s;

class ContaFormDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        publicService.start();
        qputenv("QV_BRASILAPI_BASE_URL", publicService.baseUrl().toUtf8());
        publicService.on(u"GET"_s, kBanks,
                         FakeReply::json(QJsonArray{QJsonObject{{"name", "Zeta Banco"}, {"code", 999}}}));
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override { qunsetenv("QV_BRASILAPI_BASE_URL"); }

    QCoro::Task<std::optional<QJsonObject>> open() { return showContaFormDialog(&host, SalesLocalDataSource()); }

    static ContaFormDialog *form() {
        ContaFormDialog *found = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *d = route->findChild<ContaFormDialog *>()) {
                    found = d;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    static ContaFormDialog *loadedForm() {
        ContaFormDialog *d = form();
        if (d) {
            waitUntil([&] { return !d->isLoading() && !d->bancos().isEmpty(); });
        }
        return d;
    }

    FakeService publicService;
    QWidget host;
};

}  // namespace

TEST_F(ContaFormDialogTest, TheBankNameIsTheChosenOneUnlessEditedByHand) {
    auto task = open();
    ContaFormDialog *d = loadedForm();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->bancos().contains(u"Zeta Banco"_s));
    EXPECT_TRUE(d->bankList()->isVisibleTo(d));
    EXPECT_FALSE(d->bankNameField()->isVisibleTo(d)) << "no typed name while the list is used";
    EXPECT_EQ(d->manualToggle()->text(), ContaFormTexts::kInformarManual);
    EXPECT_TRUE(d->addButton()->isVisible() && d->cancelButton()->isVisible()) << "in the action row";

    d->bankList()->setCurrentIndex(d->bancos().indexOf(u"Zeta Banco"_s));
    Q_EMIT d->bankList()->activated(d->bankList()->currentIndex());
    EXPECT_EQ(d->bancoSelecionado(), u"Zeta Banco"_s);

    click(d->manualToggle());
    EXPECT_TRUE(d->bankNameField()->isVisibleTo(d));
    EXPECT_EQ(d->bankNameLabel()->text(), ContaFormTexts::kBancoNomeManual);
    EXPECT_EQ(d->manualToggle()->text(), ContaFormTexts::kUsarLista);
    EXPECT_EQ(d->bankNameField()->text(), u"Zeta Banco"_s) << "manual entry starts from the chosen name";
    typeText(d->bankNameField(), u" Digital"_s);
    typeText(d->agencyField(), u"0001"_s);
    typeText(d->accountField(), u"12345-6"_s);
    EXPECT_EQ(d->resultado()->value(u"banco_nome"_s).toString(), u"Zeta Banco Digital"_s);

    click(d->manualToggle());
    EXPECT_FALSE(d->bankNameField()->isVisibleTo(d));
    typeText(d->bankCodeField(), u"999"_s);
    d->accountTypeList()->setCurrentText(ContaFormTexts::kPoupanca);
    click(d->addButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QJsonObject{{"banco_nome", "Zeta Banco"},
                                    {"banco_codigo", "999"},
                                    {"agencia", "0001"},
                                    {"conta", "12345-6"},
                                    {"tipo_conta", "Poupança"}}));
}

TEST_F(ContaFormDialogTest, FieldsKeepOnlyTheirCharacters) {
    auto task = open();
    ContaFormDialog *d = loadedForm();
    ASSERT_TRUE(d);
    struct Case {
        QLineEdit *field;
        QString typed;
        QString shown;
    };
    const QList<Case> cases{
        {d->accountField(), u"12X3x-4"_s, u"123x-4"_s},
        {d->agencyField(), u"12a-3."_s, u"12-3"_s},
        {d->bankCodeField(), u"0a0-1"_s, u"001"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeText(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.shown);
    }
    click(d->cancelButton());
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(ContaFormDialogTest, BranchAndAccountAreRequiredAndBlankBankDataIsNull) {
    auto task = open();
    ContaFormDialog *d = loadedForm();
    ASSERT_TRUE(d);
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(d);
    typeText(d->agencyField(), u" 0001 "_s);
    click(d->addButton());
    EXPECT_TRUE(stillOpen(route)) << "no account yet";
    typeText(d->accountField(), u"99-x"_s);
    click(d->addButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QJsonObject{{"banco_nome", QJsonValue::Null},
                                    {"banco_codigo", QJsonValue::Null},
                                    {"agencia", "0001"},
                                    {"conta", "99-x"},
                                    {"tipo_conta", "Corrente"}}));
}

TEST_F(ContaFormDialogTest, WhileTheBanksLoadOnlyTheTypedNameIsOffered) {
    publicService.hold(kBanks);
    auto task = open();
    ContaFormDialog *d = form();
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return publicService.heldCount(kBanks) == 1; }));
    EXPECT_TRUE(d->isLoading());
    EXPECT_TRUE(d->findChild<QProgressBar *>()->isVisibleTo(d));
    EXPECT_FALSE(d->bankList()->isVisibleTo(d));
    EXPECT_TRUE(d->bankNameField()->isVisibleTo(d));
    EXPECT_EQ(d->bankNameLabel()->text(), ContaFormTexts::kBancoNome);
    typeText(d->agencyField(), u"12"_s);
    typeText(d->accountField(), u"34"_s);
    typeText(d->bankNameField(), u"Banco da Vila"_s);

    publicService.release(kBanks);
    ASSERT_TRUE(waitUntil([&] { return !d->isLoading(); }));
    EXPECT_TRUE(d->bankList()->isVisibleTo(d));
    EXPECT_FALSE(d->findChild<QProgressBar *>()->isVisibleTo(d));
    click(d->addButton());
    const std::optional<QJsonObject> result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(u"banco_nome"_s).toString(), u"Banco da Vila"_s);
}
