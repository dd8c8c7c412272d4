// The production wizard driven as a person drives it, keys and clicks given
// to its window, over the fake service: the steps, the search fields, the
// figures on the review page, and what is posted with its key.
#include "presentation/features/inventory/view/production_screen.h"

#include "../widgets/stock_flow_harness.h"

#include "core/clock/clock.h"
#include "presentation/features/inventory/state/production_wizard_state.h"
#include "presentation/features/inventory/widgets/production_flow.h"
#include "presentation/features/inventory/widgets/production_material_search.h"
#include "presentation/features/inventory/widgets/production_wizard_parts.h"
#include "presentation/widgets/input/typeahead_field.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QListView>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using ProdWizardTexts = ProductionScreenTexts;
using ProdWizardRuleTexts = inventory::ProductionTexts;

const QString kProductionPath = u"/api/materials/production"_s;

// Cost and price default to 0, so copper and aluminium add weight to a run but no sale value to
// its figures.
InventoryItem wizardLine(const QString &code, const QString &name, double quantity, double averageCost = 0,
                         double salePrice = 0) {
    InventoryItem item = stockItem(code, name, quantity);
    item.averageCost = averageCost;
    item.salePrice = salePrice;
    return item;
}

// A test starts the wizard as a coroutine, walks it by the object names of its widgets and reads
// wizard()->state() to see where it stands. Most helpers assert, and a fatal assertion leaves only
// the helper itself, hence the ASSERT_NO_FATAL_FAILURE around the calls.
class ProductionScreenTest : public StockFlowHarness {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StockFlowHarness::SetUp());
        // The figures in the tests rest on these lines: 100 kg of "SUC" cost 200 and would sell
        // for 300. "FAR" has no stock at all, which must not keep it from being the output of a
        // press run.
        stock({wizardLine(u"SUC"_s, u"Sucata mista"_s, 500, 2.0, 3.0), wizardLine(u" suc "_s, u"Sucata velha"_s, 9),
               wizardLine(u"CU"_s, u"Cobre"_s, 10), wizardLine(u"AL"_s, u"Alumínio"_s, 10),
               wizardLine(u"FE"_s, u"Ferro"_s, 10, 1.0, 1.5), wizardLine(u"FAR"_s, u"Fardo prensado"_s, 0, 1.0, 4.0)});
        rememberLogin();
        // This is the answer unless a test registers its own for the same path.
        answer(FakeReply::json(QJsonObject{{"producao_id", 41}}));
    }

    void answer(FakeReply reply) { service.on(u"POST"_s, kProductionPath, std::move(reply)); }
    int posts() const { return service.count(u"POST"_s, kProductionPath); }
    QList<RecordedRequest> postsMade() const { return service.requestsTo(u"POST"_s, kProductionPath); }

    void open() {
        // A QCoro task starts running when it is created, so the wizard opens without anyone
        // awaiting the task. It is kept so that a test can later read how the run ended.
        task.emplace(runProductionWizard(context()));
        ASSERT_TRUE(waitUntil([&] { return wizard() != nullptr; }));
    }
    // The wizard is looked up anew on each call among the visible routes, so a null result also
    // serves as the sign that it has closed.
    ProductionScreen *wizard() const {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *found = route->findChild<ProductionScreen *>(); found && found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    T *shown(const QString &name) const {
        ProductionScreen *w = wizard();
        if (!w) {
            return nullptr;
        }
        // More than one child can carry the name, so the first visible one is taken and hidden
        // ones are passed over.
        for (T *child : w->findChildren<T *>(name)) {
            if (child->isVisible()) {
                return child;
            }
        }
        return nullptr;
    }
    template <typename T>
    T *waitShown(const QString &name) const {
        T *found = nullptr;
        // The wait's own result is dropped: on a timeout `found` is still null, and callers have
        // to check it.
        waitUntil([&] { return (found = shown<T>(name)) != nullptr; });
        return found;
    }
    void tap(const QString &name) {
        QAbstractButton *button = waitShown<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        // The click goes through the window at the button's place, so a button outside the
        // scrolled part of the page would not get it.
        scrollIntoView(button);
        clickThroughWindow(button);
        pumpEvents();
    }
    // One footer button drives the pages: it goes on, reviews or posts depending on the step. What
    // a call of next() does therefore depends on how many came before it.
    void next() { ASSERT_NO_FATAL_FAILURE(tap(u"productionFooterMain"_s)); }
    // The new text replaces what the field held. The source test types "500,5" and later "12,5"
    // into one field and reads back 12.5.
    void type(const QString &field, const QString &text) {
        auto *line = waitShown<QLineEdit>(field);
        ASSERT_TRUE(line) << field.toStdString();
        scrollIntoView(line);
        typeInto(line, text);
        pumpEvents();
    }
    // Climbs from the line edit to the search widget around it. A null line, or one outside any
    // search, gives null.
    ProductionMaterialSearch *searchOf(QLineEdit *line) const {
        QWidget *w = line;
        while (w && !qobject_cast<ProductionMaterialSearch *>(w)) {
            w = w->parentWidget();
        }
        return qobject_cast<ProductionMaterialSearch *>(w);
    }
    // Types into a material search, waits for its list and takes the first row with Enter.
    void choose(const QString &field, const QString &query) {
        ASSERT_NO_FATAL_FAILURE(type(field, query));
        QLineEdit *line = shown<QLineEdit>(field);
        ProductionMaterialSearch *search = searchOf(line);
        ASSERT_TRUE(search);
        // Enter before the list is open and filled would have no row to take, so both are awaited.
        // The query must also put the wanted material first.
        ASSERT_TRUE(waitUntil([&] { return search->field()->isPanelVisible() && search->model()->rowCount() > 0; }))
            << query.toStdString();
        pressKeyThroughWindow(line, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return search->selected().has_value(); }));
    }
    // In the tests index 0 is discarded, 1 sold and 2 reclassified. The keys move one entry at a
    // time, so going from 0 to 2 passes through sold.
    void pickDestination(int index) {
        auto *combo = waitShown<QComboBox>(u"productionDestination"_s);
        ASSERT_TRUE(combo);
        scrollIntoView(combo);
        combo->setFocus(Qt::TabFocusReason);
        // Each choice rebuilds the page; the keys go to the window, whose focus
        // is on the page's new field.
        for (int tries = 0; combo && combo->currentIndex() != index && tries < 4; ++tries) {
            pressKeyThroughWindow(wizard(), combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
            pumpEvents();
            // The combo box from before the key may be gone with the old page, so it is looked up
            // again and the old pointer is not touched.
            combo = waitShown<QComboBox>(u"productionDestination"_s);
        }
        ASSERT_TRUE(combo);
        // The state holds the entry's data and not its position, so this confirms that the choice
        // reached the wizard and not just the widget.
        ASSERT_EQ(wizard()->state().destinoPerda, combo->currentData().toString());
    }
    bool wizardShows(const QString &text) const {
        ProductionScreen *w = wizard();
        return w && visibleText(w).contains(text);
    }
    // Kind, overview, the source and its quantity.
    void startRun(bool press, const QString &quantity = u"100"_s) {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(tap(press ? u"productionCardPress"_s : u"productionCardDismantle"_s));
        ASSERT_NO_FATAL_FAILURE(next());  // "Continuar"
        // "mista" fits one stock line, while "sucata" would also fit the old scrap.
        ASSERT_NO_FATAL_FAILURE(choose(u"productionOriginSearch"_s, u"mista"_s));
        ASSERT_NO_FATAL_FAILURE(type(u"productionOriginQuantity"_s, quantity));
        // The run is left on the outputs page, where the caller adds outputs or chooses the bale.
        ASSERT_NO_FATAL_FAILURE(next());
    }
    void addOutput(const QString &query, const QString &quantity) {
        ASSERT_NO_FATAL_FAILURE(choose(u"productionOutputSearch"_s, query));
        ASSERT_NO_FATAL_FAILURE(type(u"productionOutputQuantity"_s, quantity));
        // Adding does not compare the sum of the outputs with the source; that check comes with
        // the next step.
        ASSERT_NO_FATAL_FAILURE(tap(u"productionOutputAdd"_s));
    }
    QJsonObject lastBody() const { return service.lastRequest(u"POST"_s, kProductionPath).json().toObject(); }

    std::optional<QCoro::Task<bool>> task;
};

}  // namespace

TEST_F(ProductionScreenTest, ADismantlingRunWithAReclassifiedRemainderPostsThreeTargetsAndReloads) {
    ASSERT_NO_FATAL_FAILURE(startRun(false));
    ASSERT_NO_FATAL_FAILURE(addOutput(u"cobre"_s, u"60"_s));
    ASSERT_NO_FATAL_FAILURE(addOutput(u"alum"_s, u"30"_s));
    // 100 - 60 - 30 leaves 10 kg, the figure the next page then offers as the missing weight.
    EXPECT_TRUE(wizardShows(u"Ainda faltam 10,00 kg."_s));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_EQ(wizard()->state().step, inventory::ProductionStep::custosPerda);
    EXPECT_EQ(shown<QLineEdit>(u"productionMissing"_s)->text(), u"10"_s);
    // No kind of cost is picked, so the entry goes in under the one already selected, MAO_OBRA,
    // and with an empty description.
    ASSERT_NO_FATAL_FAILURE(type(u"productionCostValue"_s, u"30,00"_s));
    ASSERT_NO_FATAL_FAILURE(tap(u"productionAddCost"_s));
    EXPECT_TRUE(waitUntil([&] { return wizardShows(u"MAO_OBRA — R$\u00a030,00"_s); }));
    // The cost is 200 of source plus 30 of labour, spread over the 90 kg of outputs: 230 / 90 =
    // 2.5556.
    EXPECT_TRUE(wizardShows(u"Unitário produto: R$\u00a02,5556/kg"_s));

    // Reclassified without a material: "Revisar" refuses.
    ASSERT_NO_FATAL_FAILURE(pickDestination(2));
    ASSERT_EQ(wizard()->state().destinoPerda, ProdWizardRuleTexts::kReprocessed);
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kNoReclassMaterial));
    ASSERT_NO_FATAL_FAILURE(choose(u"productionReclassSearch"_s, u"ferro"_s));
    // With the 10 kg reclassified they count as product as well, and the same 230 is spread over
    // 100 kg: 2.3000.
    EXPECT_TRUE(waitUntil([&] { return wizardShows(u"Unitário produto: R$\u00a02,3000/kg"_s); }));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_EQ(wizard()->state().step, inventory::ProductionStep::confirmar);
    EXPECT_TRUE(wizardShows(u"Reclassificado: Ferro (FE)"_s));
    EXPECT_TRUE(wizardShows(u"Restante reclassificado (sem perda)"_s));
    EXPECT_TRUE(wizardShows(u"Líquido: R$\u00a0230,00"_s));

    // The count is taken just before the post, so the reload after it shows as exactly one more
    // read.
    const int readsBefore = stockReads();
    ASSERT_NO_FATAL_FAILURE(next());  // "Finalizar produção"
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kDismantleDone));
    ASSERT_TRUE(waitUntil([&] { return task->isReady(); }));
    // The task must be ready before it is moved out and read. True says a run was registered; a
    // wizard closed without one gives false.
    EXPECT_TRUE(runTask(std::move(*task)));
    EXPECT_EQ(stockReads(), readsBefore + 1);
    EXPECT_EQ(wizard(), nullptr);

    ASSERT_EQ(posts(), 1);
    const RecordedRequest sent = service.lastRequest(u"POST"_s, kProductionPath);
    EXPECT_FALSE(sent.header("Idempotency-Key").trimmed().isEmpty());
    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("tipo_producao").toString(), u"DESMANCHE"_s);
    EXPECT_EQ(body.value("source").toObject(), (QJsonObject{{"code", "SUC"}, {"quantity", 100}}));
    // The remainder travels as a third target, FE with 10 kg, so the targets add up to the 100 kg
    // of the source.
    EXPECT_EQ(body.value("targets").toArray(),
              (QJsonArray{QJsonObject{{"code", "CU"}, {"quantity", 60}}, QJsonObject{{"code", "AL"}, {"quantity", 30}},
                          QJsonObject{{"code", "FE"}, {"quantity", 10}}}));
    // The loss is sent as 0 because those 10 kg are already among the targets; sending them here
    // too would count them twice. The destination still names the choice.
    EXPECT_EQ(body.value("perda").toObject(),
              (QJsonObject{{"quantidade", 0}, {"destino", "REPROCESSADA"}, {"valor_recuperado", 0}}));
    EXPECT_EQ(body.value("custos_adicionais").toArray(),
              (QJsonArray{QJsonObject{{"tipo", "MAO_OBRA"}, {"descricao", ""}, {"valor", 30}}}));
    EXPECT_EQ(body.value("usuario").toString(), kUser);
}

TEST_F(ProductionScreenTest, APressRunForecastsItsGainAndReclassifiesWhatIsMissing) {
    ASSERT_NO_FATAL_FAILURE(startRun(true));
    ASSERT_NO_FATAL_FAILURE(choose(u"productionBaleSearch"_s, u"fardo"_s));
    ASSERT_NO_FATAL_FAILURE(type(u"productionFinalWeight"_s, u"90"_s));
    EXPECT_TRUE(waitUntil([&] { return wizardShows(u"Perda estimada: 10,00 kg"_s); }));
    ASSERT_NO_FATAL_FAILURE(next());
    // The destination is left as it opens, on discarded, so the 10 kg stay a loss in the figures
    // that follow.
    ASSERT_NO_FATAL_FAILURE(next());  // "Revisar": discarded loss
    ASSERT_EQ(wizard()->state().step, inventory::ProductionStep::confirmar);
    // Pressed: 90 kg × 4 = 360 less the cost of 200 gives 160. Sold as it is: 100 × 3 - 200 = 100.
    // The gain is 160 - 100 = 60, and the margin is 160 / 360 = 44.4%.
    EXPECT_EQ(shown<QLabel>(u"productionGain"_s)->text(), u"+R$\u00a060,00"_s);
    EXPECT_EQ(shown<QLabel>(u"productionMargin"_s)->text(), u"Margem sobre a venda: 44,4%"_s);
    EXPECT_TRUE(wizardShows(u"Restante: 10,00 kg (DESCARTADA)"_s));

    // Back to the costs: the 10 kg go to another material.
    ASSERT_NO_FATAL_FAILURE(tap(u"productionFooterBack"_s));
    ASSERT_NO_FATAL_FAILURE(pickDestination(2));
    ASSERT_NO_FATAL_FAILURE(choose(u"productionReclassSearch"_s, u"ferro"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kPressDone));
    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("tipo_producao").toString(), u"PRENSA"_s);
    // The bale leads the targets and the reclassified 10 kg follow, the same shape as in a
    // dismantling run.
    EXPECT_EQ(body.value("targets").toArray(), (QJsonArray{QJsonObject{{"code", "FAR"}, {"quantity", 90}},
                                                           QJsonObject{{"code", "FE"}, {"quantity", 10}}}));
    EXPECT_EQ(body.value("perda").toObject().value("quantidade").toDouble(), 0);
}

// After a dropped connection the wizard cannot tell whether the run was registered. Repeating the
// key lets a service recognise the second press as the same run, so the key has to last as long as
// the review page is not left.
TEST_F(ProductionScreenTest, ASecondPressAfterALostAnswerGoesUnderTheSameKey) {
    int calls = 0;
    service.on(u"POST"_s, kProductionPath, [&](const RecordedRequest &) {
        ++calls;
        if (calls == 1) {
            FakeReply dropped;
            dropped.dropConnection = true;
            return dropped;
        }
        // A 200 with "ok" true still counts as refused when it carries an error text.
        if (calls == 2) {
            return FakeReply::json(QJsonObject{{"ok", true}, {"error", "Saldo insuficiente na origem."}});
        }
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    ASSERT_NO_FATAL_FAILURE(startRun(false));
    ASSERT_NO_FATAL_FAILURE(addOutput(u"cobre"_s, u"100"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(next());
    // The request is counted before its failure comes back, so the test also waits for
    // `submitting` to fall; until then a second press could go unheard.
    ASSERT_TRUE(waitUntil([&] { return posts() == 1 && !wizard()->state().submitting; }));
    EXPECT_EQ(wizard()->state().step, inventory::ProductionStep::confirmar);
    ASSERT_NO_FATAL_FAILURE(next());
    // "ok" with an error: its text, and the wizard stays.
    EXPECT_TRUE(waitForSnack(u"Saldo insuficiente na origem."_s));
    ASSERT_TRUE(waitUntil([&] { return !wizard()->state().submitting; }));
    ASSERT_EQ(posts(), 2);
    const QList<RecordedRequest> sent = postsMade();
    EXPECT_FALSE(sent.at(0).header("Idempotency-Key").isEmpty());
    EXPECT_EQ(sent.at(0).header("Idempotency-Key"), sent.at(1).header("Idempotency-Key"));
    // The same key has to stand for the same content, so the bodies must match byte for byte.
    EXPECT_EQ(sent.at(0).body, sent.at(1).body);

    // Leaving the review page makes the next press another run.
    ASSERT_NO_FATAL_FAILURE(tap(u"productionFooterBack"_s));
    // Going back allows the run to be edited, so the old key must not survive: an edited run sent
    // under it could be taken for the first one.
    EXPECT_FALSE(wizard()->pendingKey());
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kDismantleDone));
    ASSERT_EQ(posts(), 3);
    EXPECT_NE(postsMade().at(2).header("Idempotency-Key"), sent.at(0).header("Idempotency-Key"));
}

TEST_F(ProductionScreenTest, AWizardClosedWhileItPostsShowsNothingAndReloadsNothing) {
    service.hold(kProductionPath);
    ASSERT_NO_FATAL_FAILURE(startRun(false));
    ASSERT_NO_FATAL_FAILURE(addOutput(u"cobre"_s, u"100"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(next());
    // Closing is only of interest once the post is under way, so the test waits until the service
    // holds it.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProductionPath) == 1; }));
    EXPECT_TRUE(shown<QWidget>(u"productionSubmitting"_s));
    // The main button is disabled during the post, which keeps a double press from sending twice,
    // but the close button stays usable.
    EXPECT_FALSE(shown<QAbstractButton>(u"productionFooterMain"_s)->isEnabled());
    const int readsBefore = stockReads();
    ASSERT_NO_FATAL_FAILURE(tap(u"productionHeaderClose"_s));
    ASSERT_TRUE(waitUntil([&] { return task->isReady(); }));
    EXPECT_FALSE(runTask(std::move(*task)));
    service.release(kProductionPath);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProductionPath) == 0; }));
    // The checks below are about things that must not happen. Without this time for the late
    // answer to arrive they would pass simply because nothing had run yet.
    pumpEvents(100ms);
    EXPECT_FALSE(lastFeedback());
    EXPECT_EQ(stockReads(), readsBefore);
}

TEST_F(ProductionScreenTest, TheSourceAndOutputChecksRefuseWhatTheStockCannotGive) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(tap(u"productionCardDismantle"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    // The first press leaves the overview; this one is refused on the source page because no
    // material is chosen.
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kNoOrigin));
    ASSERT_NO_FATAL_FAILURE(choose(u"productionOriginSearch"_s, u"mista"_s));
    EXPECT_TRUE(wizardShows(u"Estoque: 500,00 kg · Custo médio: R$\u00a02,0000/kg"_s));
    // "500,5" is half a kilo above the stock of 500. "1.234,5" must read as 1234.5, with the dot
    // as a thousands mark: read as 1.2345 it would pass. "x" is no number and gets the text for a
    // missing quantity.
    for (const auto &[typed, refusal] : {std::pair{u"500,5"_s, ProdWizardRuleTexts::kOriginAboveStock},
                                         std::pair{u"1.234,5"_s, ProdWizardRuleTexts::kOriginAboveStock},
                                         std::pair{u"x"_s, ProdWizardRuleTexts::kNoOriginQuantity}}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_NO_FATAL_FAILURE(type(u"productionOriginQuantity"_s, typed));
        ASSERT_NO_FATAL_FAILURE(next());
        EXPECT_TRUE(waitForSnack(refusal));
        EXPECT_EQ(wizard()->state().step, inventory::ProductionStep::origem);
    }
    ASSERT_NO_FATAL_FAILURE(type(u"productionOriginQuantity"_s, u"12,5"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_EQ(wizard()->state().step, inventory::ProductionStep::saidas);
    EXPECT_DOUBLE_EQ(inventory::productionSourceQuantity(wizard()->state()), 12.5);
    // Going back keeps the chosen material, so only the quantity is typed again.
    ASSERT_NO_FATAL_FAILURE(tap(u"productionFooterBack"_s));
    ASSERT_NO_FATAL_FAILURE(type(u"productionOriginQuantity"_s, u"100"_s));
    ASSERT_NO_FATAL_FAILURE(next());

    ASSERT_NO_FATAL_FAILURE(addOutput(u"cobre"_s, u"60"_s));
    // A lone dot is read as the decimal mark here. The sum, 100.00005, is above the source by just
    // 0.00005 kg: both outputs are listed, and the refusal comes with the step forward.
    ASSERT_NO_FATAL_FAILURE(addOutput(u"alum"_s, u"40.00005"_s));
    EXPECT_EQ(wizard()->state().targets.size(), 2);
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kOutputsAboveOrigin));
    EXPECT_EQ(wizard()->state().step, inventory::ProductionStep::saidas);
}

TEST_F(ProductionScreenTest, TheLossStepRefusesAnUnbalancedOrUnreadableEntry) {
    ASSERT_NO_FATAL_FAILURE(startRun(false));
    ASSERT_NO_FATAL_FAILURE(addOutput(u"cobre"_s, u"69.5"_s));
    // Back to the source and forward twice: the output must survive the trip, and the missing
    // weight is still 100 - 69.5 = 30.5.
    ASSERT_NO_FATAL_FAILURE(tap(u"productionFooterBack"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_EQ(shown<QLineEdit>(u"productionMissing"_s)->text(), u"30,50"_s);
    // 69.5 + 25 = 94.5, which leaves 5.5 kg of the source unaccounted for.
    ASSERT_NO_FATAL_FAILURE(type(u"productionMissing"_s, u"25"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kUnbalanced));
    // Now the sum is 99.995. The 0.005 kg short of 100 lies within the tolerance, as the later
    // presses are refused for other reasons or go through.
    ASSERT_NO_FATAL_FAILURE(type(u"productionMissing"_s, u"30,495"_s));

    // Sold impurity: a value that does not read stops "Revisar".
    ASSERT_NO_FATAL_FAILURE(pickDestination(1));
    ASSERT_NO_FATAL_FAILURE(type(u"productionRecovered"_s, u"doze"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kBadRecovered));
    // This one reads, as 1234.50, but it is more than the 200 the run costs, which would make the
    // net cost negative.
    ASSERT_NO_FATAL_FAILURE(type(u"productionRecovered"_s, u"1.234,50"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_TRUE(waitForSnack(ProdWizardRuleTexts::kRecoveredAboveCost));
    // Back to discarded: the value goes back to 0.
    ASSERT_NO_FATAL_FAILURE(pickDestination(0));
    // The recovered value applies to a sold loss. Left at 1.234,50 it would go on blocking the
    // review although its field no longer matters.
    EXPECT_EQ(wizard()->state().valorRecuperado, u"0"_s);
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_EQ(wizard()->state().step, inventory::ProductionStep::confirmar);
}

TEST_F(ProductionScreenTest, TheSearchListsEachCodeOnceAndDropsAChoiceThatIsTypedInto) {
    QList<InventoryItem> many = items;
    // 45 lines match "latinha", more than the 40 the search offers, so the limit can be seen.
    for (int i = 0; i < 45; ++i) {
        many.append(wizardLine(u"LT%1"_s.arg(i), u"Latinha %1"_s.arg(i), 5));
    }
    stock(many);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(tap(u"productionCardDismantle"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    QLineEdit *line = waitShown<QLineEdit>(u"productionOriginSearch"_s);
    ASSERT_TRUE(line);
    ProductionMaterialSearch *search = searchOf(line);

    // " suc " repeats "SUC" with other case and blanks: offered once, the first.
    ASSERT_NO_FATAL_FAILURE(type(u"productionOriginSearch"_s, u"suc"_s));
    ASSERT_TRUE(waitUntil([&] { return search->field()->isPanelVisible(); }));
    // "Sucata velha" fits the query as well and is missing only because its code, trimmed and in
    // one case, equals that of the line before it.
    ASSERT_EQ(search->model()->rowCount(), 1);
    EXPECT_EQ(search->model()->shown().at(0).name, u"Sucata mista"_s);

    ASSERT_NO_FATAL_FAILURE(type(u"productionOriginSearch"_s, u"latinha"_s));
    ASSERT_TRUE(waitUntil([&] { return search->model()->rowCount() == 40; }));
    EXPECT_EQ(search->field()->optionsList()->model()->rowCount(), 40);

    ASSERT_NO_FATAL_FAILURE(type(u"productionOriginSearch"_s, u"nada disso"_s));
    // An empty result keeps the panel open, so that the status text has a place to be shown.
    ASSERT_TRUE(waitUntil([&] { return search->field()->isPanelVisible() && search->model()->rowCount() == 0; }));
    EXPECT_EQ(search->model()->statusText(), ProductionMaterialSearchTexts::kNothingFound);

    ASSERT_NO_FATAL_FAILURE(choose(u"productionOriginSearch"_s, u"mista"_s));
    EXPECT_EQ(line->text(), u"Sucata mista (SUC) — est: 500,00"_s);
    EXPECT_TRUE(search->clearAction()->isVisible());
    ASSERT_TRUE(wizard()->state().origem);
    // One key into the chosen material's text: the choice goes, the field empties.
    line->setFocus(Qt::MouseFocusReason);
    // The cursor goes to the end without selecting, so the key adds to the text instead of
    // replacing it.
    line->end(false);
    typeThroughWindow(line, u"x"_s);
    EXPECT_FALSE(wizard()->state().origem);
    ASSERT_TRUE(waitUntil([&] { return line->text().isEmpty(); }));
    // The emptied field must work as a fresh search at once, without losing or gaining the focus
    // first.
    typeThroughWindow(line, u"cob"_s);
    ASSERT_TRUE(waitUntil([&] { return search->model()->rowCount() == 1; }));
    EXPECT_EQ(search->model()->shown().at(0).code, u"CU"_s);
}

TEST_F(ProductionScreenTest, FocusBackWithinTheDelayKeepsTheSuggestions) {
    // The search's timer runs on this clock, so time passes for it only through advance(). It is
    // installed before the wizard opens, and declared before the ScopedClock so that it outlives
    // it.
    FakeClock clock;
    ScopedClock installed(&clock);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(tap(u"productionCardDismantle"_s));
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_NO_FATAL_FAILURE(type(u"productionOriginSearch"_s, u"a"_s));
    QLineEdit *line = shown<QLineEdit>(u"productionOriginSearch"_s);
    ProductionMaterialSearch *search = searchOf(line);
    ASSERT_TRUE(waitUntil([&] { return search->field()->isPanelVisible(); }));
    QLineEdit *quantity = shown<QLineEdit>(u"productionOriginQuantity"_s);

    // The list outlives the focus on the search's own timer.
    quantity->setFocus(Qt::TabFocusReason);
    // The timer has to be pending before the clock moves; time advanced earlier would not count
    // towards it.
    ASSERT_TRUE(waitUntil([&] { return quantity->hasFocus() && clock.pendingCount() > 0; }));
    clock.advance(100ms);
    line->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return line->hasFocus(); }));
    // 300 ms have now passed since the focus left, well past the delay, so the panel is open only
    // because the return of the focus stopped the closing.
    clock.advance(200ms);
    pumpEvents();
    EXPECT_TRUE(search->field()->isPanelVisible());

    quantity->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return quantity->hasFocus() && clock.pendingCount() > 0; }));
    // Without a return of the focus 130 ms are enough to close the panel, the counterpart to the
    // first half.
    clock.advance(130ms);
    EXPECT_TRUE(waitUntil([&] { return !search->field()->isPanelVisible(); }));
}

TEST_F(ProductionScreenTest, TheFrameShowsTitlesStepsAndPictureFallbacks) {
    ASSERT_NO_FATAL_FAILURE(open());
    ProductionScreen *w = wizard();
    EXPECT_EQ(shown<QLabel>(u"productionTitle"_s)->text(), ProdWizardRuleTexts::kTitle);
    EXPECT_EQ(shown<QLabel>(u"productionSubtitle"_s)->text(), ProdWizardRuleTexts::kStepChoose);
    // The choice of kind comes before the numbered steps, so that page has neither the indicator
    // nor a back arrow.
    EXPECT_FALSE(shown<ProductionStepIndicator>(u"productionStepIndicator"_s));
    EXPECT_FALSE(shown<QAbstractButton>(u"productionHeaderBack"_s));
    // The packaged pictures load.
    for (auto *card : w->findChildren<ProductionTypeCard *>()) {
        EXPECT_FALSE(card->picture()->showsFallback()) << card->text().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(tap(u"productionCardPress"_s));
    EXPECT_EQ(shown<QLabel>(u"productionTitle"_s)->text(), ProdWizardRuleTexts::kPressTitle);
    EXPECT_EQ(shown<ProductionStepIndicator>(u"productionStepIndicator"_s)->filled(), 1);
    EXPECT_TRUE(wizardShows(u"Próximo: material consumido e quantidade"_s));
    // Back from the overview, and back again closes the wizard.
    ASSERT_NO_FATAL_FAILURE(tap(u"productionHeaderBack"_s));
    EXPECT_EQ(w->state().step, inventory::ProductionStep::escolherTipo);
    pressEscape(w->window());
    ASSERT_TRUE(waitUntil([&] { return task->isReady(); }));
    // Escape on the first page closes the wizard, and the task ends with false, as no run was
    // registered.
    EXPECT_FALSE(runTask(std::move(*task)));
    EXPECT_EQ(posts(), 0);

    // A picture that cannot be read shows the kind's icon instead.
    ProductionScreen::Options options;
    options.items = items;
    // Only the press picture gets a path that leads nowhere, so the dismantling card must keep its
    // own; the loop checks both at once.
    options.pressPicture = u":/assets/producao/nao-existe.jpg"_s;
    ProductionScreen missing(std::move(options));
    missing.show();
    QList<ProductionTypeCard *> cards = missing.findChildren<ProductionTypeCard *>();
    ASSERT_EQ(cards.size(), 2);
    for (ProductionTypeCard *card : cards) {
        EXPECT_EQ(card->picture()->showsFallback(), card->text() == ProdWizardTexts::kPressCard)
            << card->text().toStdString();
    }
    // The intro page takes its picture from the same option and must fall back in the same way.
    // The kind is chosen by a direct call, as this screen stands alone without a route.
    missing.selectKind(inventory::ProductionKind::prensa);
    auto *intro = missing.findChild<ProductionPicture *>(u"productionIntroPicture"_s);
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->showsFallback());
    EXPECT_FALSE(loadProductionPicture(ProductionPictures::kDismantle).isNull());
}
