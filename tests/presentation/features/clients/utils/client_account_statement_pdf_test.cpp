// The client statement PDF, read back with poppler's tools, and the texts its
// cells are made of.
#include "async_helpers.h"
#include "pdf_tools.h"

#include "presentation/features/clients/utils/client_account_statement_pdf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed emission time keeps the printed header predictable and lets a test place a movement on
// the day of emission.
const QDateTime kEmitted(QDate(2028, 2, 10), QTime(16, 45));

// The sign of valor carries the direction: advances and barters are negative, payments positive.
// An empty note becomes nullopt, so it reads as absent.
ClientAccountEntry movement(qint64 id, const QString &kind, double valor, std::optional<QDateTime> at,
                            const QString &obs = {}, std::optional<qint64> pedido = std::nullopt) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = kind;
    e.valor = valor;
    e.dataMovimento = at;
    e.observacao = obs.isEmpty() ? std::nullopt : std::optional<QString>(obs);
    e.pedidoId = pedido;
    return e;
}

// Days 1 to 9 all fall before kEmitted, which is on the 10th of the same month.
QDateTime day(int d, int hour = 9) { return QDateTime(QDate(2028, 2, d), QTime(hour, 0)); }

// Takes the full list for the cycles and the summary, and a separate list for the rows of the
// table. The filter text is fixed and filters nothing here; it is only printed in the header.
ClientAccountStatementPdfInput inputOf(QList<ClientAccountEntry> all, QList<ClientAccountEntry> shown,
                                       double balance) {
    ClientAccountStatementPdfInput input;
    input.clientName = u"Ferro Velho Silva"_s;
    input.filterText = clientAccountPdfFilterText(u"mes atual"_s, u"adiantamentos"_s, 42);
    input.emittedAt = kEmitted;
    input.balance = balance;
    // Must come before the next line, which moves the list away and would leave nothing to build
    // cycles from.
    input.cycles = buildClientCreditCycleViews(all);
    input.allMovements = std::move(all);
    input.movements = std::move(shown);
    return input;
}

// Gives each test its own temporary folder and reads the finished PDF back as text, so the checks
// cover what a reader of the page would see.
class ClientAccountStatementPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the poppler tools nothing could be read back, so the test is skipped instead of
        // failing; a skip in SetUp also keeps the test body from running.
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdffonts"_s) ||
            !PdfTools::available(u"pdfinfo"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(dir.isValid());
    }

    QString build(const ClientAccountStatementPdfInput &input) {
        // Through the preview's callback, which ignores the page it is offered.
        const QByteArray pdf = runTask(clientAccountStatementPdfLayout(input)(CouponPageFormat{}));
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        // The counter gives each PDF of a test its own name, so a second build does not overwrite
        // the first.
        return PdfTools::writeFile(dir.path(), u"extrato-%1.pdf"_s.arg(++m_count), pdf);
    }

    // A failed read becomes an empty text, so a check for expected words fails in the ordinary way
    // instead of crashing.
    static QString textOf(const QString &path, int page = 0) { return PdfTools::text(path, page).value_or(QString()); }
    // Returns the first line that holds the needle, with runs of spaces reduced to one, because
    // the extracted text pads columns with a varying number of spaces. No match gives an empty
    // string.
    static QString lineWith(const QString &text, const QString &needle) {
        return text.split(u'\n').filter(needle).value(0).simplified();
    }

    // The folder and its PDFs are deleted when the fixture is destroyed at the end of each test.
    QTemporaryDir dir;

private:
    int m_count = 0;
};

TEST_F(ClientAccountStatementPdfTest, AThreePageStatementCarriesItsHeaderAndPageCountOnEveryPage) {
    QList<ClientAccountEntry> all{movement(1, u"ADIANTAMENTO"_s, -300, day(1), u"prazo 30 dias"_s),
                                  movement(2, u"PERMUTA"_s, -200, day(1, 10), {}, 17)};
    // Sixty payments of 2.50 make the 150 expected as paid below, and give the table enough rows
    // to run on to a third page. They lie a minute apart, so no two share a time.
    for (int i = 0; i < 60; ++i) {
        all.append(movement(10 + i, u"PAGAMENTO_CLIENTE"_s, 2.5, day(2).addSecs(i * 60), u"parcela"_s));
    }
    const QString path = build(inputOf(all, all, -150));
    // Stops the test on a wrong count, since the loop and the later checks ask for pages 1 to 3 by
    // number.
    ASSERT_EQ(PdfTools::pageCount(path), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = textOf(path, page);
        SCOPED_TRACE(page);
        EXPECT_TRUE(text.contains(u"Extrato do cliente"_s));
        EXPECT_TRUE(text.contains(u"Cliente: Ferro Velho Silva"_s));
        EXPECT_EQ(lineWith(text, u"Saldo atual:"_s), u"Saldo atual: -R$ 150,00"_s);
        EXPECT_EQ(lineWith(text, u"Filtro:"_s), u"Filtro: periodo: mes atual | tipo: adiantamentos | operacao #42"_s);
        EXPECT_TRUE(text.contains(u"Emitido em: 10/02/2028 16:45"_s));
        EXPECT_TRUE(text.contains(u"Quarvex - Extrato financeiro do cliente"_s));
        EXPECT_TRUE(text.contains(u"Pagina %1 de 3"_s.arg(page))) << text.toStdString();
    }
    const QString first = textOf(path, 1);
    // The debt is the balance handed in, -150, without its sign. It is not worked out from the
    // movements, which would leave 300 + 200 - 150 = 350.
    EXPECT_EQ(lineWith(first, u"Saldo devedor:"_s), u"• Saldo devedor: R$ 150,00"_s);
    EXPECT_EQ(lineWith(first, u"Adiantamentos concedidos:"_s), u"• Adiantamentos concedidos: R$ 300,00"_s);
    EXPECT_EQ(lineWith(first, u"Permutas realizadas:"_s), u"• Permutas realizadas: R$ 200,00"_s);
    EXPECT_EQ(lineWith(first, u"Total já pago:"_s), u"• Total já pago: R$ 150,00"_s);
    // The colon belongs to the needle: without it the line "Adiantamentos concedidos" would match
    // first.
    EXPECT_EQ(lineWith(first, u"Adiantamentos:"_s), u"• Adiantamentos: 1"_s);
    EXPECT_TRUE(first.contains(u"Resumo das operacoes (permuta / adiantamento)"_s));
    EXPECT_TRUE(first.contains(u"Movimentos filtrados (62)"_s));
    // The table's heading stands on the first page only.
    EXPECT_FALSE(textOf(path, 2).contains(u"Observacao"_s));
    EXPECT_TRUE(textOf(path, 3).contains(u"Pagamento do cliente"_s));

    EXPECT_EQ(PdfTools::openSansFacesProblem(path), QString());
}

TEST_F(ClientAccountStatementPdfTest, WithNothingFilteredTheBodySaysSoAndTheSummaryStillCountsEveryCycle) {
    const QList<ClientAccountEntry> all{movement(1, u"ADIANTAMENTO"_s, -80, day(1)),
                                        movement(2, u"PAGAMENTO_CLIENTE"_s, 80, day(1, 15))};
    ClientAccountStatementPdfInput input = inputOf(all, {}, 25);
    // With the list of operations emptied, its section disappears, yet the summary still counts
    // one advance. The summary therefore rests on allMovements and not on this filtered list.
    input.cycles.clear();
    const QString text = textOf(build(input));
    EXPECT_TRUE(text.contains(u"Movimentos filtrados (0)"_s));
    EXPECT_TRUE(text.contains(u"Nenhum movimento no filtro atual."_s));
    EXPECT_FALSE(text.contains(u"Resumo das operacoes"_s));
    EXPECT_EQ(lineWith(text, u"Adiantamentos:"_s), u"• Adiantamentos: 1"_s);
    // The balance of 25 is in the client's favour, so the debt reads zero and not a negative
    // amount.
    EXPECT_EQ(lineWith(text, u"Saldo devedor:"_s), u"• Saldo devedor: R$ 0,00"_s);
    EXPECT_TRUE(text.contains(u"Pagina 1 de 1"_s));
}

TEST_F(ClientAccountStatementPdfTest, CyclesAndMovementsFillTheirColumns) {
    // A movement without a date must still get its row, with a dash in the date column.
    ClientAccountEntry undated = movement(5, u"AJUSTE_POSITIVO"_s, 3, std::nullopt);
    const QList<ClientAccountEntry> all{movement(1, u"ADIANTAMENTO"_s, -80, day(1)),
                                        movement(2, u"PAGAMENTO_CLIENTE"_s, 80, day(1, 15), {}, 33),
                                        movement(3, u"PERMUTA"_s, -40, kEmitted.addSecs(-600)), undated};
    const QString text = textOf(build(inputOf(all, all, -40)));
    EXPECT_TRUE(text.contains(u"Quitada no mesmo dia"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Em aberto (hoje)"_s));
    // Opened at 9:00 and paid in full at 15:00, the cycle has the same start and end date.
    // ADIANTAMENTO is printed as "emprestimo" in this table.
    EXPECT_TRUE(lineWith(text, u"Quitada no mesmo dia"_s).startsWith(u"emprestimo 01/02/2028 01/02/2028"_s));
    // The barter was made ten minutes before emission, so it has been open for no full day and
    // reads "hoje"; its end date is a dash.
    EXPECT_TRUE(lineWith(text, u"Em aberto (hoje)"_s).startsWith(u"permuta 10/02/2028 -"_s));
    // Original amount, amount paid and remainder: nothing has been paid on the 40, so all of it is
    // left.
    EXPECT_TRUE(lineWith(text, u"Em aberto (hoje)"_s).endsWith(u"R$ 40,00 R$ 0,00 R$ 40,00 Aberto"_s));
    EXPECT_TRUE(lineWith(text, u"Ajuste positivo"_s).startsWith(u"- Ajuste positivo R$ 3,00 - -"_s))
        << text.toStdString();
}

// ---- the cells' texts -------------------------------------------------------------

TEST(ClientAccountStatementPdfTexts, KindsPrintWithoutAccents) {
    // Known kinds are recognised in any case. A kind without a label, such as ESTORNO_ADIANTAMENTO
    // or novo_tipo, is printed exactly as it came, so a new kind still shows something in its
    // cell.
    const struct {
        QString kind;
        QString label;
    } cases[] = {
        {u"utilizacao_credito"_s, u"Utilizacao de credito"_s},
        {u"ABATIMENTO_DIVIDA"_s, u"Abatimento de divida"_s},
        {u"COMPRA_MATERIAL"_s, u"Compra de material"_s},
        {u"ESTORNO_ADIANTAMENTO"_s, u"ESTORNO_ADIANTAMENTO"_s},
        {u"novo_tipo"_s, u"novo_tipo"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clientAccountPdfTipoLabel(c.kind), c.label);
    }
}

TEST(ClientAccountStatementPdfTexts, TheSummaryCountsCyclesByKindAndTheDebtBySign) {
    // Four cycles with equal amounts, so each total shows how many of them went into it.
    QList<ClientCreditCycleView> cycles(4);
    const QString kinds[] = {u"ADIANTAMENTO"_s, u"utilizacao_credito"_s, u"PERMUTA"_s, u"AJUSTE_NEGATIVO"_s};
    for (int i = 0; i < 4; ++i) {
        cycles[i].tipo = kinds[i];
        cycles[i].valorOriginal = 100.1;
        cycles[i].valorAbatido = 0.1;
    }
    const ClientAccountStatementSummary summary = clientAccountStatementSummary(cycles, -150);
    // utilizacao_credito counts as an advance beside ADIANTAMENTO, which gives 2 and 200.2.
    EXPECT_EQ(summary.adiantamentosQtd, 2);
    EXPECT_EQ(summary.permutasQtd, 1);
    EXPECT_DOUBLE_EQ(summary.adiantamentosTotal, 200.2);
    EXPECT_DOUBLE_EQ(summary.permutasTotal, 100.1);
    // All four cycles add their 0.1 here, including AJUSTE_NEGATIVO, which belongs to neither of
    // the two groups above.
    EXPECT_DOUBLE_EQ(summary.totalPago, 0.4);
    EXPECT_DOUBLE_EQ(summary.saldoDevedor, 150);
    // Half a cent of debt is treated as none, while a full cent in the next check is reported.
    EXPECT_DOUBLE_EQ(clientAccountStatementSummary(cycles, -0.005).saldoDevedor, 0) << "within the tolerance";
    EXPECT_DOUBLE_EQ(clientAccountStatementSummary(cycles, -0.01).saldoDevedor, 0.01);
    EXPECT_DOUBLE_EQ(clientAccountStatementSummary(cycles, 12).saldoDevedor, 0);
}

TEST(ClientAccountStatementPdfTexts, TheNoteColumnAddsPartialPaymentsUserWordsAndTheAbatedShare) {
    ClientAccountEntry barter = movement(10, u"PERMUTA"_s, -500, day(1), u"troca de sucata"_s, 9);
    // "ref_mov:10" ties this payment to the barter with id 10, and the words after the bar are the
    // user's own. The marker itself must not reach the printed note.
    ClientAccountEntry first = movement(11, u"ABATIMENTO_DIVIDA"_s, 40, day(2), u"ref_mov:10 | levou troco"_s, 17);
    first.percentualAbatimentoPedido = 40;
    first.pedidoTotal = 100;
    ClientAccountEntry second = movement(12, u"PAGAMENTO_CLIENTE"_s, 60, day(3), u"ref_mov:10"_s);
    // Shares order 17 with the first payment but comes later and names no movement, so it does not
    // appear among the barter's partial payments.
    ClientAccountEntry laterOfOrder = movement(13, u"ABATIMENTO_DIVIDA"_s, 5, day(4), {}, 17);
    laterOfOrder.percentualAbatimentoPedido = 5;
    laterOfOrder.pedidoTotal = 100;
    const ClientAccountEntry pieces = movement(14, u"ADIANTAMENTO"_s, -5, day(4), u"viagem — frete pago"_s);
    const ClientAccountEntry bare = movement(15, u"VENDA_PRODUTO"_s, -5, day(4));
    const QList<ClientAccountEntry> all{barter, first, second, laterOfOrder, pieces, bare};
    // Built from all movements, because a note can depend on others: the barter's lists the
    // payments that point to it.
    const ClientAccountLedger ledger(all);

    // The two linked payments add up to 40 + 60 = 100 of 500, leaving 400. A payment made with an
    // order is named by that order, the other one by the statement.
    EXPECT_EQ(clientAccountPdfNota(barter, ledger), u"troca de sucata\n"
                                                    u"Pagamento parcial — compra 17 · R$ 40,00\n"
                                                    u"Pagamento parcial no extrato · R$ 60,00\n"
                                                    u"Recebido R$ 100,00 de R$ 500,00 · resta R$ 400,00"_s);
    EXPECT_EQ(clientAccountPdfNota(first, ledger),
              u"Recebido no pagamento do pedido 17. Compensado automaticamente no saldo devedor. levou troco\n"
              u"Abateu 40,0% do pedido (R$ 40,00 de R$ 100,00)"_s)
        << "the user's words stand in the note already: no Obs. line";
    // The abated share is told once per order, on its first movement, so this later one leaves out
    // its own 5%.
    EXPECT_EQ(clientAccountPdfNota(laterOfOrder, ledger),
              u"Recebido no pagamento do pedido 17. Compensado automaticamente no saldo devedor."_s);
    // The dash between two pieces of a note becomes a line break in the cell.
    EXPECT_EQ(clientAccountPdfNota(pieces, ledger), u"viagem\nfrete pago"_s);
    // With nothing to say the cell holds a dash, so it never looks like a lost text.
    EXPECT_EQ(clientAccountPdfNota(bare, ledger), u"-"_s);
}

TEST(ClientAccountStatementPdfTexts, TheOperationsListFollowsKindOperationAndPeriod) {
    // The cycles differ in id, kind and start, so each filter below leaves a different set.
    QList<ClientCreditCycleView> cycles(3);
    cycles[0] = {.creditMovementId = 1, .tipo = u"ADIANTAMENTO"_s, .inicio = day(1)};
    cycles[1] = {.creditMovementId = 2, .tipo = u"PERMUTA"_s, .inicio = day(5)};
    cycles[2] = {.creditMovementId = 42, .tipo = u"ADIANTAMENTO"_s, .inicio = day(9)};
    // Reduces the kept cycles to their ids, in order, to make the comparisons short.
    auto ids = [](const QList<ClientCreditCycleView> &kept) {
        QList<qint64> out;
        for (const ClientCreditCycleView &cycle : kept) {
            out.append(cycle.creditMovementId);
        }
        return out;
    };
    EXPECT_EQ(ids(clientAccountPdfCycles(cycles, {}, std::nullopt, std::nullopt, std::nullopt)),
              (QList<qint64>{1, 2, 42}));
    // The kind is given in lower case and still matches ADIANTAMENTO.
    EXPECT_EQ(ids(clientAccountPdfCycles(cycles, u"adiantamento"_s, std::nullopt, std::nullopt, std::nullopt)),
              (QList<qint64>{1, 42}));
    // The operation number is compared with the id of the movement that opened the cycle.
    EXPECT_EQ(ids(clientAccountPdfCycles(cycles, {}, 42, std::nullopt, std::nullopt)), (QList<qint64>{42}));
    // The start of the period is included, as the cycle of day 5 at 9:00 is kept. The one of day 9
    // begins at 9:00, an hour after the period ends, and is dropped.
    EXPECT_EQ(ids(clientAccountPdfCycles(cycles, {}, std::nullopt, day(5), day(9, 8))), (QList<qint64>{2}));
    // Parts that are not set are left out together with their separators, so the period stands
    // alone.
    EXPECT_EQ(clientAccountPdfFilterText(u"todos"_s, {}, std::nullopt), u"periodo: todos"_s);
}

}  // namespace
