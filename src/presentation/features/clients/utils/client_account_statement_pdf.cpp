/*
 * Builds the PDF of a client's account statement: a header, a summary box, an optional table of
 * credit cycles and the table of filtered movements. The builder coroutine loads the fonts, waits
 * for the company profile and hands both to a layout object, which queues blocks of known height
 * in a flow and then has the flow draw them. Heights are therefore worked out before anything is
 * drawn, and each height calculation has to follow the steps of its drawing. The summary and the
 * notes rest on a ledger of all movements, while the two tables show the filtered lists.
 */
#include "presentation/features/clients/utils/client_account_statement_pdf.h"

#include "core/utils/money_cents.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_report_flow.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/receipts/coupon_shared.h"

#include <QLocale>
#include <QStringList>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Each gray is the first byte of the colour beside it over 255, such as 0xD1 = 209; the other two
// bytes are not used, so the tint comes out neutral.
constexpr double kRuleGray = 209.0 / 255.0;     // 0xD1D5DB
constexpr double kHeadingGray = 229.0 / 255.0;  // 0xE5E7EB
constexpr double kBoxGray = 249.0 / 255.0;      // 0xF9FAFB
constexpr double kBoxPadding = 10.0;
constexpr double kCellSize = 7.0;

struct StatementPdfTexts {
    static inline const QString kTitle = u"Extrato do cliente"_s;
    static inline const QString kFooter = u"Quarvex - Extrato financeiro do cliente"_s;
    static inline const QString kCyclesTitle = u"Resumo das operacoes (permuta / adiantamento)"_s;
    static inline const QString kNoMovements = u"Nenhum movimento no filtro atual."_s;
};

// Amounts are added as whole centavos so that sums do not gather binary fractions; a value with no
// centavos form counts as 0.
qint64 stmtCents(double value) { return moneyCents(value).value_or(0); }
double stmtReais(qint64 value) { return static_cast<double>(value) / 100.0; }

QString stmtMoney(double value) { return formatCouponCurrency(value); }

QString stmtDay(const QDateTime &at) { return at.toString(u"dd/MM/yyyy"_s); }

// Puts the time on a second line under the day, which lets the date column stay narrow; a movement
// without an effective time shows "-".
QString stmtDateCell(const ClientAccountEntry &movement) {
    const std::optional<QDateTime> at = clientMovimentoEffectiveTime(movement);
    return at ? at->toString(u"dd/MM/yyyy"_s) + u'\n' + at->toString(u"HH:mm"_s) : u"-"_s;
}

PdfTableStyle stmtTableStyle() {
    return PdfTableStyle{.fontSize = kCellSize,
                         .padX = 3.0,
                         .padY = 3.0,
                         .borderWidth = 0.4,
                         .borderGray = kRuleGray,
                         .headingGray = kHeadingGray};
}

// Lays out one statement. It keeps references to the writer, the input and the company block, so
// all three must outlive it, and the blocks queued by build() capture this object as well. They
// are drawn before build() returns, which keeps those captures valid.
class StatementPdfLayout {
public:
    StatementPdfLayout(PdfWriter &writer, const ClientAccountStatementPdfInput &input,
                       const std::optional<PdfReportCompanyBlock> &company)
        : m_writer(writer),
          m_input(input),
          m_company(company),
          m_ledger(input.allMovements),
          m_width(m_page.contentWidth()) {}

    double line(PdfFace face, double size) const { return m_writer.lineHeight(face, size); }

    // Both the header's height and its drawing take their lines from here, so a long filter text
    // that wraps to three lines also reserves three.
    QStringList filterLines() const {
        return m_writer.wrapText(u"Filtro: "_s + m_input.filterText, PdfFace::openSans, 9, m_width);
    }

    // Repeats the steps of drawHeader() without drawing. A line added or resized there must be
    // changed here too, or the header would run into the body.
    double headerHeight() const {
        double h = 0;
        if (m_company) {
            h += pdfReportCompanyBlockHeight(m_writer, *m_company) + 8.0;
        }
        h += line(PdfFace::openSansBold, 14) + 4.0;
        // Two lines of the same size: the client and the current balance.
        h += 2 * line(PdfFace::openSans, 10);
        h += filterLines().size() * line(PdfFace::openSans, 9);
        h += line(PdfFace::openSans, 8);
        // 8 of space above the rule, its thickness of 0.6 and 6 of space below it.
        return h + 8.0 + 0.6 + 6.0;
    }

    double drawHeader() {
        const double left = m_page.left;
        double y = m_page.top;
        if (m_company) {
            y = drawPdfReportCompanyBlock(m_writer, *m_company, left, y) + 8.0;
        }
        m_writer.drawText(left, y, StatementPdfTexts::kTitle, PdfFace::openSansBold, 14);
        y += line(PdfFace::openSansBold, 14) + 4.0;
        m_writer.drawText(left, y, u"Cliente: "_s + m_input.clientName, PdfFace::openSans, 10);
        y += line(PdfFace::openSans, 10);
        m_writer.drawText(left, y, u"Saldo atual: "_s + stmtMoney(m_input.balance), PdfFace::openSans, 10);
        y += line(PdfFace::openSans, 10);
        for (const QString &text : filterLines()) {
            m_writer.drawText(left, y, text, PdfFace::openSans, 9);
            y += line(PdfFace::openSans, 9);
        }
        m_writer.drawText(left, y, u"Emitido em: "_s + m_input.emittedAt.toString(u"dd/MM/yyyy HH:mm"_s),
                          PdfFace::openSans, 8);
        y += line(PdfFace::openSans, 8) + 8.0;
        // A line is drawn around its centre, so half of the 0.6 thickness is added to keep it
        // within the space reserved for it.
        m_writer.drawLine({left, y + 0.3}, {left + m_width, y + 0.3}, 0.6, 0);
        // Answers with the precomputed height instead of y, so that the end of the header agrees
        // with the figure given to the flow.
        return m_page.top + headerHeight();
    }

    // "• label ...... value", 9 pt, 3 below.
    double summaryLineHeight() const { return line(PdfFace::openSansBold, 9) + 3.0; }

    // Writes the label from the left edge and the value against the right one. The value is
    // measured in the face it is drawn in, as bold digits can be wider than regular ones.
    void drawSummaryLine(double left, double width, double top, const QString &label, const QString &value,
                         bool destaque) {
        const PdfFace face = destaque ? PdfFace::openSansBold : PdfFace::openSans;
        const double valueWidth = m_writer.textWidth(value, face, 9);
        m_writer.drawText(left, top, u"• "_s + label, face, 9);
        m_writer.drawTextAligned(left + width - valueWidth, top, valueWidth, value, face, 9, PdfAlign::right);
    }

    // The factors 4 and 2 are the numbers of lines under VALORES and QUANTIDADES in drawSummary();
    // a line added there without raising them would overrun the box.
    double summaryHeight() const {
        double h = 2 * kBoxPadding;
        h += line(PdfFace::openSansBold, 12) + 8.0;
        h += line(PdfFace::openSansBold, 9) + 4.0 + 4 * summaryLineHeight();
        h += 8.0;
        h += line(PdfFace::openSansBold, 9) + 4.0 + 2 * summaryLineHeight();
        return h;
    }

    void drawSummary(double top, const ClientAccountStatementSummary &summary) {
        const QRectF box(m_page.left, top, m_width, summaryHeight());
        // The fill goes first, then the outline, then the texts, because later drawing covers
        // earlier drawing.
        m_writer.fillRect(box, kBoxGray);
        m_writer.strokeRoundedRect(box, 4.0, 0.7, kRuleGray);
        const double left = m_page.left + kBoxPadding;
        const double width = m_width - 2 * kBoxPadding;
        double y = top + kBoxPadding;
        m_writer.drawText(left, y, u"RESUMO FINANCEIRO"_s, PdfFace::openSansBold, 12);
        y += line(PdfFace::openSansBold, 12) + 8.0;
        m_writer.drawText(left, y, u"VALORES"_s, PdfFace::openSansBold, 9);
        y += line(PdfFace::openSansBold, 9) + 4.0;
        const struct {
            QString label;
            double value;
            bool destaque;
        } values[] = {
            {u"Adiantamentos concedidos:"_s, summary.adiantamentosTotal, false},
            {u"Permutas realizadas:"_s, summary.permutasTotal, false},
            {u"Total já pago:"_s, summary.totalPago, false},
            {u"Saldo devedor:"_s, summary.saldoDevedor, true},
        };
        for (const auto &v : values) {
            drawSummaryLine(left, width, y, v.label, stmtMoney(v.value), v.destaque);
            // Regular lines advance by the bold line's height too, so the rows are evenly spaced
            // and add up to summaryHeight().
            y += summaryLineHeight();
        }
        y += 8.0;
        m_writer.drawText(left, y, u"QUANTIDADES"_s, PdfFace::openSansBold, 9);
        y += line(PdfFace::openSansBold, 9) + 4.0;
        drawSummaryLine(left, width, y, u"Adiantamentos:"_s, QString::number(summary.adiantamentosQtd), false);
        y += summaryLineHeight();
        drawSummaryLine(left, width, y, u"Permutas:"_s, QString::number(summary.permutasQtd), false);
    }

    // Queues the blocks from top to bottom, each with its height and a callback that draws it at
    // the position the flow gives it, then renders them all. Nothing queued here has been drawn
    // until the render call at the end.
    QByteArray build() {
        PdfReportFlow flow;
        const double left = m_page.left;

        // Uses the ledger's cycles, not the filtered ones of the input, so the summary describes
        // the whole account even when the tables show a single period or operation.
        const ClientAccountStatementSummary summary =
            clientAccountStatementSummary(m_ledger.cycles(), m_input.balance);
        // The 14 beyond the box is the space before the next section. The summary is copied into
        // the callback because drawing happens later.
        flow.add(summaryHeight() + 14.0, [this, summary](PdfWriter &, double top) { drawSummary(top, summary); });

        // Without cycles the whole section is left out, heading included; the movements section
        // below keeps its title and prints a note instead.
        if (!m_input.cycles.isEmpty()) {
            // Shared ownership, because the row callbacks use the table after this block has
            // ended. Both width lists hold one entry per column, so a new column has to be added
            // to them, to the heading and to the row cells together.
            auto table = std::make_shared<PdfReportTable>(
                m_writer,
                PdfReportTable::columnWidths(m_width, {0, 0, 0, 0, 0, 0, 0, 0}, {1.1, 1, 1, 1.5, 1, 1, 1, 0.8}),
                stmtTableStyle());
            auto heading = std::make_shared<PdfTableRow>(table->makeRow(
                {{u"Tipo"_s, PdfAlign::left, true},
                 {u"Inicio"_s, PdfAlign::left, true},
                 {u"Quitacao"_s, PdfAlign::left, true},
                 {u"Tempo"_s, PdfAlign::left, true},
                 {u"Valor"_s, PdfAlign::right, true},
                 {u"Compensado"_s, PdfAlign::right, true},
                 {u"Saldo lanc."_s, PdfAlign::right, true},
                 {u"Status"_s, PdfAlign::left, true}},
                true));
            addSectionTitle(flow, StatementPdfTexts::kCyclesTitle, table, heading);
            for (const ClientCreditCycleView &cycle : m_input.cycles) {
                // The row is made now, not in the callback, since the flow needs its height up
                // front. Elapsed time is given the emission moment, the same one the header
                // prints, instead of reading the clock again.
                auto row = std::make_shared<PdfTableRow>(table->makeRow({
                    {clientCreditOperationLabel(cycle.tipo)},
                    {stmtDay(cycle.inicio)},
                    {cycle.fim ? stmtDay(*cycle.fim) : u"-"_s},
                    {clientCreditCycleTempoLabel(cycle, m_input.emittedAt)},
                    {stmtMoney(cycle.valorOriginal), PdfAlign::right},
                    {stmtMoney(cycle.valorAbatido), PdfAlign::right},
                    {stmtMoney(cycle.saldoRestante), PdfAlign::right},
                    {cycle.aberto ? u"Aberto"_s : u"Quitado"_s},
                }));
                // The pointers are captured by value, so each row lives until its own callback has
                // run.
                flow.add(row->height, [table, row, left](PdfWriter &writer, double top) {
                    table->drawRow(writer, *row, left, top);
                });
            }
            // An empty block that only leaves space before the movements.
            flow.add(14.0, [](PdfWriter &, double) {});
        }

        const QString moviesTitle = u"Movimentos filtrados ("_s + QString::number(m_input.movements.size()) + u")"_s;
        if (m_input.movements.isEmpty()) {
            // Title, 6 of space and one line of text: the callback below uses the same figures, so
            // both change together.
            const double h = line(PdfFace::openSansBold, 11) + 6.0 + line(PdfFace::openSans, 9);
            flow.add(h, [this, moviesTitle, left](PdfWriter &writer, double top) {
                writer.drawText(left, top, moviesTitle, PdfFace::openSansBold, 11);
                writer.drawText(left, top + line(PdfFace::openSansBold, 11) + 6.0, StatementPdfTexts::kNoMovements,
                                PdfFace::openSans, 9);
            });
        } else {
            // Six columns here. A column has a figure in just one of the two lists and 0 in the
            // other, so both lists must stay in step when columns are added or reordered.
            auto table = std::make_shared<PdfReportTable>(
                m_writer, PdfReportTable::columnWidths(m_width, {52, 0, 58, 58, 34, 0}, {0, 1.15, 0, 0, 0, 2.6}),
                stmtTableStyle());
            auto heading = std::make_shared<PdfTableRow>(table->makeRow({{u"Data"_s, PdfAlign::left, true},
                                                                         {u"Tipo"_s, PdfAlign::left, true},
                                                                         {u"Valor"_s, PdfAlign::right, true},
                                                                         {u"Saldo apos"_s, PdfAlign::right, true},
                                                                         {u"Ped."_s, PdfAlign::left, true},
                                                                         {u"Observacao"_s, PdfAlign::left, true}},
                                                                        true));
            addSectionTitle(flow, moviesTitle, table, heading);
            for (const ClientAccountEntry &movement : m_input.movements) {
                // A movement without a balance after it or without an order shows "-" in that
                // cell, so an unknown balance is not read as zero.
                auto row = std::make_shared<PdfTableRow>(table->makeRow({
                    {stmtDateCell(movement)},
                    {clientAccountPdfTipoLabel(movement.tipoMovimento)},
                    {stmtMoney(movement.valor), PdfAlign::right},
                    {movement.saldoApos ? stmtMoney(*movement.saldoApos) : u"-"_s, PdfAlign::right},
                    {movement.pedidoId ? QString::number(*movement.pedidoId) : u"-"_s},
                    {clientAccountPdfNota(movement, m_ledger)},
                }));
                flow.add(row->height, [table, row, left](PdfWriter &writer, double top) {
                    table->drawRow(writer, *row, left, top);
                });
            }
        }

        const PdfReportFooter footer{.text = StatementPdfTexts::kFooter, .space = 0.0, .gap = 4.0, .ruleWidth = 0.4};
        // The flow is told the header's height beforehand and draws the header through the
        // callback, so headerHeight() must give the same result on every call.
        return flow.render(
            m_writer, m_page, headerHeight(), [this](PdfWriter &, int) { return drawHeader(); }, footer);
    }

private:
    // A section's title, 6 of space and its table's heading row, kept on one
    // page together.
    void addSectionTitle(PdfReportFlow &flow, const QString &title, const std::shared_ptr<PdfReportTable> &table,
                         const std::shared_ptr<PdfTableRow> &heading) {
        const double titleHeight = line(PdfFace::openSansBold, 11) + 6.0;
        const double left = m_page.left;
        // Captures by value: the shared pointers keep the table and heading alive until the flow
        // draws them, long after this method has returned.
        flow.add(titleHeight + heading->height, [=](PdfWriter &writer, double top) {
            writer.drawText(left, top, title, PdfFace::openSansBold, 11);
            table->drawRow(writer, *heading, left, top + titleHeight);
        });
    }

    PdfWriter &m_writer;
    const ClientAccountStatementPdfInput &m_input;
    const std::optional<PdfReportCompanyBlock> &m_company;
    // Built from all movements, not the filtered ones, so that payments linked to a movement are
    // found even when the filter hides them.
    ClientAccountLedger m_ledger;
    // Must stay declared before m_width: members are initialised in this order, and the
    // constructor takes the width from the page.
    PdfReportPage m_page;
    double m_width = 0;
};

}  // namespace

// Period 30 days, type Permuta and operation 12 give "periodo: 30 days | tipo: Permuta | operacao
// #12". The period is written even when it is empty; the other two only when set.
QString clientAccountPdfFilterText(const QString &periodo, const QString &tipo, std::optional<qint64> operacaoId) {
    QStringList parts{u"periodo: "_s + periodo};
    if (!tipo.isEmpty()) {
        parts << u"tipo: "_s + tipo;
    }
    if (operacaoId) {
        parts << u"operacao #"_s + QString::number(*operacaoId);
    }
    return parts.join(u" | "_s);
}

// Keeps the cycles that meet every condition given, in their original order. An empty kind and
// absent values set no condition.
QList<ClientCreditCycleView> clientAccountPdfCycles(const QList<ClientCreditCycleView> &allCycles,
                                                    const QString &creditKind, std::optional<qint64> operacaoId,
                                                    const std::optional<QDateTime> &start,
                                                    const std::optional<QDateTime> &end) {
    QList<ClientCreditCycleView> kept;
    for (const ClientCreditCycleView &cycle : allCycles) {
        if (!creditKind.isEmpty() && cycle.tipo.toUpper() != creditKind.toUpper()) {
            continue;
        }
        if (operacaoId && cycle.creditMovementId != *operacaoId) {
            continue;
        }
        // Both bounds are inclusive and look at the day the cycle began, not when it ended: one
        // opened before the start is dropped even if it was settled within the period.
        if ((start && cycle.inicio < *start) || (end && cycle.inicio > *end)) {
            continue;
        }
        kept.append(cycle);
    }
    return kept;
}

// Adds up cycles by kind. With an advance of 100 of which 40 is settled and a barter of 50 fully
// settled, it gives one advance of 100, one barter of 50 and 90 paid. The debt comes from the
// balance instead, so it does not have to equal the totals minus what was paid.
ClientAccountStatementSummary clientAccountStatementSummary(const QList<ClientCreditCycleView> &allCycles,
                                                            double balance) {
    ClientAccountStatementSummary summary;
    qint64 advances = 0;
    qint64 barters = 0;
    qint64 paid = 0;
    for (const ClientCreditCycleView &cycle : allCycles) {
        const QString kind = cycle.tipo.toUpper();
        // Use of credit is counted together with the advances.
        if (kind == u"ADIANTAMENTO"_s || kind == u"UTILIZACAO_CREDITO"_s) {
            ++summary.adiantamentosQtd;
            advances += stmtCents(cycle.valorOriginal);
            paid += stmtCents(cycle.valorAbatido);
        } else if (kind == u"PERMUTA"_s) {
            ++summary.permutasQtd;
            barters += stmtCents(cycle.valorOriginal);
            paid += stmtCents(cycle.valorAbatido);
        } else if (kind == u"AJUSTE_NEGATIVO"_s) {
            // A negative adjustment adds only its settled part; it enters neither the counts nor
            // the totals granted. Kinds not named here add nothing.
            paid += stmtCents(cycle.valorAbatido);
        }
    }
    summary.adiantamentosTotal = stmtReais(advances);
    summary.permutasTotal = stmtReais(barters);
    summary.totalPago = stmtReais(paid);
    // Within 0.009 of zero the account is even: no debt.
    summary.saldoDevedor = balance < -0.009 ? stmtReais(-stmtCents(balance)) : 0.0;
    return summary;
}

// The lookup ignores case, and a type outside the table is shown just as it was received.
QString clientAccountPdfTipoLabel(const QString &tipo) {
    static const QHash<QString, QString> labels = {
        {u"COMPRA_MATERIAL"_s, u"Compra de material"_s},
        {u"VENDA_PRODUTO"_s, u"Venda de produto"_s},
        {u"ADIANTAMENTO"_s, u"Adiantamento"_s},
        {u"PAGAMENTO_CLIENTE"_s, u"Pagamento do cliente"_s},
        {u"AJUSTE_POSITIVO"_s, u"Ajuste positivo"_s},
        {u"AJUSTE_NEGATIVO"_s, u"Ajuste negativo"_s},
        {u"ESTORNO"_s, u"Estorno"_s},
        {u"ABATIMENTO_DIVIDA"_s, u"Abatimento de divida"_s},
        {u"UTILIZACAO_CREDITO"_s, u"Utilizacao de credito"_s},
        {u"PERMUTA"_s, u"Permuta"_s},
    };
    return labels.value(tipo.toUpper(), tipo);
}

// Builds the note of one movement line by line: its formatted observation, the partial payments of
// a barter debit, the user's own words if not yet there, and the share of the order that was
// abated. The order matters, as the check for the user's words looks at the lines gathered before
// it.
QString clientAccountPdfNota(const ClientAccountEntry &movement, const ClientAccountLedger &ledger) {
    // The pieces of an observation are joined by " — "; in the table each
    // stands on a line of its own. The partial-payment lines keep their dash.
    auto pieces = [](QString text) { return text.replace(u" — "_s, u"\n"_s); };
    QStringList lines{pieces(formatClientAccountObservacao(movement))};
    if (clientCreditIsPermutaDebito(movement)) {
        // The ledger finds these payments among all movements, so a payment outside the chosen
        // period is listed as well.
        for (const ClientAccountEntry &payment : ledger.permutaPagamentosParciais(movement)) {
            // The sign is dropped since the wording already says it is a payment.
            const QString amount = stmtMoney(std::abs(payment.valor));
            lines << (payment.pedidoId
                          ? u"Pagamento parcial — compra "_s + QString::number(*payment.pedidoId) + u" · "_s + amount
                          : u"Pagamento parcial no extrato · "_s + amount);
        }
        // The formatter is passed in so that the summary writes money just as the lines above do.
        const QString resumo = ledger.permutaPagamentosParciaisResumo(movement, stmtMoney);
        if (!resumo.isEmpty()) {
            lines << resumo;
        }
    }
    const QString user = clientAccountObservacaoUsuario(movement.observacao);
    // The formatted observation may already hold the user's text. The text gets the same
    // replacement of dashes by line breaks before comparing, else one with " — " in it would not
    // be recognised and would appear twice. Case is ignored.
    if (!user.isEmpty() && !lines.join(u'\n').toLower().contains(pieces(user).toLower())) {
        lines << pieces(u"Obs.: "_s + user);
    }
    // Only the movement the ledger takes as the order's first abatement carries this line, so the
    // share is not repeated on later ones. An order total that rounds to 0 centavos gets no line.
    if (ledger.isPrimeiroAbatimentoDoPedido(movement) && movement.percentualAbatimentoPedido &&
        movement.pedidoTotal && stmtCents(*movement.pedidoTotal) > 0) {
        static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
        // Without a recorded total for the order, the amount of this movement stands in for it.
        const double abated = movement.abatimentoTotalPedido.value_or(std::abs(movement.valor));
        // The Brazilian locale writes the share with a comma: 25 gives "Abateu 25,0% do pedido",
        // followed by the two amounts.
        lines << u"Abateu "_s + ptBr.toString(*movement.percentualAbatimentoPedido, 'f', 1) + u"% do pedido ("_s +
                     stmtMoney(abated) + u" de "_s + stmtMoney(*movement.pedidoTotal) + u")"_s;
    }
    const QString text = lines.join(u'\n').trimmed();
    // A note that is blank after trimming becomes "-", like the other empty cells.
    return text.isEmpty() ? u"-"_s : text;
}

// Takes the input by value so that it lives in the coroutine's frame across the wait for the
// profile; a reference could dangle once the caller has moved on.
QCoro::Task<QByteArray> buildClientAccountStatementPdf(ClientAccountStatementPdfInput input) {
    PdfWriter writer;
    // Both faces are requested before the layout exists, because it measures text in them from the
    // start.
    writer.requireFace(PdfFace::openSans);
    writer.requireFace(PdfFace::openSansBold);
    auto reading = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> profile = co_await std::move(reading);
    // The block may be absent, and the header then begins with the title. It is a local of the
    // coroutine because the layout only refers to it.
    const std::optional<PdfReportCompanyBlock> company = PdfReportCompanyHeader::bloco(profile);
    writer.setTitle(u"Extrato - "_s + input.clientName);
    StatementPdfLayout layout(writer, input, company);
    co_return layout.build();
}

CouponLayoutCallback clientAccountStatementPdfLayout(ClientAccountStatementPdfInput input) {
    // The page format is ignored, as the layout uses its own page. Each call copies the captured
    // input into a new coroutine, so the callback can run more than once and may be destroyed
    // while a build is still waiting.
    return [input](CouponPageFormat) { return buildClientAccountStatementPdf(input); };
}

}  // namespace qv
