// The "Participantes" card as the payment confirmation of a purchase shows it,
// offscreen against the fake service: where its avatars lie.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_payment_parties_card.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace caixa_payment_parties_card_test {

using Texts = CaixaPaymentPartiesTexts;

// Measures the laid-out party columns of a purchase confirmation and checks that no text or button
// overlaps the circle. The fixture signs in a user and serves an empty payee list; for each case
// the test opens the confirmation over a host of the given width, finds the card inside the route
// and compares rectangles in the column's own coordinates. The running confirmation sits in the
// fixture's optional, so TearDown can still end it when an assertion leaves the test early. This
// helper only names the offending widget in a failure message.
QString shownBy(QWidget *widget) {
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        return label->text();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        return button->text();
    }
    return {};
}

class CaixaPaymentPartiesCardTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        // The permission service and the auth state are set to the same "master" user, so both
        // sources agree about who is signed in.
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        service.on("GET", u"/api/usuarios-pagamento"_s,
                   FakeReply::json(QJsonObject{{"data", QJsonArray{}}, {"total_cadastros", 0}, {"total_filtrados", 0}}));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // Still engaged only when the test returned before its own cleanup. The routes are closed
        // first, because the task is run to its end here and an open dialog would keep it waiting.
        if (opening) {
            runTask(std::move(*opening));
            opening.reset();
        }
    }

    std::optional<QCoro::Task<std::optional<CaixaFinancialConfirmPayload>>> opening;
};

// In each party column the circle (a payee's avatar, or the initial when the
// party has no saved payee) lies beside the title, the name, the document line
// and "Trocar", never over them, however long the names are.
TEST_F(CaixaPaymentPartiesCardTest, TheAvatarLiesBesideItsTextsNeverOverThem) {
    const QString longName = u"Maria Aparecida dos Santos Figueiredo de Albuquerque Cavalcanti"_s;
    // The two rows with a payee differ only in window width, 1366 against 900, so the long name is
    // laid out with plenty of room and with little. The empty info has no payee id and leads to
    // the initial instead of an avatar.
    const struct {
        const char *name;
        int hostWidth;
        QJsonObject info;
    } cases[] = {
        {"a payee with an avatar in both columns", 1366,
         QJsonObject{{"pagamento_id", 3}, {"nome_pix", longName}, {"cpf_cnpj", "111.444.777-35"},
                     {"contato_pix", "(11) 3333-4444"}, {"tipo_pagamento", "pix"}, {"chave_pix", "m@x.com"},
                     {"tipo_chave_pix", "email"}}},
        {"a narrow window", 900,
         QJsonObject{{"pagamento_id", 3}, {"nome_pix", longName}, {"cpf_cnpj", "111.444.777-35"},
                     {"contato_pix", "(11) 3333-4444"}, {"tipo_pagamento", "pix"}, {"chave_pix", "m@x.com"},
                     {"tipo_chave_pix", "email"}}},
        {"nobody saved: the initials", 1366, QJsonObject{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(c.hostWidth, 768);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        CaixaFinancialConfirmRequest request;
        request.lookup = CaixaPaymentLookup::fromJson(QJsonObject{{"kind", "compra"}, {"number", "4000"},
                                                                  {"valorFinal", 500}, {"name", "Sucata Boa Vista"},
                                                                  {"orderPaymentInfo", c.info}});
        request.hasOpenSession = true;
        opening.emplace(showCaixaFinancialConfirmationDialog(&host, std::move(request)));
        QuarvDialogRoute *route = waitForRoute(Texts::kParticipantes);
        ASSERT_TRUE(route);
        auto *card = route->findChild<CaixaPaymentPartiesCard *>();
        ASSERT_TRUE(card);
        // Pending layout events must run before positions and sizes are read, or the rectangles
        // could be stale.
        pumpEvents();
        for (QWidget *column : {card->trouxeColumn(), card->recebedorColumn()}) {
            ASSERT_TRUE(column);
            QWidget *circle = column->findChild<QWidget *>(u"caixaPartyAvatar"_s);
            if (!circle) {
                circle = column->findChild<QWidget *>(u"caixaPartyInitial"_s);
            }
            ASSERT_TRUE(circle) << column->objectName().toStdString();
            // Circle and texts may have different parents, so both are mapped to the column before
            // they are compared.
            const QRect circleAt(circle->mapTo(column, QPoint(0, 0)), circle->size());
            EXPECT_TRUE(column->rect().contains(circleAt)) << column->objectName().toStdString();
            QList<QWidget *> texts;
            for (QLabel *label : column->findChildren<QLabel *>()) {
                // The initial is itself a label, so without this test the circle would be compared
                // with itself and always overlap.
                if (label != circle && label->isVisible()) {
                    texts << label;
                }
            }
            for (QPushButton *button : column->findChildren<QPushButton *>()) {
                texts << button;
            }
            // Guards against an empty pass: with no texts found, the loop below would check
            // nothing.
            ASSERT_GE(texts.size(), 3);
            for (QWidget *text : texts) {
                const QRect textAt(text->mapTo(column, QPoint(0, 0)), text->size());
                // Rectangles that merely touch do not intersect: a circle covering x 0 to 39 and a
                // text starting at 40 pass, while one shared pixel fails.
                EXPECT_FALSE(circleAt.intersects(textAt))
                    << column->objectName().toStdString() << ": " << shownBy(text).toStdString();
            }
            EXPECT_TRUE(findLabel(column, Texts::kQuemTrouxe) || findLabel(column, Texts::kQuemRecebe));
        }
        // The dialog is ended inside the loop because the host window is local to this pass and is
        // destroyed at its end.
        route->close();
        runTask(std::move(*opening));
        opening.reset();
    }
}

}  // namespace caixa_payment_parties_card_test
