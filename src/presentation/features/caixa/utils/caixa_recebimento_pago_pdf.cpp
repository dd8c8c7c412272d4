#include "presentation/features/caixa/utils/caixa_recebimento_pago_pdf.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/receipts/coupon_shared.h"

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

constexpr double kPaidPdfPageWidth = 595.28;
constexpr double kPaidPdfPageHeight = 841.89;
constexpr double kPaidPdfLeft = 22.0;
constexpr double kPaidPdfTop = 24.0;
constexpr double kPaidPdfRight = 22.0;
constexpr double kPaidPdfBottom = 32.0;
constexpr double kPaidPdfCellSize = 8.0;
constexpr double kPaidPdfCellPadX = 4.0;
constexpr double kPaidPdfCellPadY = 3.0;
constexpr double kPaidPdfBorderGray = 117.0 / 255.0;
constexpr double kPaidPdfHeadingGray = 224.0 / 255.0;
constexpr double kPaidPdfColumns[] = {1.4, 1.6, 1.1, 2.2};

struct PaidPdfTexts {
    static inline const QString kTitle = u"Relatorio de recebimentos"_s;
    static inline const QString kFooter = u"Quarvex - Relatorio do que ja foi recebido nesta venda"_s;
    static inline const QString kEmpty = u"Nenhum recebimento confirmado nesta venda."_s;
    static inline const QString kTotal = u"Total neste relatorio: "_s;
};

// An amount as the report reads it (a text in the pt_BR way; 0 when unreadable).
double paidPdfAmount(const QJsonValue &value) { return parseJsonDouble(value); }

QString paidPdfText(const QJsonValue &value) { return jsonIsPresent(value) ? jsonTextForm(value) : QString(); }

QString paidPdfPartDate(const QJsonObject &part) {
    const QJsonValue at = jsonFirstOf(part, {"paidAt", "dateTime", "addedAt", "createdAt"});
    if (at.isUndefined()) {
        return u"—"_s;
    }
    const std::optional<QDateTime> parsed = parseApiDateTime(jsonTextForm(at));
    return parsed ? parsed->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : u"—"_s;
}

struct PaidPdfCell {
    QString text;
    bool right = false;
    bool bold = false;
};

struct PaidPdfRow {
    QList<PaidPdfCell> cells;
    QList<QStringList> lines;  // each cell's wrapped lines
    double height = 0;
    bool heading = false;
};

// What one page holds, fixed before anything is drawn so the footers know
// the page count.
struct PaidPdfPage {
    QList<int> rows;  // indexes into the table's rows (the heading is drawn on every page)
    bool total = false;
    bool empty = false;
};

class PaidPdfLayout {
public:
    PaidPdfLayout(PdfWriter &writer, const CaixaRecebimentoPagoPdfInput &input,
                  const std::optional<PdfReportCompanyBlock> &company)
        : m_writer(writer), m_input(input), m_company(company) {
        m_width = kPaidPdfPageWidth - kPaidPdfLeft - kPaidPdfRight;
        double sum = 0;
        for (double share : kPaidPdfColumns) {
            sum += share;
        }
        for (double share : kPaidPdfColumns) {
            m_columns.append(m_width * share / sum);
        }
    }

    double line(PdfFace face, double size) const { return m_writer.lineHeight(face, size); }

    double headerHeight() const {
        double h = 0;
        if (m_company) {
            for (const PdfReportHeaderLine &l : m_company->lines) {
                h += line(l.bold ? PdfFace::openSansBold : PdfFace::openSans, l.fontSize) + 2.0;
            }
            h += 8.0;
        }
        h += line(PdfFace::openSansBold, 14) + 4.0;
        h += line(PdfFace::openSans, 10);
        if (!m_input.clientName.trimmed().isEmpty()) {
            h += line(PdfFace::openSans, 10);
        }
        h += line(PdfFace::openSans, 9) + line(PdfFace::openSans, 8);
        return h + 8.0 + 16.0 + 6.0;
    }

    double footerHeight() const { return 16.0 + 4.0 + line(PdfFace::openSans, 8); }

    PaidPdfRow makeRow(QList<PaidPdfCell> cells, bool heading) const {
        PaidPdfRow row;
        row.heading = heading;
        int most = 1;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const PdfFace face = cells[i].bold ? PdfFace::openSansBold : PdfFace::openSans;
            const QStringList wrapped =
                m_writer.wrapText(cells[i].text, face, kPaidPdfCellSize, m_columns[i] - 2 * kPaidPdfCellPadX);
            most = std::max(most, static_cast<int>(wrapped.size()));
            row.lines.append(wrapped);
        }
        row.cells = std::move(cells);
        row.height = most * line(PdfFace::openSans, kPaidPdfCellSize) + 2 * kPaidPdfCellPadY;
        return row;
    }

    void drawHeader() {
        double y = kPaidPdfTop;
        if (m_company) {
            for (const PdfReportHeaderLine &l : m_company->lines) {
                const PdfFace face = l.bold ? PdfFace::openSansBold : PdfFace::openSans;
                m_writer.drawText(kPaidPdfLeft, y, l.text, face, l.fontSize);
                y += line(face, l.fontSize) + 2.0;
            }
            y += 8.0;
        }
        m_writer.drawText(kPaidPdfLeft, y, PaidPdfTexts::kTitle, PdfFace::openSansBold, 14);
        y += line(PdfFace::openSansBold, 14) + 4.0;
        m_writer.drawText(kPaidPdfLeft, y, u"Venda: "_s + m_input.saleNumber, PdfFace::openSans, 10);
        y += line(PdfFace::openSans, 10);
        const QString client = m_input.clientName.trimmed();
        if (!client.isEmpty()) {
            m_writer.drawText(kPaidPdfLeft, y, u"Cliente: "_s + client, PdfFace::openSans, 10);
            y += line(PdfFace::openSans, 10);
        }
        m_writer.drawText(kPaidPdfLeft, y,
                          u"Original: "_s + formatCouponCurrency(m_input.valorOriginal) + u"  ·  Recebido: "_s +
                              formatCouponCurrency(m_input.valorRecebido) + u"  ·  Pendente: "_s +
                              formatCouponCurrency(m_input.valorPendente),
                          PdfFace::openSans, 9);
        y += line(PdfFace::openSans, 9);
        m_writer.drawText(kPaidPdfLeft, y, u"Emitido em: "_s + m_input.emitidoEm.toString(u"dd/MM/yyyy HH:mm"_s),
                          PdfFace::openSans, 8);
        y += line(PdfFace::openSans, 8) + 8.0;
        m_writer.drawLine({kPaidPdfLeft, y + 8.0}, {kPaidPdfLeft + m_width, y + 8.0}, 0.6, 0);
    }

    void drawFooter(int page, int pages) {
        const double top = kPaidPdfPageHeight - kPaidPdfBottom - footerHeight();
        m_writer.drawLine({kPaidPdfLeft, top + 8.0}, {kPaidPdfLeft + m_width, top + 8.0}, 0.4, 0);
        const double rowTop = top + 20.0;
        const QString count = u"Pagina "_s + QString::number(page) + u" de "_s + QString::number(pages);
        const double rowHeight = line(PdfFace::openSans, 8);
        m_writer.drawText(kPaidPdfLeft, rowTop + rowHeight - line(PdfFace::openSans, 7), PaidPdfTexts::kFooter,
                          PdfFace::openSans, 7);
        m_writer.drawTextAligned(kPaidPdfLeft, rowTop, m_width, count, PdfFace::openSans, 8, PdfAlign::right);
    }

    double drawRow(const PaidPdfRow &row, double top) {
        double x = kPaidPdfLeft;
        if (row.heading) {
            m_writer.fillRect(QRectF(x, top, m_width, row.height), kPaidPdfHeadingGray);
        }
        const double lh = line(PdfFace::openSans, kPaidPdfCellSize);
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const PaidPdfCell &cell = row.cells[i];
            const PdfFace face = cell.bold ? PdfFace::openSansBold : PdfFace::openSans;
            double y = top + kPaidPdfCellPadY;
            for (const QString &text : row.lines[i]) {
                m_writer.drawTextAligned(x + kPaidPdfCellPadX, y, m_columns[i] - 2 * kPaidPdfCellPadX, text, face,
                                         kPaidPdfCellSize, cell.right ? PdfAlign::right : PdfAlign::left);
                y += lh;
            }
            m_writer.strokeRect(QRectF(x, top, m_columns[i], row.height), 0.4, kPaidPdfBorderGray);
            x += m_columns[i];
        }
        return top + row.height;
    }

    QByteArray build(const QList<QJsonObject> &received, double total) {
        const PaidPdfRow heading = makeRow({{u"Data"_s, false, true}, {u"Forma"_s, false, true},
                                            {u"Valor"_s, true, true}, {u"Obs."_s, false, true}},
                                           true);
        QList<PaidPdfRow> rows;
        rows.reserve(received.size());
        for (const QJsonObject &part : received) {
            const QJsonValue method = part.value(u"method"_s);
            const QString label = jsonIsPresent(method) ? jsonTextForm(method) : u"-"_s;
            QJsonValue note = part.value(u"statusNote"_s);
            if (!jsonIsPresent(note)) {
                note = part.value(u"note"_s);
            }
            rows.append(makeRow({{paidPdfPartDate(part), false, false},
                                 {label, false, false},
                                 {formatCouponCurrency(paidPdfAmount(part.value(u"value"_s))), true, false},
                                 {paidPdfText(note).trimmed(), false, false}},
                                false));
        }

        // Pagination first: every page's rows, so each footer knows the count.
        const double bodyTop = kPaidPdfTop + headerHeight();
        const double bodyBottom = kPaidPdfPageHeight - kPaidPdfBottom - footerHeight();
        const double totalHeight = 10.0 + line(PdfFace::openSansBold, 10);
        QList<PaidPdfPage> pages;
        pages.append(PaidPdfPage{});
        if (rows.isEmpty()) {
            pages.last().empty = true;
        } else {
            double y = bodyTop + heading.height;
            for (int i = 0; i < rows.size(); ++i) {
                if (y + rows[i].height > bodyBottom && !pages.last().rows.isEmpty()) {
                    pages.append(PaidPdfPage{});
                    y = bodyTop + heading.height;
                }
                pages.last().rows.append(i);
                y += rows[i].height;
            }
            if (y + totalHeight > bodyBottom) {
                pages.append(PaidPdfPage{});
            }
            pages.last().total = true;
        }

        const int count = static_cast<int>(pages.size());
        for (int p = 0; p < count; ++p) {
            m_writer.addPage(QSizeF(kPaidPdfPageWidth, kPaidPdfPageHeight));
            drawHeader();
            double y = bodyTop;
            const PaidPdfPage &page = pages[p];
            if (page.empty) {
                m_writer.drawText(kPaidPdfLeft, y, PaidPdfTexts::kEmpty, PdfFace::openSans, 10);
            }
            if (!page.rows.isEmpty()) {
                y = drawRow(heading, y);
                for (int index : page.rows) {
                    y = drawRow(rows[index], y);
                }
            }
            if (page.total) {
                m_writer.drawTextAligned(kPaidPdfLeft, y + 10.0, m_width,
                                         PaidPdfTexts::kTotal + formatCouponCurrency(total), PdfFace::openSansBold,
                                         10, PdfAlign::right);
            }
            drawFooter(p + 1, count);
        }
        return m_writer.save();
    }

private:
    PdfWriter &m_writer;
    const CaixaRecebimentoPagoPdfInput &m_input;
    const std::optional<PdfReportCompanyBlock> &m_company;
    double m_width = 0;
    QList<double> m_columns;
};

}  // namespace

bool parteRecebidaNoRelatorio(const QJsonObject &part) {
    if (jsonIsTrue(part.value(u"previsto"_s))) {
        return false;
    }
    const QJsonValue label = jsonFirstOf(part, {"method", "methodKey"});
    if (paidPdfText(label).trimmed().toLower().startsWith(u"estorno"_s)) {
        return false;
    }
    if (paidPdfText(part.value(u"status"_s)).toLower().contains(u"estorn"_s) ||
        paidPdfText(part.value(u"statusNote"_s)).toLower().contains(u"estorn"_s)) {
        return false;
    }
    return paidPdfAmount(jsonFirstOf(part, {"value", "valor"})) > 0.009;
}

QCoro::Task<QByteArray> buildCaixaRecebimentoPagoPdf(CaixaRecebimentoPagoPdfInput input) {
    PdfWriter writer;
    writer.requireFace(PdfFace::openSans);
    writer.requireFace(PdfFace::openSansBold);
    QList<QJsonObject> received;
    double total = 0;
    for (const QJsonObject &part : input.partes) {
        if (parteRecebidaNoRelatorio(part)) {
            received.append(part);
            total += paidPdfAmount(part.value(u"value"_s));
        }
    }
    auto reading = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> profile = co_await std::move(reading);
    const std::optional<PdfReportCompanyBlock> company = PdfReportCompanyHeader::bloco(profile);
    writer.setTitle(u"Recebido - "_s + input.saleNumber);
    PaidPdfLayout layout(writer, input, company);
    co_return layout.build(received, total);
}

CouponLayoutCallback caixaRecebimentoPagoPdfLayout(CaixaRecebimentoPagoPdfInput input) {
    return [input](CouponPageFormat) { return buildCaixaRecebimentoPagoPdf(input); };
}

}  // namespace qv
