/*
 * Sends receipt bytes down both printing routes and checks what comes out at the far end: over TCP
 * to a loopback printer, and through a spooler that is recorded, scripted or a real CUPS queue.
 * The tests put their settings or their RawPrinter into the root AppScope before the send, because
 * the print functions take just bytes, a target name and, for the network, a port.
 * SpoolerRawJobTest goes one layer down and hands runSpoolerRawJob a set of callbacks, so the
 * order of calls can be checked without a spooler.
 */
#include "async_helpers.h"
#include "escpos_loopback_printer.h"
#include "loopback_address.h"
#include "private_cupsd.h"
#include "recording_raw_printer.h"

#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "services/printing/escpos_transport.h"
#include "services/printing/raw_printer.h"
#include "services/printing/spooler_raw_job.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A stream shaped like a receipt's: the printer reset and code page first,
// the feed and the cut last, filler in between.
QByteArray receiptLikeStream(qsizetype size) {
    // The fixed ends take 8 and 5 bytes, so a size of 2500 leaves 2487 for the filler. A size
    // below 13 still gives 13 bytes, as the loop then adds nothing.
    const QByteArray head = QByteArray::fromHex("1b401b4d001b7410");
    const QByteArray tail = QByteArray::fromHex("0a1d564201");
    QByteArray body;
    for (qsizetype i = 0; body.size() < size - head.size() - tail.size(); ++i) {
        // The filler repeats after 90 bytes, which does not divide 1024, so chunks that are lost,
        // doubled or swapped shift the pattern and break the comparison with the sent stream.
        body.append(static_cast<char>(0x20 + i % 90));
    }
    return head + body + tail;
}

class EscPosNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 150;
        // The callback holds this, so a send has to be over before the fixture goes.
        settings->onChunkFlushed = [this](qsizetype size) { chunks.append(size); };
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
    }

    QList<qsizetype> chunks;
};

}  // namespace

TEST_F(EscPosNetworkTest, StreamArrivesWholeInFlushedChunksOfAtMost1024Bytes) {
    LoopbackEscPosPrinter printer;
    const QByteArray stream = receiptLikeStream(2500);
    ASSERT_EQ(stream.size(), 2500);

    runTask(printEscPosBytesNetwork(u"127.0.0.1"_s, stream, printer.port()));

    EXPECT_EQ(chunks, (QList<qsizetype>{1024, 1024, 452}));
    // The sender can be done before the printer's side has read everything, so the bytes are
    // compared once that side has seen the connection close.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    EXPECT_EQ(printer.connections(), 1);
    EXPECT_TRUE(printer.received() == stream);
    EXPECT_TRUE(printer.received().startsWith(QByteArray::fromHex("1b401b4d001b7410")));
    EXPECT_TRUE(printer.received().endsWith(QByteArray::fromHex("0a1d564201")));
}

TEST_F(EscPosNetworkTest, RefusedConnectionFailsBeforeAnyByteWasSent) {
    const quint16 port = refusedLoopbackPort();
    try {
        runTask(printEscPosBytesNetwork(ownRefusingIp(), receiptLikeStream(100), port));
        FAIL() << "a refused connection must fail";
    } catch (const EscPosNetworkError &e) {
        // bytesSent tells the caller whether part of a receipt may already be on its way. Here no
        // connection came about, so it has to be false.
        EXPECT_FALSE(e.bytesSent());
        EXPECT_TRUE(e.message().contains(u"%1:%2"_s.arg(ownRefusingIp()).arg(port))) << e.message().toStdString();
    }
    EXPECT_TRUE(chunks.isEmpty());
}

TEST_F(EscPosNetworkTest, ResetAfterTheFirstChunkFailsWithBytesSent) {
    LoopbackEscPosPrinter printer;
    // The reset comes after one full chunk, with 1476 bytes still to go, so the failure falls in
    // the middle of the stream.
    printer.resetAfter = 1024;
    try {
        runTask(printEscPosBytesNetwork(u"127.0.0.1"_s, receiptLikeStream(2500), printer.port()));
        FAIL() << "a reset connection must fail";
    } catch (const EscPosNetworkError &e) {
        EXPECT_TRUE(e.bytesSent());
    }
    EXPECT_FALSE(chunks.isEmpty());
}

TEST(EscPosSpoolerTest, EmptyNameFailsWithoutAJob) {
    auto recorder = std::make_shared<RecordingRawPrinter>();
    AppScope::root().overrideInstance<RawPrinter>(recorder);
    // A null name and one of three blanks both count as no printer. The job count of one further
    // down proves that neither left a job behind.
    for (const QString &name : {QString(), u"   "_s}) {
        try {
            runTask(printEscPosBytesWindowsRaw(QByteArray("x"), name));
            FAIL() << "an empty printer name must fail";
        } catch (const UserFacingException &e) {
            EXPECT_EQ(e.message(), u"Selecione a impressora USB nas configuracoes."_s);
        }
    }
    runTask(printEscPosBytesWindowsRaw(QByteArray("abc"), u"  POS58 "_s));
    ASSERT_EQ(recorder->jobs.size(), 1);
    EXPECT_EQ(recorder->jobs.at(0).printer, u"POS58"_s);
    EXPECT_EQ(recorder->jobs.at(0).docName, u"Cupom"_s);
    EXPECT_EQ(recorder->jobs.at(0).bytes, QByteArray("abc"));
}

// The spooler job's order and clean-up over a scripted spooler.
namespace {

// Stands in for the system's spooler: the flags choose which call refuses, and calls keeps the
// order in which they came. The callbacks made by api() hold this, so the struct has to stay in
// place and outlive the job that uses them.
struct ScriptedSpooler {
    bool open = true;
    bool startDoc = true;
    bool startPage = true;
    bool write = true;
    // Left empty, a write reports the full size as written. A value lets the write succeed and
    // still report too few bytes.
    std::optional<std::uint32_t> writtenOverride;
    int endPageFailures = 0;  // the first N EndPagePrinter calls fail
    QStringList calls;

    SpoolerRawApi api() {
        SpoolerRawApi a;
        // The handle is filled in even when open is false, so the job has to go by the returned
        // value and must not close a printer it never opened.
        a.openPrinter = [this](const QString &name, SpoolerRawApi::Handle *h) {
            calls << u"open:"_s + name;
            *h = 42;
            return open;
        };
        a.startDoc = [this](SpoolerRawApi::Handle, const QString &doc, const QString &type) {
            calls << u"startDoc:"_s + doc + u":"_s + type;
            return startDoc;
        };
        a.startPage = [this](SpoolerRawApi::Handle) {
            calls << u"startPage"_s;
            return startPage;
        };
        a.write = [this](SpoolerRawApi::Handle, const QByteArray &bytes, std::uint32_t *written) {
            calls << u"write:%1"_s.arg(bytes.size());
            *written = writtenOverride.value_or(static_cast<std::uint32_t>(bytes.size()));
            return write;
        };
        a.endPage = [this](SpoolerRawApi::Handle) {
            calls << u"endPage"_s;
            // The count drops with each call: starting at 1, the first call compares 1 <= 0 and
            // fails, the second compares 0 <= 0 and succeeds.
            return endPageFailures-- <= 0;
        };
        a.endDoc = [this](SpoolerRawApi::Handle) {
            calls << u"endDoc"_s;
            return true;
        };
        a.closePrinter = [this](SpoolerRawApi::Handle) {
            calls << u"close"_s;
            return true;
        };
        return a;
    }
};

}  // namespace

TEST(SpoolerRawJobTest, OrderAndCleanUpInEveryOutcome) {
    struct Case {
        const char *label;
        std::function<void(ScriptedSpooler &)> script;
        QByteArray bytes;
        QStringList calls;
        QString error;
    };
    const QString q = u"\"POS58\""_s;
    // Stages that were opened are closed again in reverse: a refused page still gets endDoc and
    // close, a refused document just close, a refused open nothing. An empty stream goes through
    // the whole sequence with a write of 0 bytes. A write that reports 100 of 120 bytes is an
    // error although the call itself succeeded. When the first endPage fails, it is tried once
    // more after endDoc, and the job still counts as printed.
    const QList<Case> cases{
        {"empty stream", [](ScriptedSpooler &) {}, QByteArray(),
         {u"open:POS58"_s, u"startDoc:Cupom:RAW"_s, u"startPage"_s, u"write:0"_s, u"endPage"_s, u"endDoc"_s,
          u"close"_s},
         QString()},
        {"open refused", [](ScriptedSpooler &s) { s.open = false; }, QByteArray("ab"), {u"open:POS58"_s},
         u"Nao foi possivel abrir a impressora USB "_s + q + u". Verifique se esta ligada."_s},
        {"document refused", [](ScriptedSpooler &s) { s.startDoc = false; }, QByteArray("ab"),
         {u"open:POS58"_s, u"startDoc:Cupom:RAW"_s, u"close"_s},
         u"Nao foi possivel iniciar a impressao na impressora USB "_s + q + u"."_s},
        {"page refused", [](ScriptedSpooler &s) { s.startPage = false; }, QByteArray("ab"),
         {u"open:POS58"_s, u"startDoc:Cupom:RAW"_s, u"startPage"_s, u"endDoc"_s, u"close"_s},
         u"Nao foi possivel iniciar a pagina na impressora USB "_s + q + u"."_s},
        {"write refused", [](ScriptedSpooler &s) { s.write = false; }, QByteArray("ab"),
         {u"open:POS58"_s, u"startDoc:Cupom:RAW"_s, u"startPage"_s, u"write:2"_s, u"endPage"_s, u"endDoc"_s,
          u"close"_s},
         u"Nao foi possivel enviar o cupom para a impressora USB "_s + q + u"."_s},
        {"partial write", [](ScriptedSpooler &s) { s.writtenOverride = 100; }, QByteArray(120, 'x'),
         {u"open:POS58"_s, u"startDoc:Cupom:RAW"_s, u"startPage"_s, u"write:120"_s, u"endPage"_s, u"endDoc"_s,
          u"close"_s},
         u"Envio incompleto para a impressora USB "_s + q + u". Tente de novo."_s},
        {"end of page refused once", [](ScriptedSpooler &s) { s.endPageFailures = 1; }, QByteArray("ab"),
         {u"open:POS58"_s, u"startDoc:Cupom:RAW"_s, u"startPage"_s, u"write:2"_s, u"endPage"_s, u"endDoc"_s,
          u"endPage"_s, u"close"_s},
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedSpooler spooler;
        c.script(spooler);
        QString error;
        try {
            runSpoolerRawJob(spooler.api(), u"  POS58  "_s, u"Cupom"_s, c.bytes);
        } catch (const UserFacingException &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(spooler.calls, c.calls);
    }
}

// The Linux layer against a raw queue of a private CUPS server.
TEST(CupsRawPrinterTest, RawQueueDeliversTheBytesUnchanged) {
    PrivateCupsd cupsd;
    if (!cupsd.start()) {
        GTEST_SKIP() << cupsd.reason().toStdString();
    }
    RawQueueListener device;
    ASSERT_TRUE(cupsd.addRawQueue(u"termica"_s, device.port())) << cupsd.reason().toStdString();
    AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(cupsd.server()));

    const QList<PrinterInfo> listed = runTask(RawPrinter::instance().printers());
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const PrinterInfo &p) { return p.name == u"termica"_s; }));

    QByteArray stream = receiptLikeStream(2500);
    // Both bytes lie in the filler. Code that took the stream for a C string would stop after 100
    // bytes, and 0xff does not occur in UTF-8, so a pass through text would change it.
    stream[100] = '\0';  // raw bytes, not text
    stream[101] = static_cast<char>(0xff);
    try {
        runTask(printEscPosBytesWindowsRaw(stream, u" termica "_s));
    } catch (const UserFacingException &e) {
        FAIL() << e.message().toStdString() << cupsd.errorLog().toStdString();
    }
    // The print call hands the job to cupsd, which passes it on to the device by itself, so the
    // bytes are waited for.
    const QByteArray arrived = device.waitForBytes(stream.size());
    EXPECT_EQ(arrived.size(), stream.size()) << cupsd.errorLog().toStdString();
    EXPECT_TRUE(arrived == stream);

    try {
        runTask(printEscPosBytesWindowsRaw(stream, u"nao-existe"_s));
        FAIL() << "an unknown queue must fail";
    } catch (const UserFacingException &e) {
        EXPECT_TRUE(e.message().startsWith(u"Nao foi possivel enviar o cupom para a impressora USB \"nao-existe\"."_s))
            << e.message().toStdString();
    }
}
