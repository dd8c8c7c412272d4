// The confirmation in front of every direct stock change: what it shows, the
// two checks made together, the code field's limits and Enter.
#include "presentation/widgets/critical_stock_adjustment_dialog.h"

#include "quarv_dialog_test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <QScrollArea>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using CriticalDialogTexts = CriticalStockAdjustmentTexts;
using CriticalDialogResult = std::optional<CriticalStockAdjustmentResult>;

// Opens the dialog over a shown host window and works it as a person would, through clicks and
// keys sent to the window. The helpers find the fields and error labels by object name, so those
// names must match the dialog's own.
class CriticalStockAdjustmentDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 760);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        // A test that stopped at a failed assertion leaves its dialog open. It is closed here with
        // no answer, and the events then run so that the closing is done before host is destroyed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // A QCoro task starts running when it is called, so the dialog opens while the caller just
    // holds the task. Keep the task until the dialog has been closed, then take the answer with
    // runTask.
    QCoro::Task<CriticalDialogResult> open(double current = 10, double next = 12.5, const QString &unit = u"kg"_s) {
        return showCriticalStockAdjustmentDialog(&host, {.title = u"Retirar quantidade"_s,
                                                         .materialName = u"Cobre"_s,
                                                         .materialCode = u"CU-01"_s,
                                                         .currentQuantity = current,
                                                         .newQuantity = next,
                                                         .unit = unit});
    }

    // Waits for the dialog that has the confirm button; callers check the result for null.
    QuarvDialogRoute *route() { return waitForRoute(CriticalDialogTexts::kConfirm); }
    static QPlainTextEdit *reasonField(QWidget *r) {
        return r->findChild<QPlainTextEdit *>(u"criticalAdjustmentReason"_s);
    }
    static QLineEdit *codeField(QWidget *r) { return r->findChild<QLineEdit *>(u"criticalAdjustmentTypedCode"_s); }
    static QString shownError(QWidget *r, const QString &name) {
        auto *label = r->findChild<QLabel *>(name);
        // isHidden asks only whether the label itself was hidden, so a message scrolled out of
        // view still counts as shown. A missing label reads as no error, just like a hidden one.
        return label && !label->isHidden() ? label->text() : QString();
    }
    static QString reasonError(QWidget *r) { return shownError(r, u"criticalAdjustmentReasonError"_s); }
    static QString codeError(QWidget *r) { return shownError(r, u"criticalAdjustmentCodeError"_s); }

    // Keys as typed: the field takes the focus from a click, then the window gets the keys.
    static void typeInto(QWidget *field, const QString &text) {
        clickThroughWindow(field);
        field->setFocus(Qt::MouseFocusReason);
        // Text already in the field stays, so two calls build up one value.
        typeThroughWindow(field, text);
    }
    void confirm(QuarvDialogRoute *r) { clickThroughWindow(findButton(r, CriticalDialogTexts::kConfirm)); }

    // The dialog draws its code from the ConfirmCodeSource in scope. The recording one keeps the
    // latest code in last, which lets a test type a code it could not know beforehand.
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    QWidget host;
};

}  // namespace

TEST_F(CriticalStockAdjustmentDialogTest, ShowsTheBalancesBeforeAndAfterWithTheirDifference) {
    struct Case {
        double current;
        double next;
        QString unit;
        QString currentLine, nextLine, differenceLine;
    };
    // Quantities show two decimals with a comma, so 0.001 reads 0,00 and its difference from -2,
    // which is 2.001, reads +2,00. A difference of zero carries a plus sign. The unit is trimmed
    // but keeps its case, and a blank or empty one becomes "un".
    const QList<Case> cases = {
        {10, 12.5, u"kg"_s, u"Estoque atual: 10,00 kg"_s, u"Novo estoque: 12,50 kg"_s, u"Diferença: +2,50 kg"_s},
        {7.5, 7.5, u" KG "_s, u"Estoque atual: 7,50 KG"_s, u"Novo estoque: 7,50 KG"_s, u"Diferença: +0,00 KG"_s},
        {12.5, 0, u"  "_s, u"Estoque atual: 12,50 un"_s, u"Novo estoque: 0,00 un"_s, u"Diferença: -12,50 un"_s},
        {-2, 0.001, u""_s, u"Estoque atual: -2,00 un"_s, u"Novo estoque: 0,00 un"_s, u"Diferença: +2,00 un"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.differenceLine.toStdString());
        auto task = open(c.current, c.next, c.unit);
        // The pointer turns null once the dialog is deleted, so it cannot dangle after the dialog
        // closes.
        QPointer<QuarvDialogRoute> r = route();
        ASSERT_TRUE(r);
        EXPECT_TRUE(routeShows(r, u"Retirar quantidade"_s));
        EXPECT_TRUE(routeShows(r, CriticalDialogTexts::kWarning));
        EXPECT_TRUE(routeShows(r, u"Código: CU-01"_s));
        EXPECT_TRUE(routeShows(r, c.currentLine));
        EXPECT_TRUE(routeShows(r, c.nextLine));
        EXPECT_TRUE(routeShows(r, c.differenceLine));
        EXPECT_TRUE(routeShows(r, CriticalDialogTexts::kCodePrefix + codes.last));
        // Closing within the round leaves a single dialog for route() to find in the next one. A
        // cancelled dialog answers nothing.
        clickThroughWindow(findButton(r, CriticalDialogTexts::kCancel));
        EXPECT_FALSE(runTask(std::move(task)));
    }
}

TEST_F(CriticalStockAdjustmentDialogTest, BothErrorsShowTogetherAndEachGoesWithItsOwnField) {
    auto task = open();
    QPointer<QuarvDialogRoute> r = route();
    ASSERT_TRUE(r);
    const QString code = codes.last;
    // The split into five digits and one further down only makes the whole code if it has six.
    ASSERT_EQ(code.size(), 6);

    // Nothing typed: both messages at once, and the dialog stays.
    confirm(r);
    EXPECT_EQ(reasonError(r), CriticalDialogTexts::kReasonMissing);
    EXPECT_EQ(codeError(r), CriticalDialogTexts::kCodeWrong);
    ASSERT_TRUE(stillOpen(r));

    // Typing a reason clears only the reason's message.
    typeInto(reasonField(r), u"   "_s);
    // Even blanks take the message away: editing clears it without judging the text, and the
    // reason is checked again only on confirming.
    EXPECT_TRUE(reasonError(r).isEmpty());
    EXPECT_EQ(codeError(r), CriticalDialogTexts::kCodeWrong);

    // Blanks are no reason; five digits of the code are a wrong code.
    typeInto(codeField(r), code.left(5));
    EXPECT_TRUE(codeError(r).isEmpty());
    confirm(r);
    EXPECT_EQ(reasonError(r), CriticalDialogTexts::kReasonMissing);
    EXPECT_EQ(codeError(r), CriticalDialogTexts::kCodeWrong);

    // The right code with a blank reason leaves only the reason's message.
    typeInto(codeField(r), code.right(1));
    // The field now holds the five digits and the last one, which is the full code.
    confirm(r);
    EXPECT_EQ(reasonError(r), CriticalDialogTexts::kReasonMissing);
    EXPECT_TRUE(codeError(r).isEmpty());
    EXPECT_EQ(codes.last, code) << "the code stays for the whole opening";
    ASSERT_TRUE(stillOpen(r));

    // Typed into a field that still holds the three blanks, so the answer has to be trimmed at
    // both ends, not only after the last word.
    typeInto(reasonField(r), u"balanca errada  "_s);
    confirm(r);
    const CriticalDialogResult result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->motivo, u"balanca errada"_s) << "trimmed";
}

// On a short window the code's error lies below the fold: confirming scrolls
// the first error shown into view.
TEST_F(CriticalStockAdjustmentDialogTest, ConfirmingScrollsTheFirstErrorIntoView) {
    // Resized before opening, so the dialog is laid out for the low window from the start.
    host.resize(1366, 560);
    pumpEvents();
    auto task = open();
    QPointer<QuarvDialogRoute> r = route();
    ASSERT_TRUE(r);
    // With a valid reason the code's error is the only one, and therefore the first.
    typeInto(reasonField(r), u"balanca errada"_s);
    typeInto(codeField(r), u"1"_s);
    confirm(r);
    auto *error = r->findChild<QLabel *>(u"criticalAdjustmentCodeError"_s);
    ASSERT_EQ(codeError(r), CriticalDialogTexts::kCodeWrong);
    QScrollArea *area = nullptr;
    // Climbs from the label to the nearest scroll area around it, so the test needs no name for
    // it; with none around, area stays null and the assertion below stops the test.
    for (QWidget *w = error->parentWidget(); w && !area; w = w->parentWidget()) {
        area = qobject_cast<QScrollArea *>(w);
    }
    ASSERT_TRUE(area) << "the dialog's details scroll";
    const auto inView = [&] {
        // The label's rectangle is moved into the viewport's coordinates, and the whole of it must
        // lie inside; a label cut at the edge does not count.
        const QRect at(error->mapTo(area->viewport(), QPoint(0, 0)), error->size());
        return area->viewport()->rect().contains(at);
    };
    // Polled because the scroll position may settle only after some turns of the event loop.
    EXPECT_TRUE(waitUntil(inView));
    ASSERT_TRUE(stillOpen(r));
}

TEST_F(CriticalStockAdjustmentDialogTest, TheCodeFieldTakesSixDigitsOnlyAndEnterConfirms) {
    auto task = open();
    QPointer<QuarvDialogRoute> r = route();
    ASSERT_TRUE(r);
    const QString code = codes.last;
    typeInto(reasonField(r), u"contagem"_s);
    QLineEdit *field = codeField(r);
    // For a code of 123456 the keys are a123-x4567. The letters and the dash are refused, the six
    // digits fill the field, and the final 7 finds no room.
    typeInto(field, u"a"_s + code.left(3) + u"-x"_s + code.mid(3) + u"7"_s);
    EXPECT_EQ(field->text(), code) << "letters and a seventh digit are refused";
    // Enter is pressed in the code field itself, with no click on the button, and must give the
    // same answer as confirming.
    pressKeyThroughWindow(field, Qt::Key_Return);
    const CriticalDialogResult result = runTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->motivo, u"contagem"_s);
}

TEST_F(CriticalStockAdjustmentDialogTest, EachOpeningDrawsItsOwnCodeAndOnlyCancelOrEscapeClose) {
    QStringList drawn;
    // Two openings, one closed with Cancel and one with Escape, which also gives the two codes
    // compared at the end.
    for (const bool viaEscape : {false, true}) {
        auto task = open();
        QPointer<QuarvDialogRoute> r = route();
        ASSERT_TRUE(r);
        drawn.append(codes.last);
        EXPECT_TRUE(routeShows(r, CriticalDialogTexts::kCodePrefix + codes.last));
        // A tap beside the dialog must not close it, so that a slip does not throw away what was
        // typed.
        tapBarrier(r);
        ASSERT_TRUE(stillOpen(r));
        if (viaEscape) {
            pressKeyThroughWindow(r, Qt::Key_Escape);
        } else {
            clickThroughWindow(findButton(r, CriticalDialogTexts::kCancel));
        }
        EXPECT_FALSE(runTask(std::move(task)));
    }
    // Checked first because at() may not be called past the end of the list.
    ASSERT_EQ(drawn.size(), 2);
    // Two uniform draws from 900000 codes are equal once in 900000 runs.
    EXPECT_NE(drawn.at(0), drawn.at(1));
}
