/*
 * Builds the PDF report of what has already been received for a sale. The parts are first filtered
 * and summed in centavos, then the company profile is awaited, and only then is the page laid out.
 * The layout gives the flow each block as a height and a drawing callback, and measures the page
 * header apart from drawing it. A change to what is drawn therefore needs the same change in the
 * height that announces it.
 */
#include "presentation/features/caixa/utils/caixa_recebimento_pago_pdf.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_report_flow.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/receipts/coupon_shared.h"

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

constexpr double kPaidPdfCellSize = 8.0;
constexpr double kPaidPdfBorderGray = 117.0 / 255.0;
constexpr double kPaidPdfHeadingGray = 224.0 / 255.0;
// Shares of the page width, not points, in the order date, method, amount, note. They add up to
// 6.3, so a content width of 630 would give 140, 160, 110 and 220. The row cells must keep this
// order and number.
constexpr double kPaidPdfColumns[] = {1.4, 1.6, 1.1, 2.2};

struct PaidPdfTexts {
    static inline const QString kTitle = u"Relatorio de recebimentos"_s;
    static inline const QString kFooter = u"Quarvex - Relatorio do que ja foi recebido nesta venda"_s;
    static inline const QString kEmpty = u"Nenhum recebimento confirmado nesta venda."_s;
    static inline const QString kTotal = u"Total neste relatorio: "_s;
};

// An amount as the report reads it: a number as it is, a text with a comma or
// a point as the decimal separator; 0 when unreadable.
double paidPdfAmount(const QJsonValue &value) { return parseServiceDecimal(value); }

// A received part's amount: its `value`, else its `valor`.
double paidPdfPartAmount(const QJsonObject &part) { return paidPdfAmount(jsonFirstOf(part, {"value", "valor"})); }

QString paidPdfText(const QJsonValue &value) { return jsonIsPresent(value) ? jsonTextForm(value) : QString(); }

QString paidPdfPartDate(const QJsonObject &part) {
    // The time of payment is preferred to the times at which the record was added or created. Just
    // one field is chosen: if its text cannot be parsed, the result is a dash and the later fields
    // are not tried.
    const QJsonValue at = jsonFirstOf(part, {"paidAt", "dateTime", "addedAt", "createdAt"});
    if (at.isUndefined()) {
        return u"—"_s;
    }
    const std::optional<QDateTime> parsed = parseApiDateTime(jsonTextForm(at));
    return parsed ? parsed->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : u"—"_s;
}

class PaidPdfLayout {
public:
    // Keeps references to the writer, the input and the company block, so all three must outlive
    // the layout. The column widths are computed during construction, before the body runs.
    PaidPdfLayout(PdfWriter &writer, const CaixaRecebimentoPagoPdfInput &input,
                  const std::optional<PdfReportCompanyBlock> &company)
        : m_writer(writer), m_input(input), m_company(company), m_table(writer, columns(), tableStyle()) {}

    double line(PdfFace face, double size) const { return m_writer.lineHeight(face, size); }

    // Dividing by the sum makes the columns fill the content width whatever the shares add up to,
    // so one share can be changed without adjusting the others.
    QList<double> columns() const {
        const double width = m_page.contentWidth();
        double sum = 0;
        for (double share : kPaidPdfColumns) {
            sum += share;
        }
        QList<double> widths;
        for (double share : kPaidPdfColumns) {
            widths.append(width * share / sum);
        }
        return widths;
    }

    static PdfTableStyle tableStyle() {
        return PdfTableStyle{.fontSize = kPaidPdfCellSize,
                             .padX = 4.0,
                             .padY = 3.0,
                             .borderWidth = 0.4,
                             .borderGray = kPaidPdfBorderGray,
                             .headingGray = kPaidPdfHeadingGray};
    }

    // Adds up the same steps that drawHeader takes, without drawing. The company block and the
    // client line are optional under the same conditions in both, and a line added to one must be
    // added to the other, or the table would overlap the header or leave a gap.
    double headerHeight() const {
        double h = 0;
        if (m_company) {
            h += pdfReportCompanyBlockHeight(m_writer, *m_company) + 8.0;
        }
        h += line(PdfFace::openSansBold, 14) + 4.0;
        h += line(PdfFace::openSans, 10);
        if (!m_input.clientName.trimmed().isEmpty()) {
            h += line(PdfFace::openSans, 10);
        }
        h += line(PdfFace::openSans, 9) + line(PdfFace::openSans, 8);
        // The 8 is the gap under the last text line, the 16 a band with the rule at its middle,
        // and the 6 the space before the table.
        return h + 8.0 + 16.0 + 6.0;
    }

    double drawHeader() {
        const double left = m_page.left;
        double y = m_page.top;
        if (m_company) {
            y = drawPdfReportCompanyBlock(m_writer, *m_company, left, y) + 8.0;
        }
        m_writer.drawText(left, y, PaidPdfTexts::kTitle, PdfFace::openSansBold, 14);
        y += line(PdfFace::openSansBold, 14) + 4.0;
        m_writer.drawText(left, y, u"Venda: "_s + m_input.saleNumber, PdfFace::openSans, 10);
        y += line(PdfFace::openSans, 10);
        const QString client = m_input.clientName.trimmed();
        if (!client.isEmpty()) {
            m_writer.drawText(left, y, u"Cliente: "_s + client, PdfFace::openSans, 10);
            y += line(PdfFace::openSans, 10);
        }
        m_writer.drawText(left, y,
                          u"Original: "_s + formatCouponCurrency(m_input.valorOriginal) + u"  ·  Recebido: "_s +
                              formatCouponCurrency(m_input.valorRecebido) + u"  ·  Pendente: "_s +
                              formatCouponCurrency(m_input.valorPendente),
                          PdfFace::openSans, 9);
        y += line(PdfFace::openSans, 9);
        m_writer.drawText(left, y, u"Emitido em: "_s + m_input.emitidoEm.toString(u"dd/MM/yyyy HH:mm"_s),
                          PdfFace::openSans, 8);
        y += line(PdfFace::openSans, 8) + 8.0;
        m_writer.drawLine({left, y + 8.0}, {left + m_page.contentWidth(), y + 8.0}, 0.6, 0);
        // Returns the measured height instead of the running y, so the position agrees with the
        // header height that build gives to the flow.
        return m_page.top + headerHeight();
    }

    // Expects parts already filtered and a total that belongs to them; neither is checked again
    // here. With no parts the body is a single sentence, without heading row or total.
    QByteArray build(const QList<QJsonObject> &received, double total) {
        // Held by a shared pointer because the heading's drawing callback, copied for each row,
        // needs the same measured row.
        auto heading = std::make_shared<PdfTableRow>(m_table.makeRow({{u"Data"_s, PdfAlign::left, true},
                                                                      {u"Forma"_s, PdfAlign::left, true},
                                                                      {u"Valor"_s, PdfAlign::right, true},
                                                                      {u"Obs."_s, PdfAlign::left, true}},
                                                                     true));
        const double left = m_page.left;
        const double width = m_page.contentWidth();
        PdfReportFlow flow;
        if (received.isEmpty()) {
            flow.add(line(PdfFace::openSans, 10), [left](PdfWriter &writer, double top) {
                writer.drawText(left, top, PaidPdfTexts::kEmpty, PdfFace::openSans, 10);
            });
        } else {
            // A plain pointer is enough for the table: the flow is local and renders before this
            // method returns, while the table is a member of the layout.
            const PdfReportTable *table = &m_table;
            auto drawHeading = [table, heading, left](PdfWriter &writer, double top) {
                table->drawRow(writer, *heading, left, top);
            };
            // The heading row opens the table on every page it reaches.
            flow.add(heading->height, drawHeading);
            for (const QJsonObject &part : received) {
                const QJsonValue method = part.value(u"method"_s);
                const QString label = jsonIsPresent(method) ? jsonTextForm(method) : u"-"_s;
                QJsonValue note = part.value(u"statusNote"_s);
                // The note on the status takes precedence; the general note is read only when
                // there is none.
                if (!jsonIsPresent(note)) {
                    note = part.value(u"note"_s);
                }
                // Each row is measured once here and then owned by its callback, since the loop's
                // own variables are gone by the time the flow renders.
                auto row = std::make_shared<PdfTableRow>(
                    m_table.makeRow({{paidPdfPartDate(part), PdfAlign::left, false},
                                     {label, PdfAlign::left, false},
                                     {formatCouponCurrency(paidPdfPartAmount(part)), PdfAlign::right,
                                      false},
                                     {paidPdfText(note).trimmed(), PdfAlign::left, false}}));
                flow.add(
                    row->height,
                    [table, row, left](PdfWriter &writer, double top) { table->drawRow(writer, *row, left, top); },
                    heading->height, drawHeading);
            }
            const QString totalText = PaidPdfTexts::kTotal + formatCouponCurrency(total);
            // The 10 points of space above the total are part of the block's height, so the
            // callback adds them to top before drawing.
            flow.add(10.0 + line(PdfFace::openSansBold, 10), [totalText, left, width](PdfWriter &writer, double top) {
                writer.drawTextAligned(left, top + 10.0, width, totalText, PdfFace::openSansBold, 10,
                                       PdfAlign::right);
            });
        }
        const PdfReportFooter footer{.text = PaidPdfTexts::kFooter, .space = 8.0, .gap = 12.0, .ruleWidth = 0.4};
        return flow.render(
            m_writer, m_page, headerHeight(), [this](PdfWriter &, int) { return drawHeader(); }, footer);
    }

private:
    PdfWriter &m_writer;
    const CaixaRecebimentoPagoPdfInput &m_input;
    const std::optional<PdfReportCompanyBlock> &m_company;
    // Must stay declared before m_table: members are initialised in the order of declaration, and
    // the table's widths are computed from this page.
    PdfReportPage m_page;
    PdfReportTable m_table;
};

}  // namespace

// Decides which parts the report lists and sums: forecasts, reversals and amounts below a centavo
// are left out.
bool parteRecebidaNoRelatorio(const QJsonObject &part) {
    if (jsonIsTrue(part.value(u"previsto"_s))) {
        return false;
    }
    // The method key is looked at only when there is no label. Here the text must begin with
    // "estorno", whereas the status and its note below need only contain "estorn", which also
    // catches "estornado" and "estornada".
    const QJsonValue label = jsonFirstOf(part, {"method", "methodKey"});
    if (paidPdfText(label).trimmed().toLower().startsWith(u"estorno"_s)) {
        return false;
    }
    if (paidPdfText(part.value(u"status"_s)).toLower().contains(u"estorn"_s) ||
        paidPdfText(part.value(u"statusNote"_s)).toLower().contains(u"estorn"_s)) {
        return false;
    }
    // The limit sits just under one centavo: 0.01 stays, while a residue of 0.004, a negative
    // amount or an unreadable one, which reads as 0, drops out.
    return paidPdfPartAmount(part) > 0.009;
}

// The input is taken by value so that it lives in the coroutine's own frame. A reference could
// dangle after the co_await, once the caller has moved on, and the layout still refers to it
// afterwards.
QCoro::Task<QByteArray> buildCaixaRecebimentoPagoPdf(CaixaRecebimentoPagoPdfInput input) {
    PdfWriter writer;
    // These are the two faces the layout measures and draws its own texts with, requested before
    // any measuring starts.
    writer.requireFace(PdfFace::openSans);
    writer.requireFace(PdfFace::openSansBold);
    QList<QJsonObject> received;
    // Summed in whole centavos, each part as its line shows it.
    qint64 totalCents = 0;
    for (const QJsonObject &part : input.partes) {
        if (parteRecebidaNoRelatorio(part)) {
            received.append(part);
            totalCents += moneyCents(paidPdfPartAmount(part)).value_or(0);
        }
    }
    // Whole centavos keep the sum exact: 0.10 and 0.20 make 30 and give 0.30, where adding doubles
    // gives 0.30000000000000004.
    const double total = static_cast<double>(totalCents) / 100.0;
    auto reading = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> profile = co_await std::move(reading);
    const std::optional<PdfReportCompanyBlock> company = PdfReportCompanyHeader::bloco(profile);
    writer.setTitle(u"Recebido - "_s + input.saleNumber);
    PaidPdfLayout layout(writer, input, company);
    co_return layout.build(received, total);
}

// The callback holds its own copy of the input and hands a fresh copy to each build, so it can run
// more than once. The page format it receives is ignored; the layout uses its own page.
CouponLayoutCallback caixaRecebimentoPagoPdfLayout(CaixaRecebimentoPagoPdfInput input) {
    return [input](CouponPageFormat) { return buildCaixaRecebimentoPagoPdf(input); };
}

}  // namespace qv
