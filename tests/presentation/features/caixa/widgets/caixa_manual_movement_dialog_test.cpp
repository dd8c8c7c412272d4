// The manual movement form offscreen: what the cashier sees of it once the
// amount is refused.
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/caixa/widgets/caixa_manual_movement_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace caixa_manual_movement_dialog_test {

using Texts = CaixaMovementTexts;

// Whether the whole widget is on the screen, nothing of it cut by a scroll
// area or by the dialog's edge.
bool wholeOnScreen(QWidget *widget) {
    return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

// The error line under "Valor" makes the form taller: the dialog grows with it,
// so every field, "Observação" last of all, stays whole on the screen.
TEST(CaixaManualMovementDialogTest, TheErrorLineHidesNoField) {
    const QList<CaixaManualMethod> methods{{u"pix"_s, u"PIX"_s}, {u"cartao"_s, u"Cartão"_s}};
    for (const bool sessionOpen : {false, true}) {
        SCOPED_TRACE(sessionOpen ? "session open" : "session closed");
        QWidget host;
        host.resize(1366, 768);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        auto asking = askCaixaManualMovement(&host, false, methods, sessionOpen);
        QuarvDialogRoute *route = waitForRoute(Texts::kManualExitTitle);
        ASSERT_TRUE(route);
        auto *amount = route->findChild<QLineEdit *>(u"caixaManualAmount"_s);
        auto *error = route->findChild<QLabel *>(u"caixaManualAmountError"_s);
        QList<QWidget *> fields{amount, route->findChild<QComboBox *>(u"caixaManualMethod"_s),
                                route->findChild<QPlainTextEdit *>(u"caixaManualNote"_s),
                                findLabel(route, Texts::kManualNote)};
        if (!sessionOpen) {
            fields << route->findChild<QLabel *>(u"caixaManualSessionHint"_s);
        }
        for (QWidget *field : fields) {
            ASSERT_TRUE(field);
            EXPECT_TRUE(wholeOnScreen(field)) << field->objectName().toStdString() << " before the error";
        }

        amount->setText(u"abc"_s);
        click(findButton(route, Texts::kSave));
        ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
        pumpEvents();
        EXPECT_EQ(error->text(), Texts::kManualInvalidAmount);
        EXPECT_TRUE(wholeOnScreen(error));
        for (QWidget *field : fields) {
            EXPECT_TRUE(wholeOnScreen(field)) << field->objectName().toStdString() << " with the error";
        }
        route->close();
        EXPECT_FALSE(runTask(std::move(asking)).has_value());
    }
}

}  // namespace caixa_manual_movement_dialog_test
