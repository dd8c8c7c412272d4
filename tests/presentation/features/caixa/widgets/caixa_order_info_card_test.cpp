// The order card of the payment confirmation and its materials sheet: the
// rows it shows, and the review of a purchase from the sheet's fields to the
// service's review-purchase on the loopback fake, with the reviewed payment
// taken back into the caller's lookup.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"
#include "presentation/features/caixa/widgets/caixa_material_review_dialog.h"
#include "presentation/features/caixa/widgets/caixa_materials_sheet.h"
#include "presentation/features/caixa/widgets/caixa_order_info_card.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The total is derived from weight and price, so the fixture's sums stay consistent: 120 × 40
// gives 4800 and 50 × 8.5 gives 425, together the 5225 that SetUp writes into the lookup.
CaixaPaymentItem cardItem(qint64 id, qint64 materialId, const QString &material, double quantity, double unitPrice) {
    CaixaPaymentItem out;
    out.id = id;
    out.materialId = materialId;
    out.material = material;
    out.quantity = quantity;
    out.unitPrice = unitPrice;
    out.total = quantity * unitPrice;
    return out;
}

// Differs on purpose from anything a test types: one copper item of 100 at 40, total 4000. A
// lookup that holds 100 after a review can therefore only have taken it from the answer, not from
// the edited weight.
QJsonObject reviewedPaymentJson() {
    return QJsonObject{
        {"kind", "compra"},
        {"number", "C-77"},
        {"valorFinal", 4000},
        {"precosDivergemTabela", true},
        {"tabelaPrecosNome", "Tabela Sucata"},
        {"items", QJsonArray{QJsonObject{{"id", 11}, {"material_id", 3}, {"material", "Cobre"}, {"quantity", 100},
                                         {"unitPrice", 40}, {"total", 4000}}}},
    };
}

// The button a person sees: rebuilt lists leave their old buttons hidden
// until they are deleted.
QAbstractButton *shownButton(QWidget *root, const QString &text) {
    // The text search can also return labels and hidden leftovers, so a match counts only if it is
    // a button and visible. The result is null when nothing qualifies.
    for (QWidget *w : findWidgetsWithText(root, text)) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (button && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

// Holds the window, the caller's lookup and the fake's answers. Cards made here point at the
// lookup member, so a test changes the order before makeCard and reads the review's outcome from
// the same object afterwards.
class CaixaOrderInfoCardTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function. The wrapper makes
        // this one stop too, instead of going on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1012");
        lookup.kind = u"compra"_s;
        lookup.number = u"C-77"_s;
        lookup.name = u"Ferro Velho Silva"_s;
        lookup.items = {cardItem(11, 3, u"Cobre"_s, 120, 40), cardItem(12, 4, u"Alumínio"_s, 50, 8.5)};
        lookup.valorOriginal = 5225;
        lookup.valorFinal = 5225;
        // Answer and status are read when the request arrives, so a test can replace reviewAnswer
        // or reviewStatus in its body, after SetUp has run.
        service.on("POST", u"/api/caixa/review-purchase"_s, [this](const RecordedRequest &) {
            return FakeReply::json(reviewAnswer, reviewStatus);
        });
        service.on("GET", u"/api/materials"_s, [](const RecordedRequest &request) {
            const QString search = request.query.queryItemValue(u"search"_s);
            QJsonArray list;
            // Bronze matches an empty search or a prefix of its name in either case: "b" returns
            // it, "zz" returns an empty list.
            if (search.isEmpty() || u"bronze"_s.startsWith(search.toLower())) {
                list.append(QJsonObject{{"id", "9"}, {"name", "Bronze"}, {"status", "Ativo"}, {"salePrice", 30}});
            }
            // The unfiltered list carries a second row whose id is not a number. It is why the add
            // dialog is expected to list two rows before anything is searched.
            if (search.isEmpty()) {
                list.append(QJsonObject{{"id", "x1"}, {"name", "Sem id"}, {"status", "Ativo"}});
            }
            return FakeReply::json(list);
        });
        // The table price is keyed by material id and differs from Bronze's salePrice of 30, so a
        // price field reading 22,50 proves that the order's table was used.
        service.on("GET", u"/api/caixa/preco-tabela-pedido"_s,
                   FakeReply::json(QJsonObject{{"precos", QJsonObject{{"9", QJsonObject{{"preco", 22.5}}}}}}));
        host.resize(1000, 800);
        new QVBoxLayout(&host);
        host.show();
        // The tests send clicks and keys through real windows and wait for focus, so the host has
        // to be exposed before any card is built.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // Ends with an empty result whatever a test left open, including after an assertion
        // stopped it halfway. The events pumped afterwards let those closings run while the host
        // and the lookup still exist.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // The card gets a pointer to the lookup but a copy of valorOriginal. It becomes a child of the
    // host, and a test that needs several cards deletes each one before building the next.
    CaixaOrderInfoCard *makeCard(bool canReview = true) {
        CaixaOrderInfoCard::Options options;
        options.lookup = &lookup;
        options.valorOriginal = lookup.valorOriginal;
        options.canReviewPurchase = canReview;
        options.dataSource = SalesLocalDataSource();
        // Stands in for the caller: it turns the card's five arguments into one review and returns
        // the data source's task. The key is passed through unchanged, which lets the tests
        // compare the header of successive requests.
        options.reviewPurchase = [](QList<QJsonObject> items, QString reason, double expectedTotal,
                                    QList<qint64> expectedIds, QString key) {
            SalesLocalDataSource source;
            SalesLocalDataSource::CashPurchaseReview review;
            review.code = u"ABC123"_s;
            review.userId = 7;
            review.items = std::move(items);
            review.motivo = std::move(reason);
            review.expectedTotal = expectedTotal;
            review.expectedItemIds = std::move(expectedIds);
            review.idempotencyKey = std::move(key);
            return source.reviewCashPurchase(std::move(review));
        };
        auto *card = new CaixaOrderInfoCard(std::move(options), &host);
        host.layout()->addWidget(card);
        pumpEvents();
        return card;
    }

    // Opens the sheet through the card's button, as the cashier does.
    CaixaMaterialsSheet *openSheet(CaixaOrderInfoCard *card) {
        // The label carries the current number of items, so an order with two is opened through
        // "Ver materiais (2)".
        QAbstractButton *button = shownButton(card, u"Ver materiais (%1)"_s.arg(card->review().count()));
        // A fatal assertion needs a void function. This one returns a pointer, so it records the
        // failure and returns null, and callers assert on the result.
        EXPECT_NE(button, nullptr);
        if (!button) {
            return nullptr;
        }
        clickThroughWindow(button);
        EXPECT_TRUE(waitUntil([card] { return card->sheet() && card->sheet()->isVisible(); }));
        pumpEvents();
        return card->sheet();
    }

    // Finds a card by its row property among the visible ones only, since a rebuilt list may still
    // hold hidden tiles with the same row number. Null means that no such row is shown.
    QWidget *tile(CaixaMaterialsSheet *sheet, int row) {
        for (QWidget *w : sheet->findChildren<QWidget *>(u"caixaMaterialTile"_s)) {
            if (w->isVisible() && w->property("row").toInt() == row) {
                return w;
            }
        }
        return nullptr;
    }

    // Passes a missing tile on as null instead of searching inside it.
    QWidget *tileButton(CaixaMaterialsSheet *sheet, int row, const QString &name) {
        QWidget *card = tile(sheet, row);
        return card ? card->findChild<QWidget *>(name) : nullptr;
    }

    // Changes the first card's weight by typing into its field.
    void typeWeight(CaixaMaterialsSheet *sheet, int row, const QString &text) {
        // The row matters only while no weight field is open: its edit button then opens one. With
        // a field already open, the text goes into that field, whichever row it belongs to.
        if (!sheet->qtyField()) {
            clickThroughWindow(tileButton(sheet, row, u"caixaMaterialEdit"_s));
        } else {
            sheet->window()->activateWindow();
            sheet->qtyField()->setFocus(Qt::OtherFocusReason);
        }
        // Keys go to the window and from there to the focused widget, so typing before the field
        // has focus would put the text elsewhere.
        ASSERT_TRUE(waitUntil([sheet] { return sheet->qtyField() && sheet->qtyField()->hasFocus(); }));
        // Selecting the old weight makes the typed text replace it. Without this, 119 would be
        // added to the digits already there.
        sheet->qtyField()->selectAll();
        typeThroughWindow(sheet->window(), text);
    }

    // Unlike typeWeight this selects nothing, so a second call would add to the reason already
    // written. The tests call it once and rely on the reason staying in place for later attempts.
    void typeReason(CaixaMaterialsSheet *sheet, const QString &text) {
        ASSERT_NE(sheet->reasonField(), nullptr);
        pumpEvents(std::chrono::milliseconds(50));
        scrollIntoView(sheet->reasonField());
        clickThroughWindow(sheet->reasonField());
        ASSERT_TRUE(waitUntil([sheet] { return sheet->reasonField()->hasFocus(); }));
        typeThroughWindow(sheet->window(), text);
    }

    // Returns as soon as the confirmation is clicked, without waiting for the request or its
    // answer. Each caller waits for the outcome it expects.
    void pressApplyAndConfirm(CaixaMaterialsSheet *sheet) {
        QAbstractButton *apply = shownButton(sheet, u"Aplicar revisão"_s);
        ASSERT_NE(apply, nullptr);
        scrollIntoView(apply);
        clickThroughWindow(apply);
        QuarvDialogRoute *confirm = waitForRoute(u"Confira o que muda antes de gravar no pedido."_s);
        ASSERT_NE(confirm, nullptr);
        // The text is copied while the dialog is still open, because the click on the next line
        // ends it. Tests read the copy afterwards.
        lastConfirmText = visibleText(confirm);
        clickThroughWindow(shownButton(confirm, u"Confirmar"_s));
    }

    QWidget host;
    CaixaPaymentLookup lookup;
    // A successful answer with a payment by default. Tests of a conflict or of a missing payment
    // replace it before they apply the review.
    QJsonObject reviewAnswer{{"status", "ok"}, {"payment", reviewedPaymentJson()}};
    int reviewStatus = 200;
    QString lastConfirmText;
};

TEST_F(CaixaOrderInfoCardTest, TheMaterialsRowFollowsTheKindTheItemsAndRestrictedMode) {
    struct Case {
        QString kind;
        bool withItems;
        bool restricted;
        std::optional<QString> button;  // none: no materials row
    };
    // A purchase with two items shows the count, and one without items has the row only in
    // restricted mode, then without a number. The sale has items and restricted mode set, so only
    // its kind can be what hides the row.
    for (const Case &c : {Case{u"compra"_s, true, false, u"Ver materiais (2)"_s},
                          Case{u"compra"_s, false, true, u"Ver materiais"_s},
                          Case{u"compra"_s, false, false, std::nullopt},
                          Case{u"venda"_s, true, true, std::nullopt}}) {
        lookup.kind = c.kind;
        lookup.modoRestrito = c.restricted;
        if (!c.withItems) {
            lookup.items.clear();
        }
        CaixaOrderInfoCard *card = makeCard();
        const QString shown = visibleText(card);
        EXPECT_EQ(card->showMateriaisButton(), c.button.has_value()) << c.kind.toStdString();
        if (c.button) {
            EXPECT_NE(shownButton(card, *c.button), nullptr) << c.button->toStdString();
        } else {
            EXPECT_FALSE(shown.contains(u"Ver materiais"_s)) << c.kind.toStdString();
        }
        // The card goes before the lookup it points to is refilled. The refill is needed because a
        // case without items clears the list for the cases after it.
        delete card;
        lookup.items = {cardItem(11, 3, u"Cobre"_s, 120, 40), cardItem(12, 4, u"Alumínio"_s, 50, 8.5)};
    }
}

// The same empty due date gives two results: a purchase keeps the row and shows a dash, a sale
// drops the row.
TEST_F(CaixaOrderInfoCardTest, ASaleWithoutDueDateHidesItsRowAndAPurchaseShowsADash) {
    lookup.dueDate.clear();
    CaixaOrderInfoCard *purchase = makeCard();
    EXPECT_TRUE(visibleText(purchase).contains(u"Vencimento\n—"_s));
    EXPECT_TRUE(visibleText(purchase).contains(u"Informações da compra"_s));
    delete purchase;

    lookup.kind = u"venda"_s;
    CaixaOrderInfoCard *sale = makeCard();
    EXPECT_FALSE(visibleText(sale).contains(u"Vencimento"_s));
    EXPECT_TRUE(visibleText(sale).contains(u"Cliente"_s));
    delete sale;

    // The kind is still a sale here, so the row comes back because of the date alone. The stored
    // 2026-05-10 is shown day first, as 10/05/2026.
    lookup.dueDate = u"2026-05-10"_s;
    CaixaOrderInfoCard *dated = makeCard();
    EXPECT_TRUE(visibleText(dated).contains(u"10/05/2026"_s));
}

// Makes all three kinds of edit in one review, a changed weight, a removal and an addition, then
// follows them through the confirmation text, the request body and the lookup.
TEST_F(CaixaOrderInfoCardTest, AnAppliedReviewPostsTheEditsAndTheCallersLookupHoldsTheReviewedItems) {
    CaixaOrderInfoCard *card = makeCard();
    // The spy is attached before the sheet opens, so no emission can be missed.
    QSignalSpy applied(card, &CaixaOrderInfoCard::reviewApplied);
    CaixaMaterialsSheet *sheet = openSheet(card);
    ASSERT_NE(sheet, nullptr);

    ASSERT_NO_FATAL_FAILURE(typeWeight(sheet, 0, u"118,5"_s));
    EXPECT_TRUE(card->review().dirty());
    // 118.5 × 40 is 4740, and the untouched aluminium adds 425, which makes 5165. The amount
    // follows the typing, before anything is applied.
    EXPECT_TRUE(visibleText(sheet).contains(u"Após aplicar: R$ 5.165,00"_s));

    // Remove the aluminium.
    clickThroughWindow(tileButton(sheet, 1, u"caixaMaterialRemove"_s));
    QuarvDialogRoute *removing = waitForRoute(u"Excluir material"_s);
    ASSERT_NE(removing, nullptr);
    EXPECT_TRUE(visibleText(removing).contains(u"Remover \"Alumínio\" (50,000 kg) deste pedido?"_s));
    clickThroughWindow(shownButton(removing, u"Excluir material"_s));
    ASSERT_TRUE(waitUntil([card] { return card->review().count() == 1; }));
    // Only the sheet's own route may be left. Going on while the question is still closing would
    // send the next clicks to the wrong dialog.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().size() == 1; }));  // the question has gone

    // Add bronze: the order's table suggests its price.
    pumpEvents(std::chrono::milliseconds(50));
    QAbstractButton *add = shownButton(sheet, u"Adicionar material"_s);
    ASSERT_NE(add, nullptr);
    scrollIntoView(add);
    clickThroughWindow(add);
    QuarvDialogRoute *adding = waitForRoute(u"O preço sugerido vem da tabela gravada neste pedido."_s);
    ASSERT_NE(adding, nullptr);
    auto *form = adding->findChild<CaixaMaterialReviewForm *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([form] { return form->list()->count() == 2; }));
    QListWidget *list = form->list();
    // Item rectangles are in viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    // The suggestion arrives from a request of its own, so it is waited for. The test then types a
    // quantity only and leaves the suggested price as it is.
    ASSERT_TRUE(waitUntil([form] { return form->priceField()->text() == u"22,50"_s; }));
    clickThroughWindow(form->qtyField());
    typeThroughWindow(adding, u"10"_s);
    clickThroughWindow(shownButton(adding, u"Incluir"_s));
    ASSERT_TRUE(waitUntil([card] { return card->review().count() == 2; }));
    // The copper's typed weight survived the rebuild of the list.
    EXPECT_EQ(card->review().items().at(0).qtyText, u"118,5"_s);

    ASSERT_NO_FATAL_FAILURE(typeReason(sheet, u"Peso conferido na balanca"_s));
    ASSERT_NO_FATAL_FAILURE(pressApplyAndConfirm(sheet));
    EXPECT_TRUE(lastConfirmText.contains(u"Materiais excluídos (estoque recalculado)"_s));
    EXPECT_TRUE(lastConfirmText.contains(u"• Alumínio"_s));
    EXPECT_TRUE(lastConfirmText.contains(u"Incluído: 10,000 kg · R$ 22,50"_s)) << lastConfirmText.toStdString();
    // Weights appear with three decimals and a comma, so 120 becoming 118.5 reads as "120,000 →
    // 118,500".
    EXPECT_TRUE(lastConfirmText.contains(u"Peso: 120,000 → 118,500 kg"_s));

    ASSERT_TRUE(waitUntil([&applied] { return applied.size() == 1; }));
    const RecordedRequest sent = service.lastRequest(u"POST"_s, u"/api/caixa/review-purchase"_s);
    const QJsonObject body = sent.json().toObject();
    // These are the ids the order had before the review, so the removed aluminium, 12, is still
    // among them while the items below no longer include it.
    EXPECT_EQ(body.value("expectedItemIds").toArray(), (QJsonArray{11, 12}));
    const QJsonArray items = body.value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toObject().value("id").toInteger(), 11);
    EXPECT_DOUBLE_EQ(items.at(0).toObject().value("quantity").toDouble(), 118.5);
    // The added item reaches the callback with a temporary negative id,
    // which the service client leaves out: the service gives it an id.
    EXPECT_FALSE(items.at(1).toObject().contains("id"));
    EXPECT_EQ(items.at(1).toObject().value("material_id").toInteger(), 9);
    EXPECT_FALSE(QString::fromUtf8(sent.header("Idempotency-Key")).isEmpty());

    // The caller's lookup holds what the service answered.
    ASSERT_EQ(lookup.items.size(), 1);
    EXPECT_DOUBLE_EQ(lookup.items.at(0).quantity, 100);
    EXPECT_TRUE(lookup.precosDivergemTabela);
    EXPECT_EQ(lookup.tabelaPrecosNome, u"Tabela Sucata"_s);
    EXPECT_DOUBLE_EQ(applied.at(0).at(0).value<CaixaPaymentLookup>().valorFinal, 4000);
    // Once the answer has been taken over, the reviewed items are the new starting point and no
    // edit is pending.
    EXPECT_FALSE(card->review().dirty());
    EXPECT_FALSE(card->reviewPaymentMissing());
}

// Covers a refused review: the edits stay in the sheet, the lookup stays as it was, and the key
// depends on whether the content changed between attempts.
TEST_F(CaixaOrderInfoCardTest, AConflictKeepsTheEditsAndTheRetrySendsTheSameKey) {
    reviewStatus = 409;
    reviewAnswer = QJsonObject{};
    CaixaOrderInfoCard *card = makeCard();
    CaixaMaterialsSheet *sheet = openSheet(card);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeWeight(sheet, 0, u"119"_s));
    ASSERT_NO_FATAL_FAILURE(typeReason(sheet, u"Peso conferido"_s));
    ASSERT_NO_FATAL_FAILURE(pressApplyAndConfirm(sheet));
    // The error alone is not enough to wait for: the review must also have stopped running before
    // the sheet is used again.
    ASSERT_TRUE(waitUntil([card] { return !card->review().reviewing() && card->review().reviewError(); }));
    EXPECT_TRUE(visibleText(sheet).contains(u"O pedido foi alterado. Atualize e tente novamente."_s))
        << visibleText(sheet).toStdString();
    EXPECT_EQ(card->review().items().at(0).qtyText, u"119"_s);
    EXPECT_TRUE(card->review().dirty());
    ASSERT_EQ(lookup.items.size(), 2);

    // The same review again: the same key; a changed one: a new key.
    ASSERT_NO_FATAL_FAILURE(pressApplyAndConfirm(sheet));
    ASSERT_TRUE(waitUntil([this] { return service.count(u"POST"_s, u"/api/caixa/review-purchase"_s) == 2; }));
    // The count above rises when the request arrives, before its answer is handled. Typing has to
    // wait until the second attempt is over.
    ASSERT_TRUE(waitUntil([card] { return !card->review().reviewing(); }));
    ASSERT_NO_FATAL_FAILURE(typeWeight(sheet, 0, u"118"_s));
    ASSERT_NO_FATAL_FAILURE(pressApplyAndConfirm(sheet));
    ASSERT_TRUE(waitUntil([this] { return service.count(u"POST"_s, u"/api/caixa/review-purchase"_s) == 3; }));
    const QList<RecordedRequest> sent = service.requestsTo(u"POST"_s, u"/api/caixa/review-purchase"_s);
    // Requests are compared in the order they were sent: the first two both carry 119 and share a
    // key, the third carries 118 and has another.
    EXPECT_EQ(sent.at(0).header("Idempotency-Key"), sent.at(1).header("Idempotency-Key"));
    EXPECT_NE(sent.at(1).header("Idempotency-Key"), sent.at(2).header("Idempotency-Key"));
}

// The service accepts the review but sends no payment back. The card reports this through its own
// signal and does not emit reviewApplied, so the caller's two items stay.
TEST_F(CaixaOrderInfoCardTest, AReviewAnsweredWithoutPaymentKeepsTheOldAmountsAndSaysSo) {
    reviewAnswer = QJsonObject{{"status", "ok"}, {"orderNumber", "C-77"}};
    CaixaOrderInfoCard *card = makeCard();
    QSignalSpy missing(card, &CaixaOrderInfoCard::reviewPaymentMissingChanged);
    QSignalSpy applied(card, &CaixaOrderInfoCard::reviewApplied);
    CaixaMaterialsSheet *sheet = openSheet(card);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeWeight(sheet, 0, u"119"_s));
    ASSERT_NO_FATAL_FAILURE(typeReason(sheet, u"Peso conferido"_s));
    ASSERT_NO_FATAL_FAILURE(pressApplyAndConfirm(sheet));
    ASSERT_TRUE(waitUntil([&missing] { return missing.size() == 1; }));
    EXPECT_TRUE(card->reviewPaymentMissing());
    EXPECT_TRUE(visibleText(sheet).contains(CaixaPurchaseReviewTexts::kPaymentMissing));
    EXPECT_EQ(applied.size(), 0);
    EXPECT_EQ(lookup.items.size(), 2);
}

TEST_F(CaixaOrderInfoCardTest, AWeightThatDoesNotReadIsTheDialogsFieldErrorAndBlocksApplying) {
    CaixaOrderInfoCard *card = makeCard();
    QSignalSpy errors(card, &CaixaOrderInfoCard::fieldErrorChanged);
    CaixaMaterialsSheet *sheet = openSheet(card);
    ASSERT_NE(sheet, nullptr);
    // The reason is filled in first, so the weight is the only thing left that can stop the
    // review.
    ASSERT_NO_FATAL_FAILURE(typeReason(sheet, u"Peso conferido"_s));
    // Letters, an exponent, a sign and a fourth decimal are no weight.
    for (const QString &typed : {u"12x"_s, u"1e3"_s, u"-5"_s, u"1,2345"_s}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_NO_FATAL_FAILURE(typeWeight(sheet, 0, typed));
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.last().at(0).toString(), u"Valor inválido em Peso (kg) de Cobre."_s);
        EXPECT_EQ(card->fieldError(), u"Valor inválido em Peso (kg) de Cobre."_s);
        // Clicked directly, because pressApplyAndConfirm would wait for a confirmation that must
        // not come. The pause that follows gives a wrongly opened dialog or request time to show
        // up.
        clickThroughWindow(shownButton(sheet, u"Aplicar revisão"_s));
        pumpEvents(std::chrono::milliseconds(100));
        EXPECT_EQ(visibleRoutes().size(), 1);  // the sheet alone: no confirmation
        EXPECT_EQ(service.count(u"POST"_s, u"/api/caixa/review-purchase"_s), 0);
    }

    sheet->qtyField()->setFocus();
    sheet->qtyField()->selectAll();
    typeThroughWindow(sheet->window(), u"120"_s);
    // A readable weight takes the error back by emitting the signal again with an empty text.
    EXPECT_EQ(errors.last().at(0).toString(), QString());
}

// Holds two searches and answers them in reverse order. The older one, "b", would add Bronze if
// its late answer were accepted, and so the list has to stay empty.
TEST_F(CaixaOrderInfoCardTest, OnlyTheAnswerToTheNewestSearchIsShown) {
    SalesLocalDataSource source;
    auto *form = new CaixaMaterialReviewForm(CaixaMaterialReviewRequest{.dataSource = source}, &host);
    host.layout()->addWidget(form);
    service.hold(u"/api/materials"_s);
    form->searchField()->setText(u"b"_s);
    // The first request must already be held before the text changes, otherwise there might be no
    // older answer left to arrive late.
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(u"/api/materials"_s) == 1; }));
    form->searchField()->setText(u"zz"_s);
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(u"/api/materials"_s) == 2; }));
    // The newer (empty) answer arrives first, the older one after it.
    ASSERT_TRUE(service.releaseOne(u"/api/materials"_s, [](const RecordedRequest &r) {
        return r.query.queryItemValue(u"search"_s) == u"zz"_s;
    }));
    pumpEvents(std::chrono::milliseconds(100));
    // With no condition given, this releases the one request still held, the search for "b".
    ASSERT_TRUE(service.releaseOne(u"/api/materials"_s));
    pumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(form->list()->count(), 0);
    EXPECT_EQ(service.requestsTo(u"/api/materials"_s).last().query.queryItemValue(u"limit"_s), u"40"_s);
}

TEST_F(CaixaOrderInfoCardTest, ClosingFromOutsideEndsTheSheetAndItsQuestions) {
    CaixaOrderInfoCard *card = makeCard();
    CaixaMaterialsSheet *sheet = openSheet(card);
    ASSERT_NE(sheet, nullptr);
    clickThroughWindow(tileButton(sheet, 1, u"caixaMaterialRemove"_s));
    // A guarded pointer, because closing may delete the route before stillOpen looks at it.
    QPointer<QuarvDialogRoute> removing = waitForRoute(u"Excluir material"_s);
    ASSERT_NE(removing, nullptr);
    // The question has to be gone as soon as this call returns, while the sheet's pointer may take
    // some event processing to become null.
    card->endInnerFlows();
    EXPECT_FALSE(stillOpen(removing));
    EXPECT_TRUE(waitUntil([card] { return card->sheet() == nullptr; }));
    // Ending the question from outside counts as no answer: the aluminium is not removed.
    EXPECT_EQ(card->review().count(), 2);
}

}  // namespace
