#include "quarv_dialog_test_helpers.h"
#include "timed_keys.h"

#include "core/clock/clock.h"
#include "presentation/shell/cupom_scan_to_caixa.h"
#include "presentation/widgets/input/scanner_enter_guard.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString kPixPayload = QStringLiteral(
    "00020126580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-4266554400005204000053039865406150.00"
    "5802BR5913Sucata Centro6008BRASILIA62140510QVX000123463041D3D");

TEST(CupomScanToCaixaTest, APayloadReadAtReaderSpeedReachesTheOpenCallbackWhole) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    ScannerEnterGuard::ensureAttached();
    QWidget host;
    host.resize(900, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    QStringList opened;
    auto scanning = openCupomScanToCaixa(&host, [&opened](QString code) -> QCoro::Task<> {
        opened.append(code);
        co_return;
    });
    QuarvDialogRoute *route = waitForRoute(CupomScanToCaixa::kTitle);
    ASSERT_TRUE(route);
    auto *field = route->findChild<QLineEdit *>(QStringLiteral("cupomScanField"));
    ASSERT_TRUE(field);
    route->activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitUntil([field] { return QApplication::focusWidget() == field; }));

    TimedKeys reader(&clock);
    reader.type(kPixPayload, 10ms);
    reader.press(Qt::Key_Return, 10ms);
    runTask(std::move(scanning));
    EXPECT_EQ(opened, QStringList{kPixPayload});
    ScannerEnterGuard::detach();
}

}  // namespace
