/*
 * Drives the form that enters one purchase line, mostly through real key presses and clicks, and
 * records what it emits. The base fixture puts the form in a window over four materials and a
 * price table that tests can change; its signals fill submitted and raise finalizeRequests. An
 * entry goes from material to quantity to price, Enter moving it on, and a submitted line empties
 * the form. Two derived fixtures vary this: one builds the form in restricted mode, where the
 * price is hidden, and one installs a clock that the test moves, for the panel's delay and the
 * barcode reader's pace.
 */
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "presentation/features/offline/widgets/offline_material_typeahead.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using FormTexts = OfflinePurchaseFormTexts;

OfflineMaterialRow formMaterial(qint64 id, const QString &code, const QString &name, const QString &unit) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = code;
    row.name = name;
    row.unit = unit;
    return row;
}

// One lineSubmitted signal as plain values. lineId is empty for a new line and holds the line's id
// when an existing one was edited.
struct SubmittedLine {
    qint64 materialId = 0;
    double quantity = 0;
    double unitPrice = 0;
    std::optional<QString> lineId;
};

// The form at the top of a window, as the purchase screen hosts it, over a
// catalogue whose table prices the test sets (the selected supplier's table).
class OfflinePurchaseFormTest : public ::testing::Test {
protected:
    void SetUp() override { build(false); }
    // Before the fixture's members go: the form's timers use the clock.
    void TearDown() override { host.reset(); }

    // Called from SetUp() in both modes. A failed ASSERT in here counts as a failed setup, and
    // GoogleTest then skips the test body.
    void build(bool restricted) {
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        auto *layout = new QVBoxLayout(host.get());
        OfflinePurchaseFormConfig config;
        // "fun" is held by the first name and is the code of the third material.
        config.materials = {formMaterial(1, "F1", "Ferro fundido", "kg"), formMaterial(2, "CM", "Cobre mel", "kg"),
                            formMaterial(3, "FUN", "Latão", "pc"), formMaterial(-4, "", "Bateria", "")};
        // Looks in tablePrices at each call, so a test can change a price midway and have the form
        // see another supplier's table. A material without an entry gets 0, the same as one that
        // is listed at zero.
        config.resolveUnitPrice = [this](const OfflineMaterialRow &material) {
            const auto found = tablePrices.find(material.materialId);
            return found == tablePrices.end() ? 0.0 : found->second;
        };
        config.restricted = restricted;
        // The host owns the form as its Qt parent, so host.reset() deletes it too. The form member
        // is a plain pointer and is not valid after that.
        form = new OfflinePurchaseForm(config, host.get());
        layout->addWidget(form);
        layout->addStretch(1);
        // With the host as context object the connection ends when the host is destroyed, so the
        // lambda is not called for a window that is gone.
        QObject::connect(form, &OfflinePurchaseForm::lineSubmitted, host.get(),
                         [this](const OfflineMaterialRow &material, double quantity, double unitPrice,
                                const std::optional<QString> &lineId) {
                             submitted.push_back({material.materialId, quantity, unitPrice, lineId});
                         });
        QObject::connect(form, &OfflinePurchaseForm::finalizeRequested, host.get(), [this] { ++finalizeRequests; });
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        // Keys are sent to the window and not to a field, so the first key of a test counts only
        // once the material field has the focus.
        form->focusMaterialField();
        ASSERT_TRUE(waitUntil([this] { return form->materialEdit()->hasFocus(); }));
    }

    void type(const QString &text) { typeThroughWindow(host.get(), text); }
    // Acts on whichever field has the focus, then runs the queued events so that the caller sees
    // the effect.
    void enter() {
        pressKeyThroughWindow(host.get(), Qt::Key_Return);
        pumpEvents();
    }
    void focus(QWidget *field) {
        clickThroughWindow(field);
        ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    }
    // Waits instead of asking once, since the form may move the focus later in the event loop.
    // False means that the wait ran out.
    bool focusIs(QWidget *field) {
        return waitUntil([field] { return field->hasFocus(); });
    }
    OfflineMaterialTypeahead *typeahead() const { return form->materialField(); }
    // Names in the order the panel offers them, which matters because Enter takes the first.
    QStringList listed() const {
        QStringList names;
        for (const OfflineMaterialRow &row : typeahead()->optionRows()) {
            names.append(row.name);
        }
        return names;
    }

    // Keyed by material id. The zero for -4 gives the restricted test its material without a
    // usable table price.
    std::map<qint64, double> tablePrices{{1, 4.2}, {2, 38.5}, {3, 21}, {-4, 0}};
    std::unique_ptr<QWidget> host;
    OfflinePurchaseForm *form = nullptr;
    std::vector<SubmittedLine> submitted;
    int finalizeRequests = 0;
};

// The text "fun" sits inside "Ferro fundido" and is also the exact code of "Latão". Enter goes by
// list order, so it picks material 1 and not the exact code.
TEST_F(OfflinePurchaseFormTest, ALineIsEnteredFromTheKeyboardAlone) {
    type(QStringLiteral("fun"));
    ASSERT_TRUE(waitUntil([this] { return typeahead()->isPanelVisible(); }));
    EXPECT_EQ(listed(), (QStringList{"Ferro fundido", "Latão"})) << "a name and a code match, in list order";

    // Enter picks the first match and prices it from the table.
    enter();
    EXPECT_EQ(form->selectedMaterial()->materialId, 1);
    EXPECT_EQ(form->materialEdit()->text(), QStringLiteral("Ferro fundido"));
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("4,20"));
    EXPECT_EQ(form->quantityLabel()->text(), QStringLiteral("Quantidade (kg)"));
    ASSERT_TRUE(focusIs(form->quantityField()));
    EXPECT_TRUE(waitUntil([this] { return !typeahead()->isPanelVisible(); }));

    // A grouping point: 1.500 kg is fifteen hundred kilos.
    type(QStringLiteral("1.500"));
    enter();
    ASSERT_TRUE(focusIs(form->unitPriceField()));
    EXPECT_TRUE(submitted.empty()) << "Enter in the quantity only moves on";
    // The price field already holds the table's 4,20, so this second Enter submits the line
    // without a price being typed.
    enter();

    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].materialId, 1);
    EXPECT_DOUBLE_EQ(submitted[0].quantity, 1500);
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 4.2);
    EXPECT_FALSE(submitted[0].lineId);
    EXPECT_TRUE(form->materialEdit()->text().isEmpty());
    EXPECT_TRUE(form->quantityField()->text().isEmpty());
    EXPECT_TRUE(form->unitPriceField()->text().isEmpty());
    EXPECT_FALSE(form->selectedMaterial());
    EXPECT_TRUE(focusIs(form->materialEdit())) << "ready for the next line";
}

// The digits after a lone point decide its meaning: in "1.500" three follow, so it groups
// thousands and gives 1500, while in "12.5" and "3.75" it is a decimal point. With a comma present
// the comma is the decimal mark and the point groups, so "1.234,5" gives 1234.5.
TEST_F(OfflinePurchaseFormTest, NumbersAreReadTheBrazilianWay) {
    const struct {
        const char *quantity;
        const char *price;
        double readQuantity;
        double readPrice;
    } cases[] = {
        {"1.500", "4,20", 1500, 4.2},
        {"1.234,5", "1.234,56", 1234.5, 1234.56},
        {"2,5", "0", 2.5, 0},  // a price of zero is taken
        {"12.5", "3.75", 12.5, 3.75},
        {"1", "0,0450", 1, 0.045},  // a price per kilogram finer than a cent
    };
    for (const auto &c : cases) {
        // Loading a line supplies the material, so that only the two numbers vary. The quantity
        // and price of 1 given here are overwritten by the texts of the case.
        form->populateForEdit(QStringLiteral("L"), formMaterial(2, "CM", "Cobre mel", "kg"), 1, 1);
        form->quantityField()->setText(QString::fromLatin1(c.quantity));
        form->unitPriceField()->setText(QString::fromLatin1(c.price));
        form->submit();
        ASSERT_FALSE(submitted.empty()) << c.quantity;
        EXPECT_DOUBLE_EQ(submitted.back().quantity, c.readQuantity) << c.quantity;
        EXPECT_DOUBLE_EQ(submitted.back().unitPrice, c.readPrice) << c.price;
    }
}

// Each case lists the three typed texts, the message expected at each field, and the passing
// message, if there is one. An unknown material such as "zinco" is reported only by the passing
// message, with no error at a field.
TEST_F(OfflinePurchaseFormTest, ARefusedEntryShowsWhyAndKeepsWhatWasTyped) {
    // The text is built from the number of decimals a quantity may have, so the expectation
    // follows that setting.
    const QString kQuantityUnreadable = offlineQuantityUnreadableText(offlineQuantityDecimalPlaces());
    const struct {
        const char *material;
        const char *quantity;
        const char *price;
        std::optional<QString> materialError, quantityError, priceError, snack;
    } cases[] = {
        {"", "", "", FormTexts::materialRequired, FormTexts::quantityRequired, FormTexts::unitPriceRequired, std::nullopt},
        {"cobre", "0", "5", std::nullopt, FormTexts::quantityRequired, std::nullopt, std::nullopt},
        // A mistyped quantity is refused, never taken as 0 or as another number
        // (the field itself lets only digits, "," and "." in).
        {"cobre", ",", "5", std::nullopt, kQuantityUnreadable, std::nullopt, std::nullopt},
        {"cobre", "1,2,3", "5", std::nullopt, kQuantityUnreadable, std::nullopt, std::nullopt},
        {"cobre", "4..2", "5", std::nullopt, kQuantityUnreadable, std::nullopt, std::nullopt},
        {"cobre", "1,2345", "5", std::nullopt, kQuantityUnreadable, std::nullopt, std::nullopt},
        {"cobre", "3", " ", std::nullopt, std::nullopt, FormTexts::unitPriceRequired, std::nullopt},
        // A mistyped price is refused, never taken as 0 or rounded.
        {"cobre", "3", "1,2,3", std::nullopt, std::nullopt, kOfflinePriceUnreadable, std::nullopt},
        {"cobre", "3", "4..2", std::nullopt, std::nullopt, kOfflinePriceUnreadable, std::nullopt},
        {"cobre", "3", "4,2,", std::nullopt, std::nullopt, kOfflinePriceUnreadable, std::nullopt},
        {"cobre", "3", "0,00001", std::nullopt, std::nullopt, kOfflinePriceUnreadable, std::nullopt},
        {"zinco", "3", "5", std::nullopt, std::nullopt, std::nullopt, FormTexts::invalidMaterial},
    };
    for (const auto &c : cases) {
        // Empties the fields and the former messages, so that a case shows only its own errors.
        form->clearForm();
        form->materialEdit()->setText(QString::fromUtf8(c.material));
        form->quantityField()->setText(QString::fromLatin1(c.quantity));
        form->unitPriceField()->setText(QString::fromLatin1(c.price));
        form->submit();
        const QString label = QString::fromUtf8(c.material) + "/" + c.quantity + "/" + c.price;
        // Only a visible label counts as a message; a hidden one reads as nullopt, whatever text
        // it still holds.
        const auto shown = [](const QLabel *l) { return l->isVisible() ? std::optional(l->text()) : std::nullopt; };
        EXPECT_EQ(shown(form->materialError()), c.materialError) << label.toStdString();
        EXPECT_EQ(shown(form->quantityError()), c.quantityError) << label.toStdString();
        EXPECT_EQ(shown(form->unitPriceError()), c.priceError) << label.toStdString();
        if (c.snack) {
            ASSERT_TRUE(lastFeedback()) << label.toStdString();
            EXPECT_EQ(lastFeedback()->message, *c.snack);
            EXPECT_EQ(lastFeedback()->duration, 4000ms);
        }
        EXPECT_EQ(form->materialEdit()->text(), QString::fromUtf8(c.material)) << "kept";
        EXPECT_EQ(form->quantityField()->text(), QString::fromLatin1(c.quantity)) << "kept";
        // The case with a single space as price must end up as an empty field, hence trimmed().
        // The other prices contain no space and are compared as typed.
        EXPECT_EQ(form->unitPriceField()->text(), QString::fromLatin1(c.price).trimmed()) << "kept";
    }
    EXPECT_TRUE(submitted.empty());

    // From the keyboard: Enter in the price adds nothing and says why, and the
    // corrected price adds the line.
    form->clearForm();
    pumpEvents();
    type(QStringLiteral("cobre"));
    enter();
    ASSERT_TRUE(focusIs(form->quantityField()));
    type(QStringLiteral("3"));
    enter();
    ASSERT_TRUE(focusIs(form->unitPriceField()));
    // The field holds the table's 38,50, and the selection lets the typed text replace it instead
    // of being added to it.
    form->unitPriceField()->selectAll();
    type(QStringLiteral("4..2"));
    enter();
    EXPECT_TRUE(submitted.empty());
    EXPECT_TRUE(form->unitPriceError()->isVisible());
    EXPECT_EQ(form->unitPriceError()->text(), kOfflinePriceUnreadable);
    // Three deletions cut "4..2" down to "4", and the ",2" typed next makes it "4,2", which is
    // read as 4.2.
    pressKeyThroughWindow(host.get(), Qt::Key_Backspace);
    pressKeyThroughWindow(host.get(), Qt::Key_Backspace);
    pressKeyThroughWindow(host.get(), Qt::Key_Backspace);
    type(QStringLiteral(",2"));
    EXPECT_FALSE(form->unitPriceError()->isVisible()) << "typing clears the message";
    enter();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 4.2);
}

// The material field is left by a click and not with Enter, so nothing is picked and the text is
// resolved on submit. There the exact code FUN wins, without regard to case, over "Ferro fundido",
// which comes earlier in the list and only contains the text.
TEST_F(OfflinePurchaseFormTest, ATypedTextResolvesToTheExactCodeWhenNothingWasPicked) {
    type(QStringLiteral("fun"));
    focus(form->quantityField());
    type(QStringLiteral("2"));
    focus(form->unitPriceField());
    type(QStringLiteral("9,90"));
    enter();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].materialId, 3) << "the material whose code is the text, not the earlier name";
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 9.9);
}

// The pick, not the text, ties the price to the table. While it holds, a refresh replaces even a
// typed price, so 40 becomes 36. Once a letter is deleted the pick is gone, and a refresh with the
// table at 30 leaves 36 alone. On submit the text "Cobre me" still leads to material 2, but the
// price is taken from the field.
TEST_F(OfflinePurchaseFormTest, EditingAPickedNameUnpicksItAndTheTablePriceNoLongerFollows) {
    type(QStringLiteral("cobre"));
    enter();
    ASSERT_EQ(form->selectedMaterial()->materialId, 2);
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("38,50"));

    // Another supplier: the picked material takes that table's price over a typed one.
    form->unitPriceField()->setText(QStringLiteral("40"));
    tablePrices[2] = 36;
    form->refreshUnitPriceFromTable();
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("36,00"));

    focus(form->materialEdit());
    // The click may put the cursor anywhere in the text, so End makes sure that Backspace removes
    // the last letter.
    pressKeyThroughWindow(host.get(), Qt::Key_End);
    pressKeyThroughWindow(host.get(), Qt::Key_Backspace);
    EXPECT_EQ(form->materialEdit()->text(), QStringLiteral("Cobre me"));
    EXPECT_FALSE(form->selectedMaterial());
    EXPECT_EQ(form->quantityLabel()->text(), QStringLiteral("Quantidade"));
    tablePrices[2] = 30;
    form->refreshUnitPriceFromTable();
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("36,00")) << "no pick, no refresh";

    // The text is resolved again on submit, with the price as it stands.
    form->quantityField()->setText(QStringLiteral("1"));
    form->submit();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].materialId, 2);
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 36);
}

// Enter in the material field means finalize only when the form is empty and setCanFinalize(true)
// was called. A quantity of "3" on its own is enough to keep the counter at 1, and so is a
// material text that matches nothing.
TEST_F(OfflinePurchaseFormTest, EnterInTheEmptyFormAsksForTheFinalizeOnlyWhenItMay) {
    enter();
    EXPECT_EQ(finalizeRequests, 0) << "a purchase without lines";
    form->setCanFinalize(true);
    enter();
    EXPECT_EQ(finalizeRequests, 1);

    // Anything typed anywhere makes it an entry, not a finalize.
    form->quantityField()->setText(QStringLiteral("3"));
    enter();
    EXPECT_EQ(finalizeRequests, 1);
    form->quantityField()->clear();
    type(QStringLiteral("zinco"));
    enter();
    EXPECT_EQ(finalizeRequests, 1);
    EXPECT_TRUE(form->materialEdit()->hasFocus()) << "no match: the focus stays in the material";
    EXPECT_FALSE(form->selectedMaterial());
}

// The id given to populateForEdit() comes back in lineSubmitted, so the receiver can replace that
// line instead of adding one. It is dropped with the submission, which makes the next entry a new
// line again.
TEST_F(OfflinePurchaseFormTest, ALoadedLineIsConfirmedAsAnUpdateOfThatLine) {
    form->populateForEdit(QStringLiteral("line-7"), formMaterial(3, "FUN", "Latão", "pc"), 2.5, 21);
    EXPECT_EQ(form->materialEdit()->text(), QStringLiteral("Latão"));
    EXPECT_EQ(form->quantityField()->text(), QStringLiteral("2,50"));
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("21,00"));
    EXPECT_EQ(form->quantityLabel()->text(), QStringLiteral("Quantidade (pc)"));
    EXPECT_TRUE(form->editingHint()->isVisible());
    EXPECT_EQ(form->editingHint()->text(), FormTexts::editingHint);
    EXPECT_EQ(form->resolveMaterial()->materialId, 3);
    EXPECT_DOUBLE_EQ(form->currentUnitPriceValue(), 21);

    focus(form->quantityField());
    // The quantity holds 2,50; without the selection the typed 4 would be joined to that text.
    form->quantityField()->selectAll();
    type(QStringLiteral("4"));
    // The first Enter goes on to the price and the second confirms it unchanged at 21.
    enter();
    enter();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].lineId, QStringLiteral("line-7"));
    EXPECT_DOUBLE_EQ(submitted[0].quantity, 4);
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 21);
    EXPECT_FALSE(form->editingLineId());
    EXPECT_FALSE(form->editingHint()->isVisible());
}

// A price is shown with two decimals, as 21,00, but keeps further ones when it has them, as 0,045.
// The submitted price is read back from the field, so rounding it for display would change the
// line merely by opening and confirming it.
TEST_F(OfflinePurchaseFormTest, ALineFinerThanACentIsEditedWithoutLosingItsPrice) {
    form->populateForEdit(QStringLiteral("line-8"), formMaterial(1, "F1", "Ferro fundido", "kg"), 10, 0.045);
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("0,045"));
    EXPECT_DOUBLE_EQ(form->currentUnitPriceValue(), 0.045);
    form->submit();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 0.045);
}

// A picked material with an empty unit keeps the brackets, which sets it apart from the plain
// "Quantidade" shown when nothing is picked.
TEST_F(OfflinePurchaseFormTest, AMaterialWithoutUnitShowsEmptyBrackets) {
    type(QStringLiteral("bateria"));
    enter();
    EXPECT_EQ(form->quantityLabel()->text(), QStringLiteral("Quantidade ()"));
}

// Parts without a value are left out together with their separator: the material without code and
// unit shows its price alone, and a price of 0 is still written. Turning the reference price off
// removes that part and the bullet before it.
TEST_F(OfflinePurchaseFormTest, SuggestionsDescribeCodeUnitAndTablePriceWhenShown) {
    const OfflineMaterialRow copper = formMaterial(2, "CM", "Cobre mel", "kg");
    EXPECT_EQ(form->materialOptionSubtitle(copper), QStringLiteral("COD: CM • kg • Preco: R$ 38,50"));
    EXPECT_EQ(form->materialOptionSubtitle(formMaterial(-4, "", "Bateria", "")), QStringLiteral("Preco: R$ 0,00"));
    form->setShowReferencePrice(false);
    EXPECT_EQ(form->materialOptionSubtitle(copper), QStringLiteral("COD: CM • kg"));
}

// Same catalogue, price table and signals as the base fixture; only the flag given to build()
// differs.
class OfflinePurchaseFormRestrictedTest : public OfflinePurchaseFormTest {
protected:
    void SetUp() override { build(true); }
};

// With the price out of sight the table has to supply it: 38.5 for the picked copper and 21 for a
// material that was typed and resolved on submit. A table price of 0 stops the line here, whereas
// the open form accepts a typed 0.
TEST_F(OfflinePurchaseFormRestrictedTest, LinesTakeTheTablePriceAndAZeroTablePriceIsRefused) {
    EXPECT_FALSE(form->unitPriceField()->isVisible());
    EXPECT_FALSE(findLabel(form, FormTexts::unitPriceLabel)->isVisible());

    // Enter in the quantity adds the line at the hidden table price.
    type(QStringLiteral("cobre"));
    enter();
    ASSERT_TRUE(focusIs(form->quantityField()));
    type(QStringLiteral("10"));
    enter();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 38.5);

    // Typed, never picked: its own table price, not what the last pick left.
    form->materialEdit()->setText(QStringLiteral("latão"));
    form->quantityField()->setText(QStringLiteral("1"));
    form->submit();
    ASSERT_EQ(submitted.size(), 2u);
    EXPECT_EQ(submitted[1].materialId, 3);
    EXPECT_DOUBLE_EQ(submitted[1].unitPrice, 21);

    // No table price: nothing is added at zero.
    focus(form->materialEdit());
    type(QStringLiteral("bateria"));
    enter();
    // Enter above picks the material even though it has no price; the refusal comes only when
    // Enter in the quantity tries to add the line.
    type(QStringLiteral("3"));
    enter();
    EXPECT_EQ(submitted.size(), 2u);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, FormTexts::noTablePriceRestricted);
    EXPECT_EQ(form->quantityField()->text(), QStringLiteral("3")) << "kept for a retry";
}

// The form over a clock the test moves.
class OfflinePurchaseFormTimedTest : public OfflinePurchaseFormTest {
protected:
    // The installer below keeps this clock's address, so the clock is declared first and destroyed
    // last of the two. Both exist before SetUp() builds the form. The host belongs to the base
    // class and would outlive them, which is why TearDown() deletes it early.
    FakeClock clock;
    ScopedClock installed{&clock};
};

TEST_F(OfflinePurchaseFormTimedTest, ThePanelOpensOnlyForMatchesAndOutlivesTheFocusBy400Ms) {
    type(QStringLiteral("zin"));
    pumpEvents();
    EXPECT_FALSE(typeahead()->isPanelVisible()) << "no match, no panel";
    // Empties the field, so that the next text is "co" and not "zinco".
    form->materialEdit()->clear();

    type(QStringLiteral("co"));
    ASSERT_TRUE(waitUntil([this] { return typeahead()->isPanelVisible(); }));
    const QRect field(typeahead()->lineEdit()->mapTo(host.get(), QPoint(0, 0)), typeahead()->lineEdit()->size());
    EXPECT_EQ(typeahead()->panel()->x(), field.x());
    // The panel hangs right beneath the field at the same left edge and width. QRect::bottom() is
    // the last row inside the rectangle, y + height - 1, hence the + 1 before the gap.
    EXPECT_EQ(typeahead()->panel()->y(), field.bottom() + 1 + OfflineMaterialTypeahead::kPanelGap);
    EXPECT_EQ(typeahead()->panel()->width(), field.width());

    focus(form->quantityField());
    pumpEvents();
    EXPECT_TRUE(typeahead()->isPanelVisible()) << "still up just after the focus left";
    // The two steps lie on either side of the limit: at 399 ms the panel must still be up, and at
    // 401 ms it may go. Only advance() moves this clock, so the real time the test takes has no
    // influence.
    clock.advance(399ms);
    pumpEvents();
    EXPECT_TRUE(typeahead()->isPanelVisible());
    clock.advance(2ms);
    EXPECT_TRUE(waitUntil([this] { return !typeahead()->isPanelVisible(); }));
}

// "o" occurs in three of the four names, "Bateria" being the exception, so row 1 of the list is
// "Cobre mel". Press and release are sent separately, because the pick must happen on the press
// already.
TEST_F(OfflinePurchaseFormTimedTest, PressingARowPicksItWithoutTakingTheFocus) {
    type(QStringLiteral("o"));
    ASSERT_TRUE(waitUntil([this] { return typeahead()->isPanelVisible(); }));
    ASSERT_EQ(listed(), (QStringList{"Ferro fundido", "Cobre mel", "Latão"}));
    QListView *list = typeahead()->optionsList();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // An item view takes mouse events on its viewport, and visualRect() is in viewport
    // coordinates, so the two fit without conversion.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(form->selectedMaterial()->materialId, 2) << "picked on the press";
    EXPECT_EQ(form->unitPriceField()->text(), QStringLiteral("38,50"));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(waitUntil([this] { return !typeahead()->isPanelVisible(); }));
    EXPECT_TRUE(focusIs(form->quantityField()));
}

TEST_F(OfflinePurchaseFormTimedTest, ThePanelIsAtLeast120PixelsHighNearTheWindowBottom) {
    auto *layout = static_cast<QVBoxLayout *>(host->layout());
    // The strong stretch above pushes the form to the bottom of a window that is then made low,
    // leaving little room beneath the field. The panel has to keep its minimum height all the
    // same.
    layout->insertStretch(0, 100);
    host->resize(900, 300);
    pumpEvents(50ms);
    type(QStringLiteral("o"));
    ASSERT_TRUE(waitUntil([this] { return typeahead()->isPanelVisible(); }));
    EXPECT_EQ(typeahead()->panel()->height(), OfflineMaterialTypeahead::kMinimumPanelHeight);

    // At the top of a tall window: 35 % of its height.
    delete layout->takeAt(0);
    host->resize(900, 1000);
    pumpEvents(50ms);
    // The text is cleared and the focus taken away for a moment, so that the panel opens anew and
    // takes its height from the resized window.
    form->clearForm();
    form->quantityField()->setFocus();
    pumpEvents();
    form->focusMaterialField();
    ASSERT_TRUE(focusIs(form->materialEdit()));
    type(QStringLiteral("o"));
    ASSERT_TRUE(waitUntil([this] { return typeahead()->isPanelVisible(); }));
    EXPECT_EQ(typeahead()->panel()->height(), 350) << "35 % of the window at most";
}

// Pace tells a reader from a person: keys 5 ms apart that end in Enter are dropped together with
// that Enter, while keys 150 ms apart with Enter 900 ms later enter the price and add the line.
TEST_F(OfflinePurchaseFormTimedTest, AReaderEnterInThePriceAddsNoLine) {
    // The guard is not part of the fixture. It is attached for this test and detached at its end,
    // so that it does not judge the keys of tests that run later.
    ScannerEnterGuard::ensureAttached();
    type(QStringLiteral("cobre"));
    enter();
    type(QStringLiteral("2"));
    enter();
    ASSERT_TRUE(focusIs(form->unitPriceField()));
    // A barcode burst at reader speed, ending in its Enter.
    TimedKeys keys(&clock);
    // The intervals are measured on the test's clock, so the burst has the same pace on a slow
    // machine.
    keys.type(QStringLiteral("7891234567895"), 5ms);
    keys.press(Qt::Key_Return, 5ms);
    pumpEvents();
    EXPECT_TRUE(submitted.empty());
    EXPECT_FALSE(form->unitPriceField()->text().contains(QStringLiteral("789"))) << "the reader's text is dropped";
    // A person types the price and presses Enter, later.
    form->unitPriceField()->selectAll();
    keys.type(QStringLiteral("38,50"), 150ms);
    keys.press(Qt::Key_Return, 900ms);
    pumpEvents();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_DOUBLE_EQ(submitted[0].unitPrice, 38.5);
    ScannerEnterGuard::detach();
}

}  // namespace
