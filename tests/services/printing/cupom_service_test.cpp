/*
 * Follows a receipt request through CupomService: resolving it into a receipt and a format,
 * choosing between the network printer, a local raw queue and a PDF, and handing it over for
 * sharing. The fixture puts recording fakes in the application scope and captures the debug
 * output, whose mode lines tell which routes were tried and in what order. Loopback listeners play
 * the network printer and can cut the connection midway. The tests at the end leave the stream
 * builder in place and inspect the receipt that comes out at the listener.
 */
#include "async_helpers.h"
#include "escpos_loopback_printer.h"
#include "loopback_address.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "test_environment.h"

#include "core/errors/user_facing_exception.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "services/printing/coupon_share.h"
#include "services/printing/cupom_service.h"
#include "services/printing/escpos_transport.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_escpos_io.h"
#include "utils/preferences/local_app_config_store.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// 8 + 2500 + 5 = 2513 bytes, well beyond the 1024 after which the reset test cuts the connection,
// so that cut falls inside the stream.
const QByteArray kStream = QByteArray::fromHex("1b401b4d001b7410") + QByteArray(2500, 'x') +
                           QByteArray::fromHex("0a1d564201");

// A fixed stream in place of the receipt renderer; keeps what it was asked.
class FixedStreamBuilder final : public EscPosCouponStreamBuilder {
public:
    // Grows by one for each build, so its size also tells how many times a stream was made.
    QList<CouponFormat> formats;
    QList<CouponData> receipts;
    QCoro::Task<QByteArray> build(CouponData data, CouponFormat format) override {
        formats.append(format);
        receipts.append(data);
        co_return QByteArray(kStream);
    }
};

// Keeps the arguments of each share in order and opens nothing; the widget is ignored, so a test
// may pass null.
class RecordingShare final : public CouponWhatsAppShare {
public:
    struct Call {
        CouponData data;
        QStringList attachments;
        std::optional<QString> forcedChoice;
    };
    QList<Call> calls;
    QCoro::Task<> share(QWidget *, CouponData data, QStringList attachments,
                        std::optional<QString> forcedChoice) override {
        calls.append({std::move(data), std::move(attachments), std::move(forcedChoice)});
        co_return;
    }
};

class CupomServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        installFakes();
        // The sink captures this fixture, so TearDown has to remove it by its number before the
        // fixture is destroyed.
        m_sink = addDebugPrintSink([this](const QString &line) { printed.append(line); });
    }
    void TearDown() override { removeDebugPrintSink(m_sink); }

    // Also called by the table test after a restart of the application state. Each call points raw
    // and builder at new fakes, so pointers copied earlier no longer refer to the ones in use.
    void installFakes() {
        raw = &putInScope<RawPrinter, RecordingRawPrinter>();
        // The first queue has an id that differs from its shown name, which lets a test tell a
        // match by id from a match by name.
        raw->available = {{u"POS58"_s, u"Termica do caixa"_s, false}, {u"Escritorio"_s, u"Escritorio"_s, true}};
        builder = &putInScope<EscPosCouponStreamBuilder, FixedStreamBuilder>();
        auto settings = std::make_shared<EscPosNetworkSettings>();
        // Set before a print starts: how long a connection attempt may last, and a short settle
        // time that keeps the tests quick.
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 100;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
    }

    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    // A ready mm80 sale with one blank line item. Tests reset or replace single fields to reach
    // another route; the explicit format keeps the saved default out of play.
    static CupomRequest thermalSale() {
        CupomRequest request;
        CouponData data;
        data.operation = u"venda"_s;
        data.orderNumber = u"123"_s;
        data.lines.append(CouponLine{});
        request.data = data;
        request.format = CouponFormat::mm80;
        request.documentType = CupomDocumentoTipo::venda;
        return request;
    }

    // The dispatcher's mode lines, in order.
    QStringList modes() const {
        QStringList out;
        for (const QString &line : printed) {
            const qsizetype at = line.indexOf(u"mode="_s);
            if (line.startsWith(u"CupomService.imprimir:"_s) && at >= 0) {
                // Skips the five characters of "mode=" and keeps the text up to the next blank:
                // "mode=PDF x" gives "PDF".
                out.append(line.mid(at + 5).section(u' ', 0, 0));
            }
        }
        return out;
    }

    // Returns the message shown to the user, or an empty string when nothing of that kind was
    // thrown. Other exceptions pass through and fail the test. The answer of imprimir is dropped,
    // so an empty string alone does not prove that something was printed; the callers look at the
    // jobs as well.
    QString failureOf(CupomRequest request) {
        try {
            runTask(CupomService().imprimir(std::move(request)));
        } catch (const UserFacingException &e) {
            return e.message();
        }
        return QString();
    }

    RecordingRawPrinter *raw = nullptr;
    FixedStreamBuilder *builder = nullptr;
    QStringList printed;

private:
    int m_sink = 0;
};

}  // namespace

TEST_F(CupomServiceTest, RefusedHostWithASavedPrinterGoesToTheLocalPrinter) {
    // A refused connection means that no byte left, so printing again on the local queue cannot
    // give a second copy.
    save(CouponPreferences::kEscPosHostKey, ownRefusingIp());
    save(CouponPreferences::kEscPosPortKey, QString::number(refusedLoopbackPort()));
    save(CouponPreferences::kPreferredPrinterKey, u"POS58"_s);

    EXPECT_EQ(failureOf(thermalSale()), QString());

    EXPECT_EQ(modes(), (QStringList{u"ESC_POS_NET"_s, u"ESC_POS_USB_RETRY"_s}));
    EXPECT_TRUE(printed.filter(u"rede falhou ("_s).size() == 1) << printed.join(u'\n').toStdString();
    ASSERT_EQ(raw->jobs.size(), 1);
    EXPECT_EQ(raw->jobs.at(0).printer, u"POS58"_s);
    EXPECT_EQ(raw->jobs.at(0).docName, u"Cupom"_s);
    EXPECT_TRUE(raw->jobs.at(0).bytes == kStream);
    // Two entries, because the stream is built once for the network attempt and again for the
    // local one, both in the requested format.
    EXPECT_EQ(builder->formats, (QList<CouponFormat>{CouponFormat::mm80, CouponFormat::mm80}));
}

TEST_F(CupomServiceTest, ResetAfterBytesWentOutIsReportedNotPrintedAgain) {
    LoopbackEscPosPrinter printer;
    // The listener drops the connection after 1024 of the 2513 bytes, when part of the receipt may
    // already be on paper.
    printer.resetAfter = 1024;
    save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
    save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
    save(CouponPreferences::kPreferredPrinterKey, u"POS58"_s);

    const QString failure = failureOf(thermalSale());

    EXPECT_TRUE(failure.contains(u"caiu durante o envio"_s)) << failure.toStdString();
    // POS58 is saved and could take the job, but a second route would risk printing the receipt
    // twice.
    EXPECT_EQ(modes(), (QStringList{u"ESC_POS_NET"_s}));
    EXPECT_TRUE(raw->jobs.isEmpty());
}

TEST_F(CupomServiceTest, NetworkPrinterReceivesTheStream) {
    LoopbackEscPosPrinter printer;
    // Stored with blanks around it; the log line checked below shows the trimmed address.
    save(CouponPreferences::kEscPosHostKey, u" 127.0.0.1 "_s);
    save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
    save(CouponPreferences::kPreferredPrinterKey, u"POS58"_s);

    EXPECT_EQ(failureOf(thermalSale()), QString());

    // The bytes are compared once the connection has closed, when no more can follow.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    EXPECT_TRUE(printer.received() == kStream);
    EXPECT_EQ(modes(), (QStringList{u"ESC_POS_NET"_s}));
    EXPECT_TRUE(printed.contains(u"ESC_POS: host=127.0.0.1 port=%1 format=mm80 items=1 bytes=%2"_s.arg(printer.port())
                                     .arg(kStream.size())))
        << printed.join(u'\n').toStdString();
    EXPECT_TRUE(raw->jobs.isEmpty());
}

TEST_F(CupomServiceTest, WhereARollReceiptGoesWithoutANetworkAttempt) {
    // One saved printer id and the outcome expected from it; an empty failure means that exactly
    // one job must reach POS58.
    struct Case {
        const char *label;
        QString savedPrinter;  // empty: none saved
        QStringList modes;
        QString failure;
    };
    const QList<Case> cases{
        // The saved id is the local printer's own name: straight to it.
        {"plain printer name", u"POS58"_s, {u"ESC_POS_USB_FALLBACK"_s}, QString()},
        // Found by the name shown; its id has a blank, so no network target.
        {"printer shown name", u"Termica do caixa"_s, {u"ESC_POS_USB"_s}, QString()},
        {"nothing saved", QString(), {}, CupomService::noThermalPrinterMessage()},
        {"saved printer not installed, not an address", u"Impressora antiga"_s, {},
         CupomService::noThermalPrinterMessage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        restartApplicationState();
        // Fresh recorders give this row an empty job list, so a job from the row before cannot be
        // counted here.
        installFakes();
        // The captured lines belong to the fixture and outlive the restart, so they are emptied by
        // hand.
        printed.clear();
        if (c.savedPrinter.isEmpty()) {
            // The key is removed rather than written empty, so this row has no saved id at all.
            runTask(LocalAppConfigStore::deleteKey(CouponPreferences::kPreferredPrinterKey));
        } else {
            save(CouponPreferences::kPreferredPrinterKey, c.savedPrinter);
        }
        EXPECT_EQ(failureOf(thermalSale()), c.failure);
        EXPECT_EQ(modes(), c.modes);
        EXPECT_EQ(raw->jobs.size(), c.failure.isEmpty() ? 1 : 0);
        if (!raw->jobs.isEmpty()) {
            // Holds for the shown name too: "Termica do caixa" is turned into the queue's id
            // before the job is sent.
            EXPECT_EQ(raw->jobs.at(0).printer, u"POS58"_s);
        }
    }
    EXPECT_EQ(CupomService::noThermalPrinterMessage(),
              u"Configure a impressora termica (IP/porta) ou escolha a impressora USB nas configuracoes."_s);
}

// The same refusal as in the first test but with no printer saved, so there is nowhere to retry
// and the network error itself reaches the caller.
TEST_F(CupomServiceTest, ConfiguredHostWithoutAPrinterPassesTheNetworkFailureOn) {
    save(CouponPreferences::kEscPosHostKey, ownRefusingIp());
    save(CouponPreferences::kEscPosPortKey, QString::number(refusedLoopbackPort()));

    const QString failure = failureOf(thermalSale());

    // Compared up to the colon after the address; the detail behind it is left open.
    EXPECT_TRUE(failure.startsWith(u"Não foi possível conectar à impressora térmica em "_s + ownRefusingIp() + u':'))
        << failure.toStdString();
    EXPECT_EQ(modes(), (QStringList{u"ESC_POS_NET"_s}));
    EXPECT_TRUE(raw->jobs.isEmpty());
}

TEST_F(CupomServiceTest, LocalPrinterHostRule) {
    const QList<std::tuple<QString, QString, bool>> cases{
        {u"POS58"_s, u" pos58 "_s, true},   {u"POS58"_s, u"POS80"_s, false},
        {u"192.168.0.5"_s, u"192.168.0.5"_s, false}, {u"printer.local"_s, u"printer.local"_s, false},
        {u""_s, u"POS58"_s, false},         {u"POS58"_s, u"  "_s, false},
        {u"1234"_s, u"1234"_s, true},
    };
    for (const auto &[host, name, expected] : cases) {
        EXPECT_EQ(CupomService::isLocalPrinterHost(host, name), expected) << host.toStdString() << " / "
                                                                          << name.toStdString();
    }
    EXPECT_EQ(CupomService::resolvePrinterName(PrinterInfo{u" POS58 "_s, u"x"_s, false}), u"POS58"_s);
    // A blank id gives no name even though the shown name "x" is there; it is not used as a
    // substitute.
    EXPECT_EQ(CupomService::resolvePrinterName(PrinterInfo{u"  "_s, u"x"_s, false}), std::nullopt);
    EXPECT_EQ(CupomService::resolvePrinterName(std::nullopt), std::nullopt);
}

TEST_F(CupomServiceTest, PrinterIdReadAsANetworkTarget) {
    const QList<std::pair<QString, std::optional<EscPosTarget>>> cases{
        {u"tcp://192.168.0.50:9101"_s, EscPosTarget{u"192.168.0.50"_s, 9101}},
        {u"tcp://192.168.0.50"_s, EscPosTarget{u"192.168.0.50"_s, 9100}},
        {u" 192.168.0.50:9100 "_s, EscPosTarget{u"192.168.0.50"_s, 9100}},
        {u"192.168.0.50:70000"_s, std::nullopt},
        {u"192.168.0.50:abc"_s, std::nullopt},
        {u"printer.local:9100"_s, EscPosTarget{u"printer.local"_s, 9100}},
        {u"localhost"_s, EscPosTarget{u"localhost"_s, 9100}},
        {u"999.1.1.1"_s, EscPosTarget{u"999.1.1.1"_s, 9100}},
        {u"POS80"_s, EscPosTarget{u"POS80"_s, 9100}},
        {u"Termica do caixa"_s, std::nullopt},
        {u"   "_s, std::nullopt},
    };
    for (const auto &[id, expected] : cases) {
        EXPECT_EQ(CouponPreferences::parseEscPosTargetFromPrinterId(id), expected) << id.toStdString();
    }
    // A stored host wins over the printer id; a bad port is 9100.
    save(CouponPreferences::kPreferredPrinterKey, u"tcp://10.0.0.9:9200"_s);
    save(CouponPreferences::kEscPosHostKey, u" 10.0.0.7 "_s);
    // One above the highest port. The result is 9100 and not 9200, so the port in the printer id
    // is not borrowed for the stored host.
    save(CouponPreferences::kEscPosPortKey, u"65536"_s);
    EXPECT_EQ(runTask(CouponPreferences::resolveEscPosTarget()), (EscPosTarget{u"10.0.0.7"_s, 9100}));
}

TEST_F(CupomServiceTest, ResolvesTheModelFromTheHeaderOrTheGivenReceipt) {
    save(CouponPreferences::kPreferredFormatKey, u"mm58"_s);

    CupomRequest fromHeader;
    fromHeader.orderNumber = u"77"_s;
    // The header names no operation, so the document type supplies "venda" here, and "pedido"
    // results once the type is reset below.
    fromHeader.header = QJsonObject{{u"numero"_s, u"77"_s}};
    fromHeader.documentType = CupomDocumentoTipo::venda;
    const CupomResolved sale = runTask(CupomService().preparar(fromHeader));
    EXPECT_EQ(sale.format, CouponFormat::mm58);
    EXPECT_EQ(sale.data.operation, u"venda"_s);
    EXPECT_EQ(sale.data.orderNumber, u"77"_s);

    fromHeader.documentType.reset();
    EXPECT_EQ(runTask(CupomService().preparar(fromHeader)).data.operation, u"pedido"_s);

    // A ready receipt wins over the header; only its footer is refreshed.
    CupomRequest ready = fromHeader;
    // The request still carries the header with number 77; getting 5 back proves that the receipt
    // was not rebuilt from it.
    ready.data = CouponData{};
    ready.data->operation = u"compra"_s;
    ready.data->orderNumber = u"5"_s;
    ready.format = CouponFormat::a4;
    const CupomResolved purchase = runTask(CupomService().preparar(ready));
    // The request's own format beats the saved mm58.
    EXPECT_EQ(purchase.format, CouponFormat::a4);
    EXPECT_EQ(purchase.data.orderNumber, u"5"_s);
    // The footer was left empty above and is filled from the receipt's own operation, a purchase.
    EXPECT_EQ(purchase.data.footerMessage, buildCouponFooterMessage(u"compra"_s));
}

TEST_F(CupomServiceTest, A4PrintsAPdfOnTheSavedPrinter) {
    auto &pdf = putInScope<PdfPrinter, RecordingPdfPrinter>();
    // With a printer id saved, the PDF goes to that printer without the user being asked.
    save(CouponPreferences::kPreferredPrinterKey, u"Escritorio"_s);
    CupomRequest request = thermalSale();
    request.format.reset();  // the saved default, a4 when none

    EXPECT_EQ(failureOf(request), QString());

    EXPECT_EQ(modes(), (QStringList{u"PDF"_s}));
    ASSERT_EQ(pdf.jobs.size(), 1);
    EXPECT_EQ(pdf.jobs.at(0).printer, u"Escritorio"_s);
    // Checks the PDF signature alone; the content of the pages is not compared here.
    EXPECT_TRUE(pdf.jobs.at(0).pdf.startsWith("%PDF"));
    EXPECT_TRUE(raw->jobs.isEmpty());
}

TEST_F(CupomServiceTest, ACancelledPrinterPickerIsReportedToTheCaller) {
    auto &pdf = putInScope<PdfPrinter, RecordingPdfPrinter>();
    auto &picker = putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
    pdf.available = {{u"Escritorio"_s, u"Escritorio"_s, true}};
    CupomRequest request = thermalSale();
    request.format = CouponFormat::a4;

    // No saved printer: the user is asked, and closes the picker.
    EXPECT_FALSE(runTask(CupomService().imprimir(request)));
    EXPECT_EQ(picker.shown.size(), 1);
    EXPECT_TRUE(pdf.jobs.isEmpty());

    // From here the picker gives a printer, and the unchanged request now prints and answers true.
    picker.answer = u"Escritorio"_s;
    EXPECT_TRUE(runTask(CupomService().imprimir(request)));
    EXPECT_EQ(pdf.jobs.size(), 1);
}

TEST_F(CupomServiceTest, SharingHandsTheResolvedReceiptAndTheForcedChoice) {
    auto &share = putInScope<CouponWhatsAppShare, RecordingShare>();
    // The null widget is accepted because the recorder ignores it.
    runTask(CupomService().compartilharWhatsApp(nullptr, thermalSale(), {u"/tmp/a.jpg"_s}, u"pdf"_s));
    ASSERT_EQ(share.calls.size(), 1);
    EXPECT_EQ(share.calls.at(0).data.orderNumber, u"123"_s);
    EXPECT_EQ(share.calls.at(0).attachments, QStringList{u"/tmp/a.jpg"_s});
    EXPECT_EQ(share.calls.at(0).forcedChoice, u"pdf"_s);
}

TEST_F(CupomServiceTest, PurchaseReceiptsGetTheTermSettings) {
    save(CouponPreferences::kPrintTermoResponsabilidadeKey, u"true"_s);
    // Saved with outer blanks, which the resolved receipt must no longer have.
    save(CouponPreferences::kTermoResponsabilidadeTextoKey, u"  Declaro a origem licita.  "_s);
    CupomRequest purchase = thermalSale();
    // The operation decides: the same request left as a sale, at the end of this test, does not
    // get the term.
    purchase.data->operation = u"compra"_s;
    const CupomResolved resolved = runTask(CupomService().preparar(purchase));
    EXPECT_TRUE(resolved.data.printTermoResponsabilidade);
    EXPECT_EQ(resolved.data.termoResponsabilidadeTexto, u"Declaro a origem licita."_s);

    // A sale keeps its receipt as it came.
    EXPECT_FALSE(runTask(CupomService().preparar(thermalSale())).data.printTermoResponsabilidade);
}

// The whole path with the real receipt stream: what the network printer gets
// is a complete ESC/POS receipt.
TEST(CupomServiceStreamTest, NetworkPrinterGetsACompleteReceiptStream) {
    // This program has no GUI application, and the logo's header image is
    // drawn with a font: the stream is read here without the packaged logo
    // (the receipt tests of the utilities draw it).
    CompanyPreferences::setLogoAssetLoaderForTests([](const QString &) { return std::optional<QByteArray>(); });
    setEscPosLogoAssetLoader([](const QString &) { return std::optional<QByteArray>(); });
    // The loaders are set through static calls and would stay in force for later tests. The
    // destructor clears them on every way out, including the early return of a failed ASSERT.
    struct RestoreLoaders {
        ~RestoreLoaders() {
            CompanyPreferences::setLogoAssetLoaderForTests({});
            setEscPosLogoAssetLoader({});
        }
    } restore;
    // Should the network attempt fail, a local retry would end in this recorder and not on an
    // installed printer.
    putInScope<RawPrinter, RecordingRawPrinter>();
    auto settings = std::make_shared<EscPosNetworkSettings>();
    settings->settleMs = 50;
    AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
    LoopbackEscPosPrinter printer;
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s));
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosPortKey, QString::number(printer.port())));

    // No ready receipt is given, so it has to be made from the header and the item below.
    CupomRequest request;
    request.orderNumber = u"9001"_s;
    request.header = QJsonObject{{u"type"_s, u"venda"_s}, {u"orderNumber"_s, u"9001"_s}, {u"total"_s, 12.5}};
    request.items = QList<QJsonObject>{QJsonObject{{u"material"_s, u"Cobre"_s}, {u"quantity"_s, 2.5},
                                                   {u"unitPrice"_s, 5}, {u"total"_s, 12.5}}};
    request.format = CouponFormat::mm58;
    runTask(CupomService().imprimir(request));

    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    const QByteArray stream = printer.received();
    // Start and end are the same bytes that frame the fixed stream above; together with the order
    // number they show that the receipt arrived whole and was not cut short.
    EXPECT_TRUE(stream.startsWith(QByteArray::fromHex("1b401b4d001b7410"))) << stream.left(16).toHex().constData();
    EXPECT_TRUE(stream.endsWith(QByteArray::fromHex("0a1d564201"))) << stream.right(16).toHex().constData();
    EXPECT_TRUE(stream.contains("9001"));
}

// A purchase on 58 mm paper reaches the network printer with the supplier's
// whole name and the date with its time (the order lines wrap at the paper's
// width).
TEST(CupomServiceStreamTest, A58mmPurchaseKeepsTheSuppliersWholeNameAndTheTime) {
    putInScope<RawPrinter, RecordingRawPrinter>();
    auto settings = std::make_shared<EscPosNetworkSettings>();
    settings->settleMs = 50;
    AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
    LoopbackEscPosPrinter printer(ownLoopbackAddress());
    // Port 0 would mean that the listener could not bind, and the rest would then test nothing.
    ASSERT_NE(printer.port(), 0);
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosHostKey, printer.address().toString()));
    runTask(LocalAppConfigStore::writeString(CouponPreferences::kEscPosPortKey, QString::number(printer.port())));

    CouponData data;
    data.companyName = u"Sucata Sul"_s;
    // Without a logo there is no image to draw, so this test needs no replacement loaders.
    data.companyStyle.showLogo = false;
    data.operation = u"compra"_s;
    data.orderNumber = u"4512"_s;
    data.timestamp = QDateTime(QDate(2026, 12, 30), QTime(14, 5));
    // "Fornecedor: " takes 12 characters and "Fundicao Paulista de" 20, which fills the 32 columns
    // exactly; "Metais Ltda" has to move to the next line.
    data.counterpartyValue = u"Fundicao Paulista de Metais Ltda"_s;
    data.lines = {CouponLine{u"Cobre"_s, u"2,50 KG"_s, u"R$ 5,00"_s, u"R$ 12,50"_s, {}, {}}};
    data.itemCount = 1;
    data.total = 12.5;
    CupomRequest request;
    request.data = data;
    request.format = CouponFormat::mm58;
    ASSERT_TRUE(runTask(CupomService().imprimir(request)));

    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    // Turns the received bytes back into the text lines that 32-column paper would show.
    const QStringList lines = paperTextLines(printer.received(), 32);
    const qsizetype supplier = lines.indexOf(u"Fornecedor: Fundicao Paulista de"_s);
    // indexOf gives -1 when the line is not found, so the test must stop here before the lines
    // after it are read by index.
    ASSERT_GE(supplier, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[supplier + 1], u"Metais Ltda"_s);
    // Directly after the wrapped name, which shows that the name took two lines and that the time
    // was kept beside the date.
    EXPECT_EQ(lines[supplier + 2], u"Data/Hora: 30/12/2026 14:05"_s);
}
