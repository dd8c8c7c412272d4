/*
 * Prints where a material's stock came from, one table row per origin. The builder's static
 * helpers turn the loosely typed JSON of an origin into text, numbers and dates, and cut the
 * origins into slices of a fixed size, one per page. build() waits for the company profile and
 * passes it to buildWith(), which sets up the writer and runs the layout class. The layout draws
 * each page directly, from the header down to the table, with every step returning the y where the
 * next begins; the page count is known from the slices before drawing starts.
 */
#include "utils/pdf/inventory_trace_pdf.h"

#include "core/utils/api_date_time.h"
#include "core/utils/number_text.h"
#include "core/utils/json_values.h"

#include "domain/entities/company_profile.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_report_flow.h"
#include "utils/pdf/pdf_writer.h"

#include <QColor>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The margin of pages with a table; the page without origins uses the wider one below.
// tabelaPagina() draws at this margin itself, so the header must be given the same one.
constexpr double kTraceTableMargin = 20.0;
constexpr double kTraceEmptyMargin = 24.0;
constexpr double kTraceBorder = 0.3;
// Counts in three places that must agree: the table's style, the least width of a column and the
// room for a shortened text.
constexpr double kTraceCellPad = 2.0;
constexpr double kTraceHeadingSize = 6.5;
constexpr double kTraceDataSize = 6.0;
// Bounds a row's height. Rows are drawn down the page without a check of its foot, so this cap and
// the number of origins per page together decide how far down the table reaches.
constexpr int kTraceCellMaxLines = 2;
const QColor kTraceHeadingColor(0xE0, 0xE0, 0xE0);
constexpr double kTraceBorderGray = 158.0 / 255.0;  // 0x9E9E9E

const QString kTracePdfTitle = u"Rastreio de origem do estoque"_s;
const QString kTraceContinuationTitle = u"Rastreio de origem do estoque (continuacao)"_s;
const QString kTraceEmpty = u"Nenhuma entrada com saldo identificado."_s;


// A value as the report prints it: reals to 15 significant digits.
QString traceValueText(const QJsonValue &value) { return jsonText(value, {.realPrecision = 15}); }

// Used for two tables that differ in font size alone, 6.5 for the headings and 6 for the data.
PdfTableStyle traceTableStyle(double fontSize) {
    PdfTableStyle style;
    style.fontSize = fontSize;
    style.padX = kTraceCellPad;
    style.padY = kTraceCellPad;
    style.borderWidth = kTraceBorder;
    style.borderGray = kTraceBorderGray;
    style.headingColor = kTraceHeadingColor;
    return style;
}

// The order is shared by position with the widths in traceColumnWidths() and the cells in
// linhaDado(); a new column has to be added at the same place in all three.
const QStringList kTraceHeadings{u"#"_s,     u"Pagamento"_s, u"Fornecedor"_s, u"CPF/CNPJ"_s,
                                 u"Contato"_s, u"Forma pag."_s, u"Pedido"_s,    u"Data"_s,
                                 u"Saldo"_s,  u"Entrada"_s,   u"Consumido"_s};

// "#" fixed at 16 points; the other ten share the rest by weight. A heading
// wider than its share ("Consumido" in bold 6.5 is a little wider than a 0.7
// share less the cell margins) gets just the width that keeps it whole, taken
// from the others.
QList<double> traceColumnWidths(const PdfWriter &writer, double width) {
    // The weights add up to 9.6. For a width of 560, 544 points are left after the "#" column, so
    // a 0.7 share is about 39.7 points.
    QList<double> fixed{16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QList<double> flex{0, 1.4, 1.2, 1.1, 1.0, 1.0, 0.8, 1.0, 0.7, 0.7, 0.7};
    QList<double> widths = PdfReportTable::columnWidths(width, fixed, flex);
    bool grown = false;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // Text width rounded up, both cell margins and one spare point: a heading 35.2 points wide
        // needs 36 + 4 + 1 = 41.
        const double need =
            std::ceil(writer.textWidth(kTraceHeadings.at(i), PdfFace::openSansBold, kTraceHeadingSize)) +
            2 * kTraceCellPad + 1.0;
        // A column that is too narrow changes from a share to a fixed width. Its weight must
        // become 0, or it would also take part in sharing out the rest. "#" has no weight and so
        // keeps its 16 points.
        if (flex.at(i) > 0 && widths.at(i) < need) {
            fixed[i] = need;
            flex[i] = 0;
            grown = true;
        }
    }
    // The second pass shares what is left among the columns that still have a weight; without a
    // grown column the first result stands.
    return grown ? PdfReportTable::columnWidths(width, fixed, flex) : widths;
}

// One line of a page header, already broken to the page's width.
struct TraceHeaderLine {
    // Holds one text as wrapped; gapAfter is added once, below the last of its lines.
    QStringList lines;
    PdfFace face = PdfFace::openSans;
    double size = 9.0;
    double gapAfter = 0.0;
};

// Works without the report flow: one slice is one page, so "Pagina 1 de 3" can be written while
// the first page is drawn. It refers to the writer, the input and the company block, which must
// outlive it.
class TracePdfLayout {
public:
    TracePdfLayout(PdfWriter &writer, const InventoryTracePdfBuilder::Input &input,
                   const std::optional<PdfReportCompanyBlock> &company)
        : m_writer(writer), m_input(input), m_company(company) {}

    // An empty list of origins gives no slices and goes to a page of its own, without table or
    // total. Otherwise both tables are made from the same columns, so the smaller data text lines
    // up under the headings.
    QByteArray build() {
        const QList<QList<QJsonObject>> fatias = InventoryTracePdfBuilder::fatiasPorPagina(m_input.origens);
        if (fatias.isEmpty()) {
            buildEmpty();
            return m_writer.save();
        }
        const double width = PdfReportPage::kWidth - 2 * kTraceTableMargin;
        const QList<double> columns = traceColumnWidths(m_writer, width);
        const PdfReportTable heading(m_writer, columns, traceTableStyle(kTraceHeadingSize));
        const PdfReportTable data(m_writer, columns, traceTableStyle(kTraceDataSize));
        // Made once, since the heading is the same on every page.
        const PdfTableRow headingRow = linhaCabecalhoTabela(heading);
        const int pages = static_cast<int>(fatias.size());
        // Rows drawn on earlier pages, so the "#" column runs on through the document: after a
        // first slice of 30, the second page starts at 31.
        qsizetype offset = 0;
        for (int p = 0; p < pages; ++p) {
            m_writer.addPage(QSizeF(PdfReportPage::kWidth, PdfReportPage::kHeight));
            double y = p == 0 ? cabecalhoPagina(kTraceTableMargin, width, p + 1, pages)
                              : cabecalhoPaginaContinuacao(kTraceTableMargin, width, p + 1, pages);
            y = tabelaPagina(heading, headingRow, data, fatias.at(p), offset, y);
            offset += fatias.at(p).size();
            // The total stands 8 points under the last table and counts all origins, not those of
            // the last page.
            if (p == pages - 1) {
                y += 8.0;
                m_writer.drawText(kTraceTableMargin, y,
                                  u"Total de registros: "_s + QString::number(m_input.origens.size()),
                                  PdfFace::openSansBold, 9);
            }
        }
        return m_writer.save();
    }

private:
    // Uses the first page's header with the counter "Pagina 1 de 1", so the material and its stock
    // figures are still shown, and centres the message under it.
    void buildEmpty() {
        m_writer.addPage(QSizeF(PdfReportPage::kWidth, PdfReportPage::kHeight));
        const double width = PdfReportPage::kWidth - 2 * kTraceEmptyMargin;
        const double y = cabecalhoPagina(kTraceEmptyMargin, width, 1, 1);
        for (const QString &line : m_writer.wrapText(kTraceEmpty, PdfFace::openSans, 10, width)) {
            m_writer.drawTextAligned(kTraceEmptyMargin, y, width, line, PdfFace::openSans, 10, PdfAlign::center);
        }
    }

    // Draws the lines from `top`; returns the y below them.
    double drawLines(const QList<TraceHeaderLine> &lines, double left, double top) {
        double y = top;
        for (const TraceHeaderLine &line : lines) {
            // One step serves all the lines of a wrapped text, as they share face and size.
            const double step = m_writer.lineHeight(line.face, line.size);
            for (const QString &text : line.lines) {
                m_writer.drawText(left, y, text, line.face, line.size);
                y += step;
            }
            y += line.gapAfter;
        }
        return y;
    }

    // Wraps to the width given, so a long material name takes more lines and moves everything
    // under it down.
    TraceHeaderLine headerLine(const QString &text, PdfFace face, double size, double width, double gapAfter = 0) {
        return TraceHeaderLine{m_writer.wrapText(text, face, size, width), face, size, gapAfter};
    }

    static QString pageCounter(int page, int pages) {
        return u"Pagina "_s + QString::number(page) + u" de "_s + QString::number(pages);
    }

    // Draws the full header of the first page and returns the y for what follows. That y is not
    // fixed: it depends on the company block, on how the texts wrap and on whether there is a
    // code.
    double cabecalhoPagina(double margin, double width, int page, int pages) {
        double y = margin;
        if (m_company) {
            y = drawPdfReportCompanyBlock(m_writer, *m_company, margin, y) + 6.0;
        }
        static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
        QList<TraceHeaderLine> lines;
        lines.append(headerLine(kTracePdfTitle, PdfFace::openSansBold, 16, width));
        lines.append(headerLine(m_input.materialNome, PdfFace::openSans, 12, width));
        // A code of blanks leaves the line out, so "Codigo: " never stands without a value.
        const QString code = m_input.materialCodigo.trimmed();
        if (!code.isEmpty()) {
            lines.append(headerLine(u"Codigo: "_s + code, PdfFace::openSans, 10, width));
        }
        lines.append(headerLine(pageCounter(page, pages), PdfFace::openSans, 9, width));
        // geradoEm is printed in the time zone it carries, without a conversion. The 8 points
        // after it set the two stock figures apart.
        lines.append(headerLine(u"Gerado em "_s + ptBr.toString(m_input.geradoEm, u"dd/MM/yyyy HH:mm"_s),
                                PdfFace::openSans, 9, width, 8.0));
        lines.append(headerLine(u"Estoque atual: "_s + qtd(m_input.estoqueAtual), PdfFace::openSansBold, 10, width));
        lines.append(headerLine(u"Total identificado: "_s + qtd(m_input.totalIdentificado), PdfFace::openSansBold,
                                10, width, 8.0));
        return drawLines(lines, margin, y);
    }

    // The later pages get a short header without company block, code, time or stock figures, so
    // their table starts higher than the first page's.
    double cabecalhoPaginaContinuacao(double margin, double width, int page, int pages) {
        QList<TraceHeaderLine> lines;
        lines.append(headerLine(kTraceContinuationTitle, PdfFace::openSansBold, 11, width));
        lines.append(headerLine(m_input.materialNome, PdfFace::openSans, 9, width));
        lines.append(headerLine(pageCounter(page, pages), PdfFace::openSans, 9, width, 6.0));
        return drawLines(lines, margin, margin);
    }

    static PdfTableRow linhaCabecalhoTabela(const PdfReportTable &table) {
        QList<PdfTableCell> cells;
        for (const QString &text : kTraceHeadings) {
            cells.append(celulaCabecalho(text));
        }
        return table.makeRow(cells, true);
    }

    // Headings are left-aligned in every column, also above the right-aligned quantities.
    static PdfTableCell celulaCabecalho(const QString &text) { return PdfTableCell{text, PdfAlign::left, true}; }
    static PdfTableCell celulaDado(const QString &text, PdfAlign align = PdfAlign::left) {
        return PdfTableCell{text, align, false};
    }

    // A data row whose cells keep at most two lines; a cut second line ends
    // in "..." so a cut text is not taken for a whole one.
    PdfTableRow linhaDado(const PdfReportTable &table, const QList<double> &widths, const QJsonObject &origem,
                          qsizetype number) const {
        // "nomePagamento" is preferred; when it yields no text, blanks included, "pagamento" is
        // used in its place.
        QJsonValue pagamento = origem.value(u"nomePagamento"_s);
        if (InventoryTracePdfBuilder::texto(pagamento, QString()).isEmpty()) {
            pagamento = origem.value(u"pagamento"_s);
        }
        // Without a remaining quantity the origin's "quantidade" is printed as the balance.
        QJsonValue remaining = origem.value(u"quantidadeRemanescente"_s);
        if (!jsonIsPresent(remaining)) {
            remaining = origem.value(u"quantidade"_s);
        }
        const double saldo = InventoryTracePdfBuilder::num(remaining);
        // This figure and the consumed one print "-" when they are not above 0, while the balance
        // is always printed as a quantity.
        const double entrada = InventoryTracePdfBuilder::num(origem.value(u"quantidadeOriginal"_s));
        const double consumido = InventoryTracePdfBuilder::num(origem.value(u"quantidadeConsumida"_s));
        // Without text, the CPF/CNPJ and contact cells stay blank, the payment method reads "Nao
        // informada" and the date "-".
        const QList<PdfTableCell> cells{
            celulaDado(QString::number(number), PdfAlign::center),
            celulaDado(InventoryTracePdfBuilder::texto(pagamento)),
            celulaDado(InventoryTracePdfBuilder::texto(origem.value(u"nomeFornecedor"_s))),
            celulaDado(InventoryTracePdfBuilder::texto(origem.value(u"cpfCnpj"_s), QString())),
            celulaDado(InventoryTracePdfBuilder::texto(origem.value(u"telefoneContato"_s), QString())),
            celulaDado(InventoryTracePdfBuilder::texto(origem.value(u"formaPagamento"_s), u"Nao informada"_s)),
            celulaDado(InventoryTracePdfBuilder::texto(origem.value(u"numeroPedido"_s))),
            celulaDado(InventoryTracePdfBuilder::formatarData(origem.value(u"dataCompra"_s)).value_or(u"-"_s)),
            celulaDado(qtd(saldo), PdfAlign::right),
            celulaDado(entrada > 0 ? qtd(entrada) : u"-"_s, PdfAlign::right),
            celulaDado(consumido > 0 ? qtd(consumido) : u"-"_s, PdfAlign::right),
        };
        // The row comes back with every cell wrapped in full; the loop then cuts the cells, so the
        // height has to be worked out again below.
        PdfTableRow row = table.makeRow(cells);
        // Starts at 1 so a row keeps the height of one line even if all its cells were empty.
        int most = 1;
        for (qsizetype i = 0; i < row.lines.size(); ++i) {
            QStringList &lines = row.lines[i];
            // A text wrapped to four lines keeps the first two, and the second is shortened until
            // the dots fit. A text of exactly two lines is left as it is.
            if (lines.size() > kTraceCellMaxLines) {
                lines = lines.mid(0, kTraceCellMaxLines);
                lines.last() = withEllipsis(lines.last(), widths.value(i) - 2 * kTraceCellPad);
            }
            most = std::max(most, static_cast<int>(lines.size()));
        }
        // Set by the tallest cell after the cut: with two lines it is two line heights plus 4
        // points of cell margin. Without this, a shortened row would keep the height of its full
        // text.
        row.height = most * m_writer.lineHeight(PdfFace::openSans, kTraceDataSize) + 2 * kTraceCellPad;
        return row;
    }

    // Drops one character at a time until the line and its dots fit the width. Trimming comes
    // after, so a cut behind a space gives "Casa..." and not "Casa ...". If nothing fits, the dots
    // are returned alone.
    QString withEllipsis(QString line, double width) const {
        const QString ellipsis = u"..."_s;
        while (!line.isEmpty() && m_writer.textWidth(line + ellipsis, PdfFace::openSans, kTraceDataSize) > width) {
            line.chop(1);
        }
        return line.trimmed() + ellipsis;
    }

    // Draws the heading row and one slice under it, and returns the y below the last row.
    double tabelaPagina(const PdfReportTable &heading, const PdfTableRow &headingRow, const PdfReportTable &data,
                        const QList<QJsonObject> &fatia, qsizetype offset, double top) {
        // The same function that sized the tables is asked again, because linhaDado() needs each
        // column's width to shorten texts.
        const QList<double> widths = traceColumnWidths(m_writer, heading.width());
        double y = heading.drawRow(m_writer, headingRow, kTraceTableMargin, top);
        for (qsizetype i = 0; i < fatia.size(); ++i) {
            // i starts at 0 on each page; offset carries the numbering over and the 1 makes it
            // start at 1.
            const PdfTableRow row = linhaDado(data, widths, fatia.at(i), offset + i + 1);
            y = data.drawRow(m_writer, row, kTraceTableMargin, y);
        }
        return y;
    }

    QString qtd(double quantity) const { return InventoryTracePdfBuilder::qtd(quantity, m_input.unidade); }

    PdfWriter &m_writer;
    const InventoryTracePdfBuilder::Input &m_input;
    const std::optional<PdfReportCompanyBlock> &m_company;
};

}  // namespace

InventoryTracePdfBuilder::InventoryTracePdfBuilder(Input input) : m_input(std::move(input)) {}

// The last slice takes what is left, as mid() stops at the list's end: one origin more than two
// full pages gives three slices, the last with a single row. The origins keep their order, and no
// origins give no slices at all.
QList<QList<QJsonObject>> InventoryTracePdfBuilder::fatiasPorPagina(const QList<QJsonObject> &origens) {
    QList<QList<QJsonObject>> fatias;
    for (qsizetype start = 0; start < origens.size(); start += kOrigensPorPagina) {
        fatias.append(origens.mid(start, kOrigensPorPagina));
    }
    return fatias;
}

// A unit of blanks prints as "UN", so a quantity always carries a unit.
QString InventoryTracePdfBuilder::qtd(double quantity, const QString &unidade) {
    const QString unit = unidade.trimmed();
    return quantityText(quantity, 2) + u' ' + (unit.isEmpty() ? u"UN"_s : unit);
}

double InventoryTracePdfBuilder::num(const QJsonValue &value) { return parseServiceDecimal(value); }

// Trims before testing, so a value of blanks gives the fallback just like one without text.
QString InventoryTracePdfBuilder::texto(const QJsonValue &value, const QString &fallback) {
    const QString text = traceValueText(value).trimmed();
    return text.isEmpty() ? fallback : text;
}

// Gives no value for an absent or blank date, which lets the caller choose the placeholder.
std::optional<QString> InventoryTracePdfBuilder::formatarData(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    // Read as the trace dialog reads it, so one purchase prints the hour the
    // screen shows.
    const std::optional<QDateTime> at = readApiDateTime(value);
    if (at) {
        static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
        return ptBr.toString(*at, u"dd/MM/yyyy HH:mm"_s);
    }
    // A date that can't be read is printed as it came: "ontem" stays "ontem", so the information
    // isn't lost from the row.
    const QString text = traceValueText(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

QCoro::Task<QByteArray> InventoryTracePdfBuilder::build() const {
    // The builder may be a temporary that is gone once the profile arrives:
    // what the document needs is copied before the first wait.
    const InventoryTracePdfBuilder self(m_input);
    auto reading = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> profile = co_await std::move(reading);
    co_return self.buildWith(profile);
}

// The faces must be in place before the layout measures headings and wraps texts. The company
// block is a local made before the layout, which refers to it while it draws.
QByteArray InventoryTracePdfBuilder::buildWith(const std::optional<CompanyProfile> &profile) const {
    PdfWriter writer;
    // Names from the service carry Portuguese letters: the embedded faces
    // show them, and a missing face is said rather than left blank.
    writer.requireFace(PdfFace::openSans);
    writer.requireFace(PdfFace::openSansBold);
    writer.setTitle(kTracePdfTitle);
    const std::optional<PdfReportCompanyBlock> company = PdfReportCompanyHeader::bloco(profile);
    TracePdfLayout layout(writer, m_input, company);
    return layout.build();
}

// Gathers the arguments into one input that the callback owns. geradoEm is fixed here, so a
// document built again from the same callback shows the same time. The page format is ignored, and
// each call uses a temporary builder whose build() copies the input before waiting.
CouponLayoutCallback inventoryTracePdfLayout(QDateTime geradoEm, QString materialCodigo, QString materialNome,
                                             QList<QJsonObject> origens, QString unidade, double estoqueAtual,
                                             double totalIdentificado) {
    InventoryTracePdfBuilder::Input input;
    input.geradoEm = std::move(geradoEm);
    input.materialCodigo = materialCodigo.trimmed();
    input.materialNome = std::move(materialNome);
    input.origens = std::move(origens);
    input.unidade = std::move(unidade);
    input.estoqueAtual = estoqueAtual;
    input.totalIdentificado = totalIdentificado;
    return [input = std::move(input)](CouponPageFormat) { return InventoryTracePdfBuilder(input).build(); };
}

}  // namespace qv
