/*
 * Tests the entry fields of one line, material, quantity and price with their errors, built in a
 * host window as a form would do it. Choosing a material calls the price lookup hook, which here
 * takes a claim on both price fields; a price that arrives later is written only while its claim
 * holds. The validator hook supplies the errors, and a material chosen in the window arrives
 * through windowHooks. build() has to run before a test touches the fields.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "async_helpers.h"
#include "widget_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/line_entry_fields.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The fields with a typed quantity and a second watched price beside them, as
// a form builds them: the price lookup takes a claim on both prices and the
// test answers it when it wants.
class LineEntryFieldsTest : public PurchaseTestFixture {
protected:
    // The lookup and validator hooks are replaced whatever extra holds, so a test can pass in only
    // the others, such as windowMaterial.
    void build(LineEntryFields::Hooks extra = {}) {
        windowHooks = new SalesMaterialHooks(controller.get(), &host);
        LineEntryFields::Hooks hooks = std::move(extra);
        // The lambda reads fields and other when a material is applied, not here, which is why it
        // can be set before either exists. A later lookup overwrites claims; index 0 is for the
        // main price and index 1 for other.
        hooks.lookUpPrice = [this](const MaterialItem &material) {
            looked.append(material.name);
            claims = {fields->claimPrice(fields->priceField()), fields->claimPrice(other)};
        };
        hooks.validator = [this] { return errors; };
        fields = new LineEntryFields(controller.get(), windowHooks,
                                     {.names = {.material = u"testMaterial"_s,
                                                .materialError = u"testMaterialError"_s,
                                                .quantity = u"testQuantity"_s,
                                                .quantityError = u"testQuantityError"_s,
                                                .price = u"testPrice"_s,
                                                .priceError = u"testPriceError"_s},
                                      .quantity = LineEntryFields::Quantity::typed,
                                      .quantityLabel = u"Quantidade"_s,
                                      .priceLabel = u"Valor"_s,
                                      .currencyPrice = false,
                                      .editFocusesQuantity = false},
                                     std::move(hooks), &host);
        // A child of fields, so it is destroyed with it. Watching it is what lets an edit of it
        // drop a claim.
        other = new QLineEdit(fields);
        fields->grid()->addWidget(other, 1, 3);
        fields->watchPriceField(other);
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(fields);
        layout->addStretch(1);
        // Keyboard focus needs an active window, and the tests check hasFocus() and paste by key.
        host.activateWindow();
        pumpEvents();
    }

    QLineEdit *materialEdit() const { return fields->materialField()->lineEdit(); }

    // Replaces the material text in one edit, as a paste does.
    void pasteMaterial(const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        // Selecting everything lets the paste replace the old text in one go; a half-typed name in
        // between would already drop the chosen material. The ASSERT below ends only this helper
        // on failure, not the test that called it.
        materialEdit()->setFocus();
        materialEdit()->selectAll();
        pressKeyThroughWindow(&host, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(materialEdit()->text(), text);
    }

    SalesMaterialHooks *windowHooks = nullptr;
    LineEntryFields *fields = nullptr;
    QLineEdit *other = nullptr;
    QStringList looked;
    QList<LineEntryFields::PriceClaim> claims;
    // Read by the validator hook when it runs, so a test changes the outcome by assigning here,
    // without building again.
    LineEntryFields::Errors errors;
};

TEST_F(LineEntryFieldsTest, ALatePriceIsWrittenOnlyWhileItsClaimHolds) {
    struct Case {
        const char *meanwhile;
        std::function<void()> act;
        bool written;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"the operator typed a price",
         [this] { QTest::keyClicks(fields->priceField(), u"7"_s); }, false},
        {"the operator typed and took it back",
         [this] {
             // The text ends as it began, yet the claim is gone: the edit itself counts, not a
             // comparison of the texts.
             QTest::keyClicks(fields->priceField(), u"7"_s);
             QTest::keyClick(fields->priceField(), Qt::Key_Backspace);
         },
         false},
        {"the price was set from outside", [this] { fields->priceField()->setText(u"3"_s); },
         false},
        {"another material was chosen",
         [this] {
             // applyMaterial runs the lookup, which replaces claims, so the earlier ones are put
             // back to stand for Cobre's late answer.
             const QList<LineEntryFields::PriceClaim> first = claims;
             fields->applyMaterial(material(u"Ferro"_s));
             claims = first;
         },
         false},
        {"the text no longer names the material", [this] { pasteMaterial(u"Cob"_s); }, false},
        {"the text is the material's code", [this] { pasteMaterial(u"01"_s); }, true},
        {"the fields were emptied", [this] { fields->emptyFields(); }, false},
        {"a line was loaded to edit",
         [this] { fields->fill(u"Cobre"_s, 2, QString(), material(u"Cobre"_s)); }, false},
    };
    build();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        // Both prices are reset before applyMaterial, since changing a watched price after its
        // claim was taken would drop the claim. other may still hold the 40,00 written in an
        // earlier case.
        fields->emptyFields();
        other->clear();
        fields->applyMaterial(material(u"Cobre"_s));
        ASSERT_EQ(claims.size(), 2);
        c.act();
        // Kept before the write, to show that a refusal leaves the field as it was: a 7 typed by
        // the operator stays 7.
        const QString price = fields->priceField()->text();
        EXPECT_EQ(fields->writePrice(claims.at(0), u"32,00"_s), c.written);
        EXPECT_EQ(fields->priceField()->text(), c.written ? u"32,00"_s : price);
        // The other price has its own edits: only the material and its own
        // text count for it.
        if (std::string_view(c.meanwhile).starts_with("the operator") ||
            std::string_view(c.meanwhile).starts_with("the price")) {
            EXPECT_TRUE(fields->writePrice(claims.at(1), u"40,00"_s));
        }
    }
    // An edit of the other price drops only its own answer.
    fields->applyMaterial(material(u"Cobre"_s));
    // Here the roles are swapped: the claim on other is lost, while the one on the main price,
    // taken in the same lookup, still holds.
    QTest::keyClicks(other, u"1"_s);
    EXPECT_FALSE(fields->writePrice(claims.at(1), u"40,00"_s));
    EXPECT_TRUE(fields->writePrice(claims.at(0), u"32,00"_s));
}

TEST_F(LineEntryFieldsTest, AChosenMaterialStaysWhileTheTextStillNamesIt) {
    build();
    // Cobre has the code 01, so its name in either case, with spaces around it, its code, and the
    // code with the name all keep it. A mere prefix does not, nor does another code or another
    // material's name.
    const struct {
        QString typed;
        bool kept;
    } cases[] = {
        {u"COBRE"_s, true}, {u"  cobre "_s, true}, {u"01"_s, true},    {u"01 - Cobre"_s, true},
        {u"Cobr"_s, false}, {u"02"_s, false},       {u"Ferro"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        fields->applyMaterial(material(u"Cobre"_s));
        ASSERT_TRUE(fields->selectedMaterial());
        EXPECT_TRUE(fields->quantityEdit()->hasFocus()) << "on to the quantity";
        pasteMaterial(c.typed);
        EXPECT_EQ(fields->selectedMaterial().has_value(), c.kept);
        // The image card has to follow the selection, or it would go on showing a material that is
        // no longer chosen.
        EXPECT_EQ(fields->imageCard()->material().has_value(), c.kept);
    }
}

TEST_F(LineEntryFieldsTest, TheValidatorsErrorsShowUnderTheirFields) {
    build();
    errors = {.material = u"Informe o material"_s, .quantity = std::nullopt, .price = u"Informe o valor"_s};
    // One error is enough for a false answer. The same call also updates the labels, so those
    // without an error are hidden again.
    EXPECT_FALSE(fields->validate());
    EXPECT_TRUE(fields->materialError()->isVisible());
    EXPECT_EQ(fields->materialError()->text(), u"Informe o material"_s);
    EXPECT_FALSE(fields->quantityError()->isVisible());
    EXPECT_EQ(fields->priceError()->text(), u"Informe o valor"_s);
    errors = {};
    EXPECT_TRUE(fields->validate());
    EXPECT_FALSE(fields->materialError()->isVisible());
    EXPECT_FALSE(fields->priceError()->isVisible());
}

// The bottom edge of a field as drawn: the colour most of its last row holds.
QColor underlineOf(QLineEdit *field) {
    const QImage image = field->grab().toImage();
    QMap<QRgb, int> seen;
    for (int y = image.height() - 1; y < image.height(); ++y) {
        // Only the middle half of the row is counted, columns 50 to 149 in an image 200 pixels
        // wide, which keeps the field's corners out of the result.
        for (int x = image.width() / 4; x < 3 * image.width() / 4; ++x) {
            ++seen[image.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int count = -1;
    // The strict comparison keeps the first colour on a tie, which is the lowest value, since QMap
    // walks its keys in order. With nothing counted the result is black.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() > count) {
            most = it.key();
            count = it.value();
        }
    }
    return QColor(most);
}

// The operation fields' look: no fill, an underline in the outline colour,
// and the error colour while the field has an error.
TEST_F(LineEntryFieldsTest, TheFieldsAreUnderlinedAndTurnToTheErrorColourWithTheirError) {
    build();
    const AppColors &colors = AppColors::current();
    for (QLineEdit *field : {materialEdit(), fields->quantityEdit(), fields->priceField()}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_TRUE(coloursNear(underlineOf(field), colors.outline, 24)) << underlineOf(field).name().toStdString();
    }
    errors = {.material = u"Informe o material"_s, .quantity = std::nullopt, .price = u"Informe o valor"_s};
    EXPECT_FALSE(fields->validate());
    // Pending events are handled before the fields are grabbed, so that the picture shows the new
    // state.
    pumpEvents();
    EXPECT_TRUE(coloursNear(underlineOf(materialEdit()), colors.error, 24)) << underlineOf(materialEdit()).name().toStdString();
    EXPECT_TRUE(coloursNear(underlineOf(fields->priceField()), colors.error, 24));
    EXPECT_TRUE(coloursNear(underlineOf(fields->quantityEdit()), colors.outline, 24)) << "no error, no red";
    errors = {};
    EXPECT_TRUE(fields->validate());
    pumpEvents();
    EXPECT_TRUE(coloursNear(underlineOf(materialEdit()), colors.outline, 24));

    // The scale quantity field of the purchase form looks the same.
    BalancaQuantityField scale(&host);
    // This field is not in the host's layout, so it needs a size and a show of its own before it
    // can be grabbed.
    scale.resize(200, 60);
    scale.show();
    pumpEvents();
    EXPECT_TRUE(coloursNear(underlineOf(scale.lineEdit()), colors.outline, 24)) << underlineOf(scale.lineEdit()).name().toStdString();
}

TEST_F(LineEntryFieldsTest, TheWindowsChoiceAndATypedTextReachTheFields) {
    // The window's overlay: applied as a suggestion would be.
    build();
    // The text "alu" is enough to choose Alumínio, and the choice has the full effect: the name is
    // written out, the price is looked up once and the focus moves to the quantity.
    ASSERT_TRUE(windowHooks->confirmHighlightedMaterialSuggestion(u"alu"_s));
    ASSERT_TRUE(fields->selectedMaterial());
    EXPECT_EQ(fields->selectedMaterial()->name, u"Alumínio"_s);
    EXPECT_EQ(fields->materialText(), u"Alumínio"_s);
    EXPECT_EQ(looked, QStringList{u"Alumínio"_s});
    EXPECT_TRUE(fields->quantityEdit()->hasFocus());

    // Enter in the material with a text: the catalogue is searched at once.
    service.on("GET", "/api/materials", [](const RecordedRequest &request) {
        // Only a search for 01 finds anything, so one handler serves both the known and the
        // unknown text.
        const bool copper = request.query.queryItemValue(u"search"_s) == u"01"_s;
        return FakeReply::json(copper ? QJsonArray{QJsonObject{{"id", "1"}, {"code", "01"}, {"name", "Cobre"},
                                                               {"status", "Ativo"}}}
                                      : QJsonArray{});
    });
    int notFound = 0;
    fields->resolveTypedMaterial(u"01"_s, [&notFound] { ++notFound; });
    // Alumínio is still selected at this point, so waiting for just any selection would end at
    // once; the name has to change to Cobre.
    ASSERT_TRUE(waitUntil([this] { return fields->selectedMaterial() && fields->selectedMaterial()->name == u"Cobre"_s; }));
    fields->resolveTypedMaterial(u"xyz"_s, [&notFound] { ++notFound; });
    // The count reaching exactly 1 also shows that the successful search for 01 did not call the
    // callback.
    ASSERT_TRUE(waitUntil([&notFound] { return notFound == 1; }));
    EXPECT_EQ(fields->selectedMaterial()->name, u"Cobre"_s) << "an unknown text changes nothing by itself";
}

TEST_F(LineEntryFieldsTest, AFormsOwnHookTakesTheWindowsChoice) {
    QStringList taken;
    // With windowMaterial set, the window's choice goes to the form's hook alone: the fields
    // select nothing, and the window keeps the query text as typed.
    build({.windowMaterial = [&taken](const MaterialItem &material) { taken.append(material.name); }});
    ASSERT_TRUE(windowHooks->confirmHighlightedMaterialSuggestion(u"ferro"_s));
    EXPECT_EQ(taken, QStringList{u"Ferro"_s});
    EXPECT_FALSE(fields->selectedMaterial()) << "the form decides";
    EXPECT_EQ(windowHooks->queryText(), u"ferro"_s);
}

}  // namespace
