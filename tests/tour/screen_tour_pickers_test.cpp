// Stops of the screen tour at the file pickers that take more than one kind
// of file: an order's attachments (from the orders list's row menu,
// "Comprovantes / Anexos", then the sheet's add button) and the fiscal
// micro-service's A1 certificate ("Enviar .pfx / .p12"). Each opens on
// "Arquivos permitidos (...)" and lists every file it takes, a photo beside a
// PDF, a ".p12" beside a ".pfx". The program's window as main() builds it, on
// an X server of its own with a window manager, against the seeded yard.

#include "async_helpers.h"
#include "file_dialog_listing.h"
#include "order_attachments_steps.h"
#include "quarv_dialog_test_helpers.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core_ui/window/desktop_window.h"
#include "core/config/environment.h"
#include "presentation/features/fiscal/state/fiscal_microservico_rules.h"
#include "presentation/features/fiscal/view/fiscal_microservico_screen.h"
#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/widgets/order_attachments_sheet.h"
#include "presentation/features/orders/widgets/orders_list_model.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class PickerScreenTour : public ProgramTour {
protected:
    PickerScreenTour() : ProgramTour({.prefix = QStringLiteral("seletor-")}) {}

    void SetUp() override {
        ProgramTour::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(files.isValid());
        for (const char *name : {"comprovante.pdf", "foto-balanca.jpg", "print.png", "certificado.pfx",
                                 "certificado.p12", "planilha.csv"}) {
            QFile file(QDir(files.path()).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }

    void TearDown() override {
        ProgramTour::TearDown();
        Environment::setNfeModuleOverride(std::nullopt);
    }

    // The picker opened now: its filters, the one it opens on, what it lists
    // in the folder of the sample files, a stop, then "Cancelar".
    void stopAtPicker(const QString &name, const QList<QPointer<QWidget>> &before, QList<QWidget *> opened,
                      const QStringList &filters, const QStringList &listed) {
        QFileDialog *picker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (picker = shownOpenFilePicker()) != nullptr; }, 10000ms))
            << name.toStdString() << " opened no file picker";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
        EXPECT_EQ(picker->nameFilters(), filters) << name.toStdString();
        EXPECT_EQ(picker->selectedNameFilter(), filters.value(0)) << name.toStdString();
        EXPECT_EQ(waitForPickerListing(picker, files.path(), listed), listed) << name.toStdString();
        settle();
        opened.append(picker);
        stop(name, before, opened, picker);
        const QPointer<QFileDialog> shown(picker);
        QAbstractButton *cancel = nullptr;
        for (QAbstractButton *button : picker->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text().remove(QLatin1Char('&')) == QStringLiteral("Cancelar")) {
                cancel = button;
            }
        }
        ASSERT_TRUE(cancel) << "the file picker has no \"Cancelar\"";
        clickThroughWindow(cancel);
        EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }, 5000ms));
        settle();
    }

    QTemporaryDir files;
};

}  // namespace

TEST_F(PickerScreenTour, TheAttachmentsAndTheCertificatePickersListEveryFileTheyTake) {
    serveTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // The orders list, the first row's menu, "Comprovantes / Anexos".
    auto *orders = openScreen<OrdersScreen>(QStringLiteral("/sales/orders"));
    ASSERT_TRUE(orders);
    auto before = windowsNow();
    QuarvDialogRoute *sheetRoute = openAttachmentsFromTheRowMenu(orders);
    ASSERT_TRUE(sheetRoute);
    QAbstractButton *add = sheetRoute->content()->findChild<QAbstractButton *>(QStringLiteral("orderAttachmentsAdd"));
    ASSERT_TRUE(add);
    settle();
    stop(QStringLiteral("pedido-anexos"), before, {sheetRoute});

    ASSERT_TRUE(choosePixReceiptFromAFile(add));
    stopAtPicker(QStringLiteral("pedido-anexos-arquivo"), before, {sheetRoute},
                 {QStringLiteral("Arquivos permitidos (*.pdf *.jpg *.jpeg *.png)"), QStringLiteral("PDF (*.pdf)"),
                  QStringLiteral("Imagens (*.jpg *.jpeg *.png)")},
                 {QStringLiteral("comprovante.pdf"), QStringLiteral("foto-balanca.jpg"), QStringLiteral("print.png")});
    for (int i = 0; i < 4 && !visibleRoutes().isEmpty(); ++i) {
        pressKeyThroughWindow(visibleRoutes().last(), Qt::Key_Escape);
        settle();
    }
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));

    // The NF-e hub's micro-service console, its "Enviar .pfx / .p12".
    Environment::setNfeModuleOverride(true);
    NfeHubScreen *hub = openScreen<NfeHubScreen>(QStringLiteral("/fiscal/nfe"));
    ASSERT_TRUE(hub);
    QWidget *tile = nullptr;
    for (QWidget *w : findWidgetsWithText(hub, QStringLiteral("Microservico :5052"))) {
        if (w->isVisible() && w != hub) {
            tile = w;
        }
    }
    ASSERT_TRUE(tile) << "the hub shows no micro-service entry";
    clickThroughWindow(tile);
    FiscalMicroservicoScreen *console = nullptr;
    QAbstractButton *send = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            console = shownAnywhere<FiscalMicroservicoScreen>();
            send = console ? console->findChild<QAbstractButton *>(QStringLiteral("fiscalMicroservicoEnviarPfx"))
                           : nullptr;
            return send && send->isVisible() && send->isEnabled();
        },
        15000ms))
        << "no micro-service console with its certificate button";
    settle();
    EXPECT_EQ(send->text(), FiscalMicroservicoTexts::kEnviarPfx);
    scrollIntoView(send);
    before = windowsNow();
    clickThroughWindow(send);
    stopAtPicker(QStringLiteral("certificado-a1"), before, {},
                 {QStringLiteral("Arquivos permitidos (*.pfx *.p12)"), QStringLiteral("PFX (*.pfx)"),
                  QStringLiteral("P12 (*.p12)")},
                 {QStringLiteral("certificado.p12"), QStringLiteral("certificado.pfx")});
}
