/*
 * Checks the form dialog, its pair of cancel and save buttons, the colours of the primary button
 * and the short messages shown at the bottom of a window. Buttons and headers are tested as bare
 * widgets, while the height test also opens the form through showQuarvDialogRoute and measures the
 * route. The message tests put a FakeClock in place and move it by hand, so they reach the end of
 * a message without waiting. lastFeedback gives the message recorded last, including its kind and
 * duration.
 */
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class QuarvFormDialogTest : public ::testing::Test {
protected:
    // The window must be exposed before a test goes on: the form's size and the place of a message
    // are both checked against it.
    void SetUp() override {
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QWidget host;
};

}  // namespace

TEST_F(QuarvFormDialogTest, CancelSavePairAndItsSavingState) {
    int cancels = 0;
    int saves = 0;
    auto onCancel = [&] { ++cancels; };
    auto onSave = [&] { ++saves; };
    // The pair comes back without a parent, cancel first and save second, so the test deletes both
    // at the end.
    QList<QWidget *> pair = quarvFormCancelSaveActions(onCancel, onSave, {.saveLabel = QStringLiteral("Cadastrar")});
    ASSERT_EQ(pair.size(), 2);
    auto *cancel = qobject_cast<QuarvDialogSecondaryButton *>(pair.at(0));
    auto *save = qobject_cast<QuarvDialogPrimaryButton *>(pair.at(1));
    ASSERT_TRUE(cancel && save);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(save->text(), QStringLiteral("Cadastrar"));
    EXPECT_EQ(save->leadingIcon().glyph(), QuarvGlyph::save);
    EXPECT_EQ(save->currentBackground(), QColor::fromRgba(0xFF3B82F6));
    click(cancel);
    click(save);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(saves, 1);

    // While saving: both disabled, "Salvando..." without an icon, whatever was asked.
    updateQuarvFormCancelSaveActions(pair, onCancel, onSave,
                                     {.saveIcon = QuarvIcon(QuarvGlyph::edit),
                                      .saveLabel = QStringLiteral("Cadastrar"),
                                      .saving = true});
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("Salvando..."));
    EXPECT_TRUE(save->leadingIcon().isNull());
    // The counts stood at one each, so a sum still at 2 shows that neither disabled button ran its
    // callback.
    click(cancel);
    click(save);
    EXPECT_EQ(cancels + saves, 2);

    // The options describe the whole state and not a change to it: with saving left out the
    // buttons work again, and with saveLabel left out the text is "Salvar", not the earlier
    // "Cadastrar".
    updateQuarvFormCancelSaveActions(pair, onCancel, onSave, {.saveIcon = QuarvIcon(QuarvGlyph::edit)});
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("Salvar"));
    EXPECT_EQ(save->leadingIcon().glyph(), QuarvGlyph::edit);
    qDeleteAll(pair);
}

TEST_F(QuarvFormDialogTest, PrimaryButtonColours) {
    const AppColors &colors = AppColors::current();
    const QColor accent = QColor::fromRgba(0xFF7C3AED);

    QuarvDialogPrimaryButton plain({.label = QStringLiteral("Ok"), .onPressed = [] {}, .accent = accent});
    EXPECT_EQ(plain.currentBackground(), accent);
    EXPECT_EQ(plain.currentForeground(), QColor(Qt::white));

    QuarvDialogPrimaryButton themed({.label = QStringLiteral("Ok"), .onPressed = [] {}});
    EXPECT_EQ(themed.currentBackground(), colors.primary);

    // Destructive ignores the accent; without an action it is disabled at 38 %.
    QuarvDialogPrimaryButton destructive({.label = QStringLiteral("Excluir"), .accent = accent, .destructive = true});
    EXPECT_FALSE(destructive.isEnabled());
    QColor expected = colors.error;
    expected.setAlphaF(0.38f);
    EXPECT_EQ(destructive.currentBackground(), expected);
    EXPECT_NEAR(destructive.currentForeground().alphaF(), 0.70, 0.01);
    // rgb() ignores alpha, so this compares only the colour, while the line above checks the 70 %
    // opacity.
    EXPECT_EQ(destructive.currentForeground().rgb(), colors.onError.rgb());

    const QuarvButtonStyle style = destructive.buttonStyle();
    EXPECT_EQ(style.radius, 16);
    EXPECT_EQ(style.minimumHeight, 40);
    EXPECT_EQ(style.padding, QMargins(14, 10, 14, 10));
    // The padding alone does not assure the height; the hint must respect the minimum of 40 as
    // well.
    EXPECT_GE(destructive.sizeHint().height(), 40);
}

TEST_F(QuarvFormDialogTest, HeightFollowsTheWindowWithAFloorOf240) {
    // (500 - 64) × 0.5 is 218, which the floor raises to 240.
    EXPECT_EQ(QuarvFormDialog::dialogHeight({QSize(800, 500), 0, 0}, 0.5), 240);
    EXPECT_EQ(QuarvFormDialog::dialogHeight({QSize(800, 800), 0, 0}, 0.88), qRound((800 - 64) * 0.88));
    // The 200 is taken off before the factor applies: (800 - 64 - 200) × 0.5 = 268. Taken off
    // afterwards it would give 168.
    EXPECT_EQ(QuarvFormDialog::dialogHeight({QSize(800, 800), 200, 0}, 0.5), qRound((800 - 64 - 200) * 0.5));

    struct Case {
        QSize window;
        qreal factor;
        int width;
        int height;
    };
    // The width is the smaller of maxWidth and the window less 56: 900 leaves 844, so 520 holds,
    // while 400 leaves only 344. The height does not depend on the width.
    const Case cases[] = {
        {{900, 500}, 0.5, 520, 240},
        {{900, 900}, 0.88, 520, qRound(836 * 0.88)},
        {{400, 900}, 0.5, 400 - 56, qRound(836 * 0.5)},
    };
    for (const Case &c : cases) {
        host.resize(c.window);
        pumpEvents();
        // The content is a single line edit, so the expected heights can come only from the window
        // and the factor, not from what the form holds.
        auto *form = new QuarvFormDialog({.title = QStringLiteral("Nova despesa"),
                                          .content = new QLineEdit,
                                          .actions = quarvFormCancelSaveActions([] {}, [] {}),
                                          .maxWidth = 520,
                                          .maxHeightFactor = c.factor});
        // Turning off the tap outside does not affect Escape, which ends each round below.
        auto task = showQuarvDialogRoute(&host, form, {.barrierDismissible = false});
        QuarvDialogRoute *route = waitForRoute(QStringLiteral("Nova despesa"));
        ASSERT_TRUE(route);
        EXPECT_EQ(route->contentGeometry().size(), QSize(c.width, c.height)) << c.window.width() << "x"
                                                                              << c.window.height();
        pressEscape(route);
        runTask(std::move(task));
    }
}

TEST_F(QuarvFormDialogTest, HeaderShowsOnlyWhatIsNotBlankAndCloseRunsOnClose) {
    bool closed = false;
    // Chip and subtitle hold only spaces and showClose is not set, so none of the three may be
    // created. Without a type the form falls back to its own icon and accent.
    QuarvFormDialog bare({.title = QStringLiteral("Cliente"),
                          .contextChip = QStringLiteral("  "),
                          .subtitle = QStringLiteral(" "),
                          .content = new QWidget});
    EXPECT_FALSE(bare.findChild<QLabel *>(QStringLiteral("quarvContextChip")));
    EXPECT_FALSE(bare.findChild<QLabel *>(QStringLiteral("quarvFormSubtitle")));
    EXPECT_FALSE(bare.findChild<QToolButton *>(QStringLiteral("quarvFormClose")));
    EXPECT_EQ(bare.shownIcon().glyph(), QuarvGlyph::badge);
    EXPECT_EQ(bare.accent(), QColor::fromRgba(0xFF3B82F6));

    QuarvFormDialog full({.type = QuarvDialogType::sale,
                          .title = QStringLiteral("Cliente"),
                          .contextChip = QStringLiteral(" Unidade Centro "),
                          .subtitle = QStringLiteral("Dados de contato"),
                          .content = new QWidget,
                          .onClose = [&] { closed = true; },
                          .showClose = true});
    auto *chip = full.findChild<QLabel *>(QStringLiteral("quarvContextChip"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), QStringLiteral("Unidade Centro"));
    EXPECT_TRUE(full.findChild<QLabel *>(QStringLiteral("quarvFormSubtitle")));
    // A given type replaces the badge icon with the icon of that type.
    EXPECT_EQ(full.shownIcon().glyph(), QuarvGlyph::pointOfSale);
    auto *close = full.findChild<QToolButton *>(QStringLiteral("quarvFormClose"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Fechar"));
    click(close);
    EXPECT_TRUE(closed);
}

TEST_F(QuarvFormDialogTest, SnackReplacesTheOneShownAndGoesAfterThreeSeconds) {
    FakeClock clock;
    // Declared after the clock it points to, so it is destroyed first and never refers to a clock
    // that is gone.
    ScopedClock scoped(&clock);
    auto *field = new QLineEdit(&host);

    QuarvFeedback::showInfoSnack(field, QStringLiteral("Caixa aberto"));
    QPointer<QWidget> first = QuarvFeedback::currentSnack(field);
    ASSERT_TRUE(first);
    // The message belongs to the window and not to the field that asked for it.
    EXPECT_EQ(first->parentWidget(), &host);
    EXPECT_TRUE(findLabel(first, QStringLiteral("Caixa aberto")));

    QuarvFeedback::showSuccessSnack(field, QStringLiteral("Pagamento salvo"));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Pagamento salvo"));
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::success);
    // The replaced message may be deleted or merely hidden; the QPointer lets the test accept
    // both.
    EXPECT_TRUE(!first || !first->isVisible()) << "the first message is gone";
    QPointer<QWidget> second = QuarvFeedback::currentSnack(field);
    ASSERT_TRUE(second);
    EXPECT_TRUE(findLabel(second, QStringLiteral("Pagamento salvo")));
    // Fully inside the window, near its bottom.
    EXPECT_TRUE(host.rect().contains(second->geometry()));

    // The clock has not been moved before, so the second message is 2.9 s old here and 3.1 s after
    // the next step, on either side of its 3 s.
    clock.advance(2900ms);
    EXPECT_TRUE(second && second->isVisible());
    clock.advance(200ms);
    EXPECT_TRUE(!second || !second->isVisible());
    EXPECT_FALSE(QuarvFeedback::currentSnack(field));

    // A screen that is gone shows nothing.
    QuarvFeedback::showInfoSnack(nullptr, QStringLiteral("Ninguém vê"));
    // With a null widget nothing is recorded either, so the last entry is still the earlier
    // message.
    EXPECT_EQ(lastFeedback()->message, QStringLiteral("Pagamento salvo"));
}

TEST_F(QuarvFormDialogTest, ACallerMayKeepTheSnackLonger) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    auto *field = new QLineEdit(&host);

    QuarvFeedback::showInfoSnack(field, QStringLiteral("Configuração salva"), 4s);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->duration, 4s);
    QPointer<QWidget> snack = QuarvFeedback::currentSnack(field);
    ASSERT_TRUE(snack);
    // 3.9 s is past the usual time but short of the 4 s asked for; the next 0.2 s bring it to 4.1
    // s and end it.
    clock.advance(3900ms);
    EXPECT_TRUE(snack && snack->isVisible()) << "still shown after the usual 3 s";
    clock.advance(200ms);
    EXPECT_TRUE(!snack || !snack->isVisible());

    QuarvFeedback::showSuccessSnack(field, QStringLiteral("Pagamento salvo"));
    // The longer time held for that one message only; the next one without a duration gets the
    // default again.
    EXPECT_EQ(lastFeedback()->duration, QuarvFeedback::kDefaultDuration);
}
