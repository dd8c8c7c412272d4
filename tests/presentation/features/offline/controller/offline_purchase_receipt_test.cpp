/*
 * Prints the provisional receipt of an offline purchase through the real printing path and
 * inspects what arrives at the device. The A4 tests send a PDF to a private CUPS server, catch it
 * on a socket, and extract its text and QR codes with command line tools. The roll test reads the
 * raw ESC/POS bytes that a loopback printer received. In both, the printer and the format have to
 * be set in the preferences before the receipt is printed, and the receipts are built from the
 * same order, with or without a payee.
 */
#include "presentation/features/offline/controller/offline_purchase_receipt.h"

#include "async_helpers.h"
#include "escpos_loopback_printer.h"
#include "pdf_tools.h"
#include "private_cupsd.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "services/printing/cups_print_job.h"
#include "services/printing/escpos_transport.h"
#include "services/printing/raw_printer.h"
#include "utils/pix/pix_txid.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

OfflinePagamentoRecord receiptPixPayee() {
    OfflinePagamentoRecord p;
    p.id = -3;
    p.nomeCompleto = QStringLiteral("Maria da Silva");
    p.paymentKind = OfflinePaymentKind::pix;
    p.chavePix = QStringLiteral("maria@exemplo.com.br");
    p.tipoChavePix = QStringLiteral("E-mail");
    return p;
}

// One line of 10 kg at 12.50, hence the total of 125. The line and the material row share the id
// -5, and the timestamp is fixed so that the receipt does not depend on the time of the run.
OfflinePurchaseCouponInput receiptFirstOrder() {
    PurchaseLine copper;
    copper.material = QStringLiteral("Cobre");
    copper.quantity = 10;
    copper.unitPrice = 12.5;
    copper.materialId = -5;
    OfflineMaterialRow row;
    row.materialId = -5;
    row.name = QStringLiteral("Cobre");
    row.unit = QStringLiteral("kg");
    OfflinePurchaseCouponInput input;
    input.lines = {copper};
    input.materials = {row};
    input.orderLabel = QStringLiteral("OFF-1");
    input.total = 125;
    input.supplierName = QStringLiteral("Ferro Velho Silva");
    input.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    input.headerLines = QStringList{QStringLiteral("Reciclagem São Jorge")};
    return input;
}

// A receipt sent to a queue of the test's own CUPS server and read back
// from the queue's socket device.
class OfflineReceiptA4Test : public ::testing::Test {
protected:
    // One server serves the whole suite. A failed start is kept as a text instead of failing here,
    // and SetUp then skips each test with that reason.
    static void SetUpTestSuite() {
        s_cupsd = new PrivateCupsd;
        if (!s_cupsd->start()) {
            s_skip = s_cupsd->reason();
        }
    }
    static void TearDownTestSuite() {
        delete s_cupsd;
        s_cupsd = nullptr;
    }
    void SetUp() override {
        if (!s_skip.isEmpty()) {
            GTEST_SKIP() << s_skip.toStdString();
        }
        // The page is read back with these external programs, so the test is skipped where one of
        // them is not installed.
        for (const char *tool : {"pdftotext", "pdftoppm", "zbarimg"}) {
            if (!PdfTools::available(QString::fromLatin1(tool))) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        // Both the PDF and the raw printer are pointed at the private server, so a print in these
        // tests does not go to the computer's own queues.
        AppScope::root().overrideInstance<PdfPrinter>(std::make_shared<CupsPdfPrinter>(s_cupsd->server()));
        AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(s_cupsd->server()));
        // A known tenant: an order of the service would get a QR and a transaction id.
        AuthPreferences::saveCodigoCliente(QStringLiteral("1012"));
        runTask(PixTxidCache::ensureLoaded());
        runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::a4));
    }

    struct Printed {
        QString text;
        QStringList codes;
    };

    // Prints on a fresh queue and reads the page back.
    Printed print(OfflinePurchaseCouponInput input) {
        // The listener comes first because the queue's device address needs its port.
        RawQueueListener device;
        // The counter is static because the tests share one server: every call gets a queue name
        // that has not been used before.
        static int queues = 0;
        const QString queue = QStringLiteral("offline_receipt_%1").arg(++queues);
        EXPECT_TRUE(s_cupsd->addRawQueue(queue, device.port())) << s_cupsd->reason().toStdString();
        runTask(CouponPreferences::setDefaultPrinterId(queue));
        EXPECT_TRUE(runTask(imprimirCupomOfflineCompra(std::move(input)), std::chrono::seconds(60)));
        const QByteArray bytes = device.waitForBytes(1000);
        // A raw queue passes the file on unconverted, so the bytes at the device must begin as a
        // PDF does.
        EXPECT_TRUE(bytes.startsWith("%PDF-")) << s_cupsd->errorLog().toStdString();
        const QString pdf = PdfTools::writeFile(m_dir.path(), queue + QStringLiteral(".pdf"), bytes);
        return Printed{PdfTools::text(pdf).value_or(QString()), PdfTools::qrTexts(pdf, m_dir.path(), 300).value_or(QStringList())};
    }

    static PrivateCupsd *s_cupsd;
    static QString s_skip;
    QTemporaryDir m_dir;
};

PrivateCupsd *OfflineReceiptA4Test::s_cupsd = nullptr;
QString OfflineReceiptA4Test::s_skip;

TEST_F(OfflineReceiptA4Test, TheProvisionalReceiptCarriesItsLabelAndNoOrderCode) {
    const Printed plain = print(receiptFirstOrder());
    EXPECT_TRUE(plain.text.contains(QStringLiteral("COMPROVANTE PROVISORIO"))) << plain.text.toStdString();
    EXPECT_TRUE(plain.text.contains(QStringLiteral("OFF-1")));
    // With no payee there is no QR code at all, although the tenant is known.
    EXPECT_TRUE(plain.codes.isEmpty()) << plain.codes.join(u'|').toStdString();

    OfflinePurchaseCouponInput withPix = receiptFirstOrder();
    withPix.payment = receiptPixPayee();
    const Printed paid = print(withPix);
    ASSERT_EQ(paid.codes.size(), 1) << paid.codes.join(u'|').toStdString();
    EXPECT_TRUE(looksLikePixEmvPayload(paid.codes.first()));
    // In the PIX standard "***" in the transaction id field means that no id is given.
    EXPECT_EQ(extractPixEmvTxid(paid.codes.first()), QStringLiteral("***"));
}

TEST_F(OfflineReceiptA4Test, ARestrictedReceiptPrintsNoValueAndOnlyTheRevealLink) {
    // The reveal password must be in the store before printing, since the restricted receipt
    // carries a reveal link.
    SecureStore::instance().write(OfflineRestrictedSettingsStore::kRevealPasswordKey, QStringLiteral("Patio-2026-x"));
    OfflinePurchaseCouponInput input = receiptFirstOrder();
    input.restricted = true;
    input.authCode = QStringLiteral("1");
    input.payment = receiptPixPayee();
    const Printed printed = print(input);
    EXPECT_TRUE(printed.text.contains(QStringLiteral("OFF-1")));
    EXPECT_TRUE(printed.text.contains(QStringLiteral("Pedido (provisorio): 1")));
    EXPECT_FALSE(printed.text.contains(QStringLiteral("R$"))) << printed.text.toStdString();
    // The payee has a PIX key, yet there is one code and it is the link: the restricted receipt
    // leaves the payment code out.
    ASSERT_EQ(printed.codes.size(), 1) << printed.codes.join(u'|').toStdString();
    EXPECT_TRUE(printed.codes.first().contains(QStringLiteral("/cupom-restrito.html#v1.")));
}

// The 80 mm roll: the ESC/POS stream reaches a network printer on loopback.
TEST(OfflineReceiptRollTest, TheStreamReachesTheLoopbackPrinterWithTheProvisionalTexts) {
    // The settings are overridden before the print so that this run uses the short settle time.
    auto settings = std::make_shared<EscPosNetworkSettings>();
    settings->settleMs = 50;
    AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
    AuthPreferences::saveCodigoCliente(QStringLiteral("1012"));
    runTask(PixTxidCache::ensureLoaded());
    LoopbackEscPosPrinter printer;
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosHostKey, QStringLiteral("127.0.0.1")));
    // The port is known only once the loopback printer exists, so the preferences are written
    // after it is created.
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosPortKey, QString::number(printer.port())));
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kPreferredPrinterKey, QStringLiteral("POS80")));
    runTask(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm80));

    OfflinePurchaseCouponInput input = receiptFirstOrder();
    input.payment = receiptPixPayee();
    EXPECT_TRUE(runTask(imprimirCupomOfflineCompra(input), std::chrono::seconds(60)));

    // The stream is complete once the printer has seen its connection close; reading earlier could
    // catch just a part of it.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    const QByteArray stream = printer.received();
    EXPECT_TRUE(stream.contains("COMPROVANTE PROVISORIO")) << stream.left(400).constData();
    EXPECT_TRUE(stream.contains("OFF-1"));
    EXPECT_FALSE(stream.contains("QV12P")) << "no order code or transaction id of the label";
    // The EMV code is made of a tag, a length and a value: tag 05, length 03, value "***", which
    // is an empty transaction id.
    EXPECT_TRUE(stream.contains("0503***")) << "the PIX code names no transaction";
}

}  // namespace
}  // namespace qv::test
