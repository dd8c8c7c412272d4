/*
 * Drives a PartnerLineForm inside a host widget with key presses and clicks, then checks what its
 * fields show and what reaches its submit handler. Each test calls build() itself, after putting
 * in place the decimal setting, price table or price answers it depends on. Choosing a material
 * starts price requests that the fake service answers later, so the tests wait on field texts
 * instead of reading them at once. The handler records each request in submitted and returns
 * accept, and that return value decides whether the form empties itself or keeps what was typed.
 */
#include "presentation/features/sales/partner/widgets/partner_line_form.h"

#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kPartnerFormResolve = u"/api/price-tables/resolve"_s;

class PartnerLineFormTest : public PurchaseTestFixture {
protected:
    // Kept out of SetUp so that a test can set preferences, the active table and price answers
    // before the form exists. The two callbacks only count their calls in picks and cancels.
    void build() {
        hooks = new SalesMaterialHooks(controller.get(), &host);
        form = new PartnerLineForm(controller.get(), hooks,
                                   {.selectPartner = [this] { ++picks; }, .cancel = [this] { ++cancels; }}, &host);
        // The request is recorded before accept is returned, so a refused line shows up in
        // submitted too.
        form->setSubmitHandler([this](const PartnerLineForm::SubmitRequest &request) {
            submitted.append(request);
            return accept;
        });
        form->resize(host.size());
        // Qt keeps a child hidden when it is added to a parent that is already visible, and a
        // hidden field cannot take the focus the key tests depend on.
        form->show();
        pumpEvents();
    }

    // Answers each price with the table's price of its type.
    void servePrices(double purchase, double sale) {
        // Both prices are captured by value because the handler runs long after servePrices has
        // returned. Any price_type other than sale gets the purchase answer.
        service.on("GET", kPartnerFormResolve, [purchase, sale](const RecordedRequest &request) {
            const bool isSale = request.query.queryItemValue(u"price_type"_s) == u"sale"_s;
            return FakeReply::json(isSale ? QJsonObject{{"salePrice", sale}} : QJsonObject{{"purchasePrice", purchase}});
        });
    }

    // Null until build() has run.
    SalesMaterialHooks *hooks = nullptr;
    PartnerLineForm *form = nullptr;
    QList<PartnerLineForm::SubmitRequest> submitted;
    bool accept = true;
    int picks = 0;
    int cancels = 0;
};

TEST_F(PartnerLineFormTest, AChosenMaterialTakesBothTablePricesAndSubmitsThemBack) {
    // The setting shapes the price fields as well as the quantity: with 2 places 1400 shows as
    // 1.400,00, while the last test uses 3 and sees 8.5 as 8,500.
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(2));
    servePrices(1234.5, 1400);
    useTable(u"  "_s);
    build();
    form->applyMaterial(material(u"Cobre"_s));
    // The sale price is asked for second, so once it shows, the purchase price has been answered
    // as well and can be checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return form->salePriceField()->text() == u"1.400,00"_s; }))
        << form->salePriceField()->text().toStdString();
    EXPECT_EQ(form->purchasePriceField()->text(), u"1.234,50"_s);
    // The typing below is sent to the host, not to a field, so it reaches the quantity only
    // because choosing a material moved the focus there.
    EXPECT_TRUE(form->quantityField()->hasFocus());
    const QList<RecordedRequest> asked = service.requestsTo("GET", kPartnerFormResolve);
    ASSERT_EQ(asked.size(), 2);
    for (const RecordedRequest &request : asked) {
        EXPECT_EQ(request.query.queryItemValue(u"table"_s), u"Padrão"_s) << "a blank active table is the default";
    }
    EXPECT_EQ(asked.at(0).query.queryItemValue(u"price_type"_s), u"purchase"_s);
    EXPECT_EQ(asked.at(1).query.queryItemValue(u"price_type"_s), u"sale"_s);

    // Quantity, Enter, Enter, Enter: the line goes with both prices.
    typeThroughWindow(&host, u"3,5"_s);
    // Enter in the quantity and purchase fields only moves on to the next field; in the sale field
    // it submits the line.
    pressKeyThroughWindow(&host, Qt::Key_Return);
    EXPECT_TRUE(form->purchasePriceField()->hasFocus());
    pressKeyThroughWindow(&host, Qt::Key_Return);
    EXPECT_TRUE(form->salePriceField()->hasFocus());
    pressKeyThroughWindow(&host, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return submitted.size() == 1; }));
    EXPECT_EQ(submitted.at(0).material, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(submitted.at(0).quantity, 3.5);
    // The field shows 1.234,50, so this also proves the way back: the grouping dot is dropped and
    // the comma becomes the decimal point, giving 1234.5 again.
    EXPECT_DOUBLE_EQ(submitted.at(0).purchaseUnitPrice, 1234.5);
    EXPECT_DOUBLE_EQ(submitted.at(0).saleUnitPrice, 1400);
    // No id means a new line; a line loaded through populate() carries its own.
    EXPECT_FALSE(submitted.at(0).lineId);
    EXPECT_TRUE(form->materialField()->text().isEmpty()) << "a taken line empties the form";
    EXPECT_TRUE(form->materialField()->lineEdit()->hasFocus());
}

TEST_F(PartnerLineFormTest, ALatePriceNeverOverwritesWhatTheOperatorTypedOrAnotherMaterial) {
    servePrices(31, 45);
    useTable(u"Especial"_s);
    build();
    // Holding the path keeps the answers back until they are released, which leaves time to type
    // while a price is still on its way.
    service.hold(kPartnerFormResolve);
    form->applyMaterial(material(u"Cobre"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPartnerFormResolve) == 1; }));
    form->purchasePriceField()->setFocus();
    typeThroughWindow(&host, u"12,00"_s);
    ASSERT_TRUE(service.releaseOne(kPartnerFormResolve));
    // The purchase answer is out and the sale request now waits in its place. Prices are asked for
    // one after the other, so the held count is 1 both times.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPartnerFormResolve) == 1; }));
    ASSERT_TRUE(service.releaseOne(kPartnerFormResolve));
    // A filled sale field shows that the earlier purchase answer of 31 has been dealt with too, so
    // the next check really sets it against the typed 12,00.
    ASSERT_TRUE(waitUntil([&] { return !form->salePriceField()->text().isEmpty(); }));
    EXPECT_EQ(form->purchasePriceField()->text(), u"12,00"_s) << "the typed price stays";
    EXPECT_EQ(form->salePriceField()->text(), u"45,00"_s) << "the untouched field takes the table";

    // The answer for Cobre arrives after Alumínio was chosen: dropped.
    form->purchasePriceField()->clear();
    form->salePriceField()->clear();
    // Both price fields were emptied first: a field with text would keep it anyway, and the final
    // checks would then not prove that the late answer was dropped. The path is still held after
    // the releaseOne calls.
    form->applyMaterial(material(u"Cobre"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPartnerFormResolve) == 1; }));
    form->materialField()->lineEdit()->setFocus();
    // With the text selected, the typed letters replace the old name instead of being added to it.
    // Nothing is picked from the list; the changed text alone ends the selection.
    form->materialField()->lineEdit()->selectAll();
    typeThroughWindow(&host, u"Alu"_s);
    EXPECT_FALSE(form->selectedMaterial()) << "the text no longer names Cobre";
    service.release(kPartnerFormResolve);
    // The expected outcome is that nothing changes, so there is no condition to wait for. The
    // fixed pause gives a wrongly applied price time to show.
    pumpEvents(200ms);
    EXPECT_TRUE(form->purchasePriceField()->text().isEmpty());
    EXPECT_TRUE(form->salePriceField()->text().isEmpty());
}

TEST_F(PartnerLineFormTest, EmptyFieldsAreRefusedAndUnknownTextsKeepTheFocusOnTheMaterial) {
    build();
    // One click has to mark all four fields; the check does not stop at the first empty one.
    click(form->addButton());
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_EQ(form->materialError()->text(), PartnerLineForm::kMaterialRequired);
    EXPECT_EQ(form->quantityError()->text(), PartnerLineForm::kQuantityRequired);
    EXPECT_EQ(form->purchaseError()->text(), PartnerLineForm::kPurchaseRequired);
    EXPECT_EQ(form->saleError()->text(), PartnerLineForm::kSaleRequired);

    // Enter on an empty material, then on one nobody knows.
    service.on("GET", "/api/materials", FakeReply::json(QJsonArray{}));
    // The materials path now answers with an empty list, so the name typed below can match
    // nothing.
    form->focusMaterialField();
    pressKeyThroughWindow(&host, Qt::Key_Return);
    pumpEvents(50ms);
    EXPECT_TRUE(form->materialField()->lineEdit()->hasFocus());
    typeThroughWindow(&host, u"Xyzium"_s);
    pressKeyThroughWindow(&host, Qt::Key_Return);
    pumpEvents(200ms);
    EXPECT_TRUE(form->materialField()->lineEdit()->hasFocus());
    EXPECT_FALSE(form->selectedMaterial());
    EXPECT_TRUE(submitted.isEmpty());

    // A refused line leaves everything as typed.
    accept = false;
    form->materialField()->setText(u"Titânio"_s);
    form->quantityField()->setText(u"1"_s);
    form->purchasePriceField()->setText(u"2"_s);
    form->salePriceField()->setText(u"2"_s);
    click(form->addButton());
    // The line passed the form's own checks and reached the handler, so what keeps the texts in
    // place is the handler's false. The sale field still reads 2, not 2,00.
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(form->materialField()->text(), u"Titânio"_s);
    EXPECT_EQ(form->salePriceField()->text(), u"2"_s);
}

// What the operator types is read by the one number rule, and a text that
// does not read stops the line at its field instead of going as 0.
TEST_F(PartnerLineFormTest, TypedNumbersAreReadByTheOneRuleOrStopTheLineAtTheirField) {
    // With three places the smallest quantity is 0,001, so 0,0001 is refused. Prices are not bound
    // by this: 0,0125 goes through unrounded.
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
    build();
    // A null errorAt marks a row that must be submitted, and such a row needs all three read
    // values because they are dereferenced without a check. Otherwise errorAt names the getter of
    // the label that must show the error.
    struct Case {
        QString quantity, purchase, sale;
        std::optional<double> quantityRead, purchaseRead, saleRead;  // none: the line is refused
        QLabel *(PartnerLineForm::*errorAt)() const;
    };
    // A dot can group or divide: 1.500 reads as 1500, while 12.5 and 4.90 read as 12.5 and 4.9.
    // With a comma present, as in 1.234,56, the dot groups and the comma divides. Letters,
    // exponents such as 1e3 and a negative price do not read at all.
    const Case cases[] = {
        {u"1.500"_s, u"1.234,56"_s, u"12.5"_s, 1500, 1234.56, 12.5, nullptr},
        {u"2,5"_s, u"4.90"_s, u"0,0125"_s, 2.5, 4.9, 0.0125, nullptr},
        {u"abc"_s, u"1"_s, u"1"_s, std::nullopt, 1, 1, &PartnerLineForm::quantityError},
        {u"1e3"_s, u"1"_s, u"1"_s, std::nullopt, 1, 1, &PartnerLineForm::quantityError},
        {u"0,0001"_s, u"1"_s, u"1"_s, std::nullopt, 1, 1, &PartnerLineForm::quantityError},
        {u"1"_s, u"abc"_s, u"1"_s, 1, std::nullopt, 1, &PartnerLineForm::purchaseError},
        {u"1"_s, u"1"_s, u"1e3"_s, 1, 1, std::nullopt, &PartnerLineForm::saleError},
        {u"1"_s, u"-5"_s, u"1"_s, 1, std::nullopt, 1, &PartnerLineForm::purchaseError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.quantity + u" | "_s + c.purchase + u" | "_s + c.sale).toStdString());
        // Both the recorded requests and the form are emptied, so a row cannot pass or fail on
        // what the row before it left behind.
        submitted.clear();
        form->clear();
        form->materialField()->setText(u"Cobre"_s);
        form->quantityField()->setFocus();
        typeThroughWindow(&host, c.quantity);
        form->purchasePriceField()->setFocus();
        typeThroughWindow(&host, c.purchase);
        form->salePriceField()->setFocus();
        typeThroughWindow(&host, c.sale);
        // The focus is in the sale field, the last one, where Enter submits.
        pressKeyThroughWindow(&host, Qt::Key_Return);
        pumpEvents();
        if (!c.errorAt) {
            ASSERT_EQ(submitted.size(), 1);
            EXPECT_EQ(submitted.at(0).quantity, *c.quantityRead);
            EXPECT_EQ(submitted.at(0).purchaseUnitPrice, *c.purchaseRead);
            EXPECT_EQ(submitted.at(0).saleUnitPrice, *c.saleRead);
            continue;
        }
        EXPECT_TRUE(submitted.isEmpty()) << "nothing goes for a number that does not read";
        QLabel *error = (form->*c.errorAt)();
        // isVisibleTo asks whether the label would show whenever the form does, so the result does
        // not hang on the state of the window.
        EXPECT_TRUE(error->isVisibleTo(form));
        EXPECT_EQ(error->text(), u"Valor inválido"_s);
    }
}

TEST_F(PartnerLineFormTest, ALoadedLineIsEditedUnderItsIdAndFinalizeFollowsItsAction) {
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
    build();
    PartnerLine line;
    line.id = u"line-1"_s;
    line.material = u"Alumínio"_s;
    line.quantity = 2;
    line.purchaseUnitPrice = 5;
    line.saleUnitPrice = 8.5;
    // The line holds its material as a name only, so the selection with id 2 checked below has to
    // be found from that text.
    form->populate(line);
    EXPECT_EQ(form->titleLabel()->text(), PartnerLineForm::kEditTitle);
    EXPECT_EQ(form->quantityField()->text(), u"2,000"_s);
    EXPECT_EQ(form->salePriceField()->text(), u"8,500"_s);
    ASSERT_TRUE(form->selectedMaterial());
    EXPECT_EQ(form->selectedMaterial()->id, u"2"_s);
    click(form->addButton());
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted.at(0).lineId, u"line-1"_s);
    // Once the edit is taken, the form is back to adding, so the next line does not go under the
    // old id.
    EXPECT_EQ(form->titleLabel()->text(), PartnerLineForm::kAddTitle);

    // Without an action the finalize button is there but disabled; setFinalizeAction is what
    // enables it, while the other buttons work from the start.
    ASSERT_TRUE(form->finalizeButton());
    EXPECT_FALSE(form->finalizeButton()->isEnabled());
    EXPECT_TRUE(form->addButton()->isEnabled());
    EXPECT_TRUE(form->cancelButton()->isEnabled());
    click(form->cancelButton());
    click(form->selectPartnerButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(picks, 1);
    int finalized = 0;
    form->setFinalizeAction([&finalized] { ++finalized; });
    EXPECT_TRUE(form->finalizeButton()->isEnabled());
    click(form->finalizeButton());
    EXPECT_EQ(finalized, 1);
    form->setTotals(3, 12.345);
    EXPECT_EQ(form->lineCountLabel()->text(), u"Total de itens: 3"_s);
    // The total keeps two places although quantities are set to three, so 12.345 shows as 12,35.
    EXPECT_EQ(form->totalQuantityLabel()->text(), u"Total de materiais: 12,35 KG"_s);
}

}  // namespace
