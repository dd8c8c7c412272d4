/*
 * Checks how weighing tickets and load coupons become raw print jobs: which queue they go to,
 * under which job name, and what the caller learns when nothing was sent. The fixture tests store
 * a printer id and a format in the preferences, run a print task to its end and read back the jobs
 * kept by a recording printer in the application scope. A fixed clock makes the printed times
 * predictable. The last test uses the CUPS printer instead and compares the bytes that reach a
 * queue's device with those of the ticket builder.
 */
#include "async_helpers.h"
#include "private_cupsd.h"
#include "recording_raw_printer.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "services/printing/balanceiro_ticket_print.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// One day before the fixture's clock, so a ticket showing 08/03/2026 can only have taken its time
// from the clock.
const QDateTime kTicketPrintHora(QDate(2026, 3, 7), QTime(9, 5, 4));

class BalanceiroTicketPrintTest : public ::testing::Test {
protected:
    void SetUp() override { printer = &putInScope<RawPrinter, RecordingRawPrinter>(); }

    // The print calls take neither printer nor format, so both must be stored before a ticket is
    // printed.
    void configure(std::optional<QString> id, CouponFormat format = CouponFormat::mm58) {
        runTask(BalanceiroPrinterPreferences::setPrinterId(std::move(id)));
        runTask(BalanceiroPrinterPreferences::setFormat(format));
    }

    // Must stay declared above scopedClock, which keeps its address: members are destroyed in
    // reverse order, so the clock outlives its user.
    FakeClock clock{QDateTime(QDate(2026, 3, 8), QTime(14, 0, 0))};
    ScopedClock scopedClock{&clock};
    RecordingRawPrinter *printer = nullptr;
};

}  // namespace

TEST_F(BalanceiroTicketPrintTest, WithoutAPrinterNothingIsSentAndEveryEntryAnswersFalse) {
    EXPECT_FALSE(runTask(imprimirItemBalanceiroTicket(false, kTicketPrintHora, u"Cobre"_s, 1, 10)));
    EXPECT_FALSE(runTask(imprimirResumoFinalizacaoBalanceiroTicket(u"Ana"_s, u"X1"_s)));
    // The list has an entry, so the false answer comes from the unset printer and not from an
    // empty list.
    EXPECT_FALSE(runTask(imprimirListaPesagensBalanceiroTicket(u"Ana"_s, u"X1"_s, std::nullopt, std::nullopt,
                                                               {{1, u"Cobre"_s, 10, std::nullopt}})));
    EXPECT_FALSE(runTask(imprimirCupomCargaBalanceiroTicket(u"Saída"_s, u"GC-1"_s, kTicketPrintHora, {}, {}, {}, {}, 0, {})));
    EXPECT_TRUE(printer->jobs.isEmpty());
}

TEST_F(BalanceiroTicketPrintTest, EachTicketIsOneJobWithItsNameAndTheStoredFormat) {
    configure(u"termica"_s, CouponFormat::mm80);
    // The stored id names the second queue while the first carries the true flag, so a job on
    // "termica" shows that the stored id decides.
    printer->available = {{u"outra"_s, u"Outra"_s, true}, {u"termica"_s, u"Termica USB"_s, false}};

    EXPECT_TRUE(runTask(imprimirItemBalanceiroTicket(true, kTicketPrintHora, u"Cobre"_s, 3, 10)));
    EXPECT_TRUE(runTask(imprimirListaPesagensBalanceiroTicket(u"Ana"_s, u"x1"_s, std::nullopt, std::nullopt,
                                                              {{1, u"Cobre"_s, 10, std::nullopt}})));
    EXPECT_TRUE(runTask(imprimirResumoFinalizacaoBalanceiroTicket(u"Ana"_s, u"x1"_s)));
    EXPECT_TRUE(runTask(imprimirCupomCargaBalanceiroTicket(u"Saída"_s, u" gc-7 "_s, kTicketPrintHora, {}, {}, {}, {}, 0, {})));

    ASSERT_EQ(printer->jobs.size(), 4);
    const QStringList names = {printer->jobs[0].docName, printer->jobs[1].docName, printer->jobs[2].docName,
                               printer->jobs[3].docName};
    // The load coupon's code goes into the job name as given: "Cupom carga " followed by " gc-7 "
    // makes the double blank and the trailing one.
    EXPECT_EQ(names, (QStringList{u"Balanceiro item"_s, u"Balanceiro lista"_s, u"Balanceiro resumo"_s,
                                  u"Cupom carga  gc-7 "_s}));
    for (const auto &job : printer->jobs) {
        EXPECT_EQ(job.printer, u"termica"_s);
    }
    // The expected bytes come from the same builder, so this proves that time, values and stored
    // format are passed on, not that the layout is right.
    EXPECT_EQ(printer->jobs[0].bytes,
              buildBalanceiroItemEscPosBytes(true, kTicketPrintHora, u"Cobre"_s, 3, 10, CouponFormat::mm80));
    // The summary and the list print the time of printing (the clock's).
    EXPECT_TRUE(printer->jobs[2].bytes.contains("08/03/2026 14:00:00"));
    EXPECT_TRUE(printer->jobs[1].bytes.contains("08/03/2026 14:00:00"));
    // The mm80 rule is 48 dashes; mm58 paper, as in the CUPS test, has 32, so a run of 48 cannot
    // come from the narrow format.
    EXPECT_TRUE(printer->jobs[2].bytes.contains(QByteArray(48, '-')));
}

TEST_F(BalanceiroTicketPrintTest, AnEmptyListSendsNothingEvenWithAPrinter) {
    configure(u"termica"_s);
    EXPECT_FALSE(runTask(imprimirListaPesagensBalanceiroTicket(u"Ana"_s, u"X1"_s, kTicketPrintHora, kTicketPrintHora, {})));
    EXPECT_TRUE(printer->jobs.isEmpty());
}

TEST_F(BalanceiroTicketPrintTest, PrinterNameResolution) {
    printer->available = {{u"  Fila Termica  "_s, u"Termica"_s, false}, {u"POS58"_s, u"POS-58"_s, true}};
    // The id matches with its blanks, yet the name handed back is trimmed.
    EXPECT_EQ(runTask(resolveBalanceiroPrinterName(u"  Fila Termica  "_s)), u"Fila Termica"_s);
    EXPECT_EQ(runTask(resolveBalanceiroPrinterName(u"POS58"_s)), u"POS58"_s);
    // Matching none, the identifier itself is tried as the queue's name.
    EXPECT_EQ(runTask(resolveBalanceiroPrinterName(u" sumiu "_s)), u"sumiu"_s);
    // A blank id gives no name at all, rather than an empty one.
    EXPECT_EQ(runTask(resolveBalanceiroPrinterName(u"   "_s)), std::nullopt);
}

TEST_F(BalanceiroTicketPrintTest, AFailingJobReachesTheCallerAndTheCouponFallbackAnswersFalse) {
    configure(u"sumiu"_s);
    printer->failWith = u"Nao foi possivel abrir a impressora \"sumiu\"."_s;
    try {
        runTask(imprimirItemBalanceiroTicket(false, kTicketPrintHora, u"Cobre"_s, 2, 10));
        FAIL() << "a refused job must reach the caller";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.message(), *printer->failWith);
    }

    CargaCupomDados dados;
    dados.titulo = u"Saída de carga"_s;
    dados.codigoOperacao = u"GC-3"_s;
    dados.dataHora = kTicketPrintHora;
    // The same refusal that was thrown above comes back here as false, because the fallback entry
    // turns it into an answer.
    EXPECT_FALSE(runTask(imprimirCupomCargaComFallback(dados)));
    printer->failWith.reset();
    EXPECT_TRUE(runTask(imprimirCupomCargaComFallback(dados)));
    // One job after two refusals and one success: refused tries leave no record.
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].docName, u"Cupom carga GC-3"_s);
    EXPECT_TRUE(printer->jobs[0].bytes.contains("SAIDA DE CARGA"));
}

// The item tickets through a raw queue of a private CUPS server, read back
// from the queue's device.
TEST(BalanceiroTicketCupsTest, ItemTicketsArriveUnchangedOnTheRawQueue) {
    PrivateCupsd cupsd;
    if (!cupsd.start()) {
        GTEST_SKIP() << cupsd.reason().toStdString();
    }
    // The listener has to exist before the queue is added, since its port becomes the queue's
    // device.
    RawQueueListener device;
    ASSERT_TRUE(cupsd.addRawQueue(u"balanca"_s, device.port())) << cupsd.reason().toStdString();
    AppScope::root().overrideInstance<RawPrinter>(makeCupsRawPrinter(cupsd.server()));
    runTask(BalanceiroPrinterPreferences::setPrinterId(u"balanca"_s));
    runTask(BalanceiroPrinterPreferences::setFormat(CouponFormat::mm58));

    // A name with ESC p, GS V, zero bytes and an emoji inside. The literal operator knows the
    // length, so the text does not end at the first zero.
    const QString nome = u"Jos\u00e9 \x1Bp\x00\x19\x1DV\x00 \U0001F600"_s;
    ASSERT_TRUE(runTask(imprimirItemBalanceiroTicket(false, kTicketPrintHora, nome, 1, 12.5)));
    const QByteArray first = buildBalanceiroItemEscPosBytes(false, kTicketPrintHora, nome, 1, 12.5, CouponFormat::mm58);
    QByteArray arrived = device.waitForBytes(first.size());
    ASSERT_EQ(arrived.size(), first.size()) << cupsd.errorLog().toStdString();
    EXPECT_EQ(arrived, first);
    EXPECT_TRUE(arrived.startsWith(QByteArray::fromHex("1b401b74101b4d00" "1b61001b45001d2100") + QByteArray(32, '-') +
                                   '\n'));
    // The accented letter arrives as the single byte C9, the control bytes and the emoji are
    // dropped, and the letters p and V stay behind as plain text.
    EXPECT_TRUE(arrived.contains("JOS\xC9 PV 12,50\n"));
    EXPECT_FALSE(arrived.contains(QByteArray::fromHex("1b70")));
    EXPECT_FALSE(arrived.contains(QByteArray::fromHex("1d56")));

    ASSERT_TRUE(runTask(imprimirItemBalanceiroTicket(true, kTicketPrintHora, u"Cobre"_s, 3, 2)));
    const QByteArray third = buildBalanceiroItemEscPosBytes(true, kTicketPrintHora, u"Cobre"_s, 3, 2, CouponFormat::mm58);
    // The listener's bytes accumulate over both jobs, so the wait is for the sum of the sizes and
    // the first ticket is then cut off.
    arrived = device.waitForBytes(first.size() + third.size()).mid(first.size());
    EXPECT_EQ(arrived, third);
    // No leading separator after the first weighing; the corrected heading in bold.
    EXPECT_TRUE(arrived.startsWith(QByteArray::fromHex("1b401b74101b4d00" "1b61001b45011d2100") +
                                   "###CORRECAO PESAGEM 3###\n"));
}
