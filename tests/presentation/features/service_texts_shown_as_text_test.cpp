// Texts that come from the service or from a user are drawn as they are:
// a name such as "<b>x</b>" shows its tags, it never turns into markup.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "presentation/features/caixa/widgets/caixa_price_divergence_dialog.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_codigo_finalizado_dialog.h"
#include "presentation/features/sales/widgets/balanceiro_import_sheets.h"
#include "presentation/features/sales/widgets/balanceiro_pedido_import.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A QLabel left at its default Qt::AutoText takes this string for rich text and draws a bold x, so
// the tests below fail for a label that doesn't set its format.
const QString kMarkup = u"<b>x</b>"_s;

class ServiceTextsShownAsTextTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body at once, so a dialog may still be open here. It is
        // closed and the events are pumped while host, its context, still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }

    // Looks only inside the visible routes and keeps polling, because the dialogs are opened by
    // spawned coroutines and may not be up yet. Gives null when the wait ends without a match, so
    // the caller has to assert the result.
    static QLabel *shownLabel(const QString &name) {
        QLabel *found = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if ((found = route->findChild<QLabel *>(name))) {
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    QWidget host;
};

TEST_F(ServiceTextsShownAsTextTest, EveryLabelOfAServiceOrUserTextKeepsItsTags) {
    BalanceiroItemImportavel weighing;
    weighing.material.name = kMarkup;
    weighing.weight = 12;
    // Each case opens one dialog with the markup in its data and lists the object names of the
    // labels that must show it.
    const struct {
        const char *name;
        std::function<void(QWidget *)> open;
        QStringList labels;
    } cases[] = {
        {"the material of a price that differs at the cash desk",
         [](QWidget *context) {
             spawn(showCaixaPriceDivergenceDialog(
                 context, QJsonObject{{"number", "4000"},
                                      {"items", QJsonArray{QJsonObject{{"material", kMarkup},
                                                                       {"precoDiverge", true},
                                                                       {"precoVigente", 10},
                                                                       {"preco", 12}}}}}));
         },
         {u"caixaDivergenceMaterial"_s}},
        {"the client and the code of a finished weighing",
         [](QWidget *context) {
             // Both fields carry the markup, so each of the two labels is checked on its own.
             spawn(showBalanceiroCodigoFinalizadoDialog(context, {.clienteNome = kMarkup, .codigo = kMarkup}));
         },
         {u"balanceiroFinalizadoCliente"_s, u"balanceiroFinalizadoCodigo"_s}},
        {"the material of the manual prices of an import",
         [weighing](QWidget *context) { spawn(showBalanceiroEdicaoManualSheet(context, {weighing}, {})); },
         {u"balanceiroManualMaterial"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.open(&host);
        for (const QString &name : c.labels) {
            SCOPED_TRACE(name.toStdString());
            QLabel *label = shownLabel(name);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            // A label may put words of its own around the value, so the tags are looked for inside
            // the text rather than compared with the whole of it.
            EXPECT_TRUE(label->text().contains(kMarkup)) << label->text().toStdString();
        }
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // The closing has to be complete before the next case opens its dialog, so that shownLabel
        // searches that dialog alone.
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    }
}

}  // namespace
