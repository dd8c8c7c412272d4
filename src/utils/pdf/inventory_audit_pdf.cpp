/*
 * Turns stock count lines into a paged PDF. Two static converters bring a count in progress or a
 * session's JSON to the same line type, which the caller puts in the builder's Input. build()
 * copies the builder, takes the time, waits for the company profile and passes both to
 * buildWith(), which owns the writer and the company block while the layout class works on them by
 * reference. The layout wraps its header lines when constructed, then measures each body block and
 * gives the flow its height with a draw callback; rendering comes last.
 */
#include "utils/pdf/inventory_audit_pdf.h"

#include "core/utils/number_text.h"
#include "core/utils/json_values.h"

#include "domain/entities/company_profile.h"
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/pdf/pdf_report_flow.h"
#include "utils/pdf/pdf_writer.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Below this a difference is noise of the floating-point sums, not stock.
constexpr double kAuditZero = 1e-9;

// Used on all four sides, so it also sets the width every header line, table and note is wrapped
// to.
constexpr double kAuditMargin = 24.0;
constexpr double kAuditBorder = 1.0;
// Also counted twice in the width of the "Ajustado" column, so a change here widens that column
// too.
constexpr double kAuditCellPad = 5.0;
// The gap between the header's rule and the body.
constexpr double kAuditBodyGap = 8.0;
const QColor kAuditHeadingColor(0xE5, 0xE7, 0xEB);
const QColor kAuditNoteColor(0x6B, 0x72, 0x80);

const QString kAuditNote = u"Documento para conferencia. Ajustes aplicados geram movimentacao de estoque com origem "
                           u"AJUSTE vinculada ao inventario."_s;


// A value as the report prints it: reals to 15 significant digits.
QString auditText(const QJsonValue &value) { return jsonText(value, {.realPrecision = 15}); }


// A unit of blanks counts as none: "  " gives "UN" and " KG " gives "KG", so a printed quantity
// never ends without a unit.
QString auditUnit(const QString &unidade) {
    const QString unit = unidade.trimmed();
    return unit.isEmpty() ? u"UN"_s : unit;
}

QString auditQuantity(double value, const QString &unidade) {
    return quantityText(value, 2) + u' ' + auditUnit(unidade);
}

// Shared by the summary's count and by fmtDiff, so a row that prints "0" is never counted as
// differing. 0.1 + 0.2 - 0.3 leaves about 5.6e-17, far under the limit, and is no difference.
bool auditDiffers(double diferenca) { return std::abs(diferenca) > kAuditZero; }

// Converts to local time first, so a time held in UTC prints as the hour on the user's clock.
QString auditDate(const QDateTime &at) {
    static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    return ptBr.toString(at.toLocalTime(), u"dd/MM/yyyy HH:mm"_s);
}

// The one look of all the report's tables; they differ in font size alone (8 and 9 for the
// summary, 7 for the materials).
PdfTableStyle auditTableStyle(double fontSize) {
    PdfTableStyle style;
    style.fontSize = fontSize;
    style.padX = kAuditCellPad;
    style.padY = kAuditCellPad;
    style.borderWidth = kAuditBorder;
    style.borderGray = 0.0;
    style.headingColor = kAuditHeadingColor;
    return style;
}

// Heading cells: bold and centred.
QList<PdfTableCell> auditHeadingCells(const QStringList &texts) {
    QList<PdfTableCell> cells;
    for (const QString &text : texts) {
        cells.append(PdfTableCell{text, PdfAlign::center, true});
    }
    return cells;
}

// Data cells are all left-aligned and regular, the quantities included.
QList<PdfTableCell> auditDataCells(const QStringList &texts) {
    QList<PdfTableCell> cells;
    for (const QString &text : texts) {
        cells.append(PdfTableCell{text, PdfAlign::left, false});
    }
    return cells;
}

// One line of the page header: the text already broken to the page's width.
struct AuditHeaderLine {
    // Takes lines.size() line heights plus gapAfter on the page; the gap comes once, after the
    // last wrapped line.
    QStringList lines;
    PdfFace face = PdfFace::openSans;
    double size = 9.0;
    double gapAfter = 0.0;
};

// Measures with the same writer it draws with. It keeps references to the writer, the input and
// the company block, so all three must outlive it.
class AuditPdfLayout {
public:
    // The margins must be set before the content width is read, and the width before the first
    // addHeaderLine(), which wraps to it. Wrapping here lets headerHeight() answer before anything
    // is drawn.
    AuditPdfLayout(PdfWriter &writer, const InventoryAuditPdfBuilder::Input &input,
                   const std::optional<PdfReportCompanyBlock> &company, const QDateTime &emittedAt)
        : m_writer(writer), m_input(input), m_company(company) {
        m_page.left = kAuditMargin;
        m_page.top = kAuditMargin;
        m_page.right = kAuditMargin;
        m_page.bottom = kAuditMargin;
        m_width = m_page.contentWidth();

        addHeaderLine(u"Inventario fisico #"_s + QString::number(input.id), PdfFace::openSansBold, 14, 4.0);
        addHeaderLine(u"Status: "_s + input.status, PdfFace::openSans, 9);
        // A count still in progress may have no dates; a missing one drops its line and the header
        // gets shorter.
        if (input.dataInicio) {
            addHeaderLine(u"Inicio: "_s + auditDate(*input.dataInicio), PdfFace::openSans, 9);
        }
        if (input.dataFim) {
            addHeaderLine(u"Fim: "_s + auditDate(*input.dataFim), PdfFace::openSans, 9);
        }
        addHeaderLine(u"Usuario: "_s + input.usuario, PdfFace::openSans, 9);
        // A note of blanks is treated like no note, so "Obs.: " never stands alone.
        const QString note = input.observacao.value_or(QString()).trimmed();
        if (!note.isEmpty()) {
            addHeaderLine(u"Obs.: "_s + note, PdfFace::openSans, 9);
        }
        addHeaderLine(u"Emitido em "_s + auditDate(emittedAt), PdfFace::openSans, 8, 8.0);
    }

    // Must add up exactly what drawHeader() uses: the company block with its 6 points, the wrapped
    // lines with their gaps, the rule and the body gap. Below the last line's gap that is 0.5 + 8
    // = 8.5 points. An item added to one method and not to the other would shift the body against
    // the header.
    double headerHeight() const {
        double height = 0;
        if (m_company) {
            height += pdfReportCompanyBlockHeight(m_writer, *m_company) + 6.0;
        }
        for (const AuditHeaderLine &line : m_header) {
            height += line.lines.size() * m_writer.lineHeight(line.face, line.size) + line.gapAfter;
        }
        return height + kRuleWidth + kAuditBodyGap;
    }

    // Returns the body's top from headerHeight() instead of its own y, so it agrees with the
    // height given to the flow.
    double drawHeader() {
        const double left = m_page.left;
        double y = m_page.top;
        if (m_company) {
            y = drawPdfReportCompanyBlock(m_writer, *m_company, left, y) + 6.0;
        }
        for (const AuditHeaderLine &line : m_header) {
            const double step = m_writer.lineHeight(line.face, line.size);
            for (const QString &text : line.lines) {
                m_writer.drawText(left, y, text, line.face, line.size);
                y += step;
            }
            y += line.gapAfter;
        }
        // A stroke is centred on its path, so half the rule's width is added: the 0.5 point line
        // then covers y to y + 0.5, the space headerHeight() counts for it.
        m_writer.drawLine({left, y + kRuleWidth / 2}, {left + m_width, y + kRuleWidth / 2}, kRuleWidth, 0);
        return m_page.top + headerHeight();
    }

    // Counts first, then queues the blocks in reading order: summary, title with heading row, one
    // block per material, closing note. The draw callbacks own their tables and rows through
    // shared pointers, so these stay alive for as long as the flow keeps the callbacks.
    QByteArray build() {
        const QList<InventoryAuditPdfLinha> &linhas = m_input.linhas;
        qsizetype differing = 0;
        qsizetype adjusted = 0;
        for (const InventoryAuditPdfLinha &linha : linhas) {
            if (auditDiffers(linha.diferenca)) {
                ++differing;
                // Adjusted lines are counted among the differing ones, so "Ajustados" can't exceed
                // "Com diferenca". A line marked adjusted with a difference of 0 still prints
                // "Sim" in its row but adds to neither number.
                if (linha.ajustado) {
                    ++adjusted;
                }
            }
        }

        PdfReportFlow flow;
        const double left = m_page.left;

        // The summary: one heading row (8 pt) over one data row (9 pt).
        const QList<double> summaryColumns = PdfReportTable::columnWidths(m_width, {0, 0, 0, 0}, {1, 1, 1, 1});
        // The font size belongs to the table's style, so the two rows need two tables; sharing
        // summaryColumns keeps their cells aligned.
        auto summaryHeading = std::make_shared<PdfReportTable>(m_writer, summaryColumns, auditTableStyle(8));
        auto summaryData = std::make_shared<PdfReportTable>(m_writer, summaryColumns, auditTableStyle(9));
        auto summaryHead = std::make_shared<PdfTableRow>(summaryHeading->makeRow(
            auditHeadingCells({u"Materiais"_s, u"Com diferenca"_s, u"Ajustados"_s, u"Total listados"_s}), true));
        const QString total = QString::number(linhas.size());
        auto summaryRow = std::make_shared<PdfTableRow>(summaryData->makeRow(
            auditDataCells({total, QString::number(differing), QString::number(adjusted), total})));
        // The extra 12 points are the space left under the summary, since the callback draws
        // nothing there. The data row starts at the y that drawing the heading row returns.
        flow.add(summaryHead->height + summaryRow->height + 12.0,
                 [summaryHeading, summaryHead, summaryData, summaryRow, left](PdfWriter &writer, double top) {
                     const double below = summaryHeading->drawRow(writer, *summaryHead, left, top);
                     summaryData->drawRow(writer, *summaryRow, left, below);
                 });

        // The section's title kept on one page with the table's heading row.
        // "Ajustado" in bold 7 is a little wider than 36 points less the
        // cell margins: its column grows just enough to keep the word whole.
        const double adjustedWidth =
            std::max(36.0, std::ceil(m_writer.textWidth(u"Ajustado"_s, PdfFace::openSansBold, 7)) +
                               2 * kAuditCellPad + 1.0);
        // "Material" is the one flexible column and takes what the fixed ones leave: 48 + 3 * 52 =
        // 204 points plus the last column. If "Ajustado" needs 48 instead of 36, "Material" loses
        // those 12 points.
        auto table = std::make_shared<PdfReportTable>(
            m_writer,
            PdfReportTable::columnWidths(m_width, {48, 0, 52, 52, 52, adjustedWidth}, {0, 2, 0, 0, 0, 0}),
            auditTableStyle(7));
        // Built once and shared by the title's block and the repeated heading, so both draw the
        // same row with the same height.
        auto heading = std::make_shared<PdfTableRow>(table->makeRow(
            auditHeadingCells(
                {u"Codigo"_s, u"Material"_s, u"Sistema"_s, u"Real"_s, u"Diferenca"_s, u"Ajustado"_s}),
            true));
        // The 6 points separate the title from the heading row. Both the block's height and the
        // callback use this value, so they stay in step.
        const double titleHeight = m_writer.lineHeight(PdfFace::openSansBold, 10) + 6.0;
        flow.add(titleHeight + heading->height, [table, heading, titleHeight, left](PdfWriter &writer, double top) {
            writer.drawText(left, top, u"Conferencia material a material"_s, PdfFace::openSansBold, 10);
            table->drawRow(writer, *heading, left, top + titleHeight);
        });
        // A row that opens a page brings the heading row with it.
        const PdfReportFlow::Draw repeatHeading = [table, heading, left](PdfWriter &writer, double top) {
            table->drawRow(writer, *heading, left, top);
        };
        for (const InventoryAuditPdfLinha &linha : linhas) {
            // The cells must follow the order of the heading texts and of the column widths above;
            // nothing ties them together but their position.
            auto row = std::make_shared<PdfTableRow>(table->makeRow(auditDataCells({
                linha.codigo,
                linha.material,
                auditQuantity(linha.sistema, linha.unidade),
                auditQuantity(linha.real, linha.unidade),
                InventoryAuditPdfBuilder::fmtDiff(linha.diferenca, linha.unidade),
                linha.ajustado ? u"Sim"_s : u"Nao"_s,
            })));
            // The last two arguments give the flow the repeated heading's height along with its
            // callback, so the space can be reckoned before the row is placed.
            flow.add(
                row->height,
                [table, row, left](PdfWriter &writer, double top) { table->drawRow(writer, *row, left, top); },
                heading->height, repeatHeading);
        }

        // Wrapped ahead of the callback because the block's height depends on the number of lines.
        // The 12 points above the text are part of the block.
        const QStringList note = m_writer.wrapText(kAuditNote, PdfFace::openSans, 7, m_width);
        const double noteLine = m_writer.lineHeight(PdfFace::openSans, 7);
        flow.add(12.0 + note.size() * noteLine, [note, noteLine, left](PdfWriter &writer, double top) {
            // The colour stays set on the writer, which the whole document shares; without the
            // reset to black after the loop, text drawn later would be grey too.
            writer.setTextColor(kAuditNoteColor);
            double y = top + 12.0;
            for (const QString &text : note) {
                writer.drawText(left, y, text, PdfFace::openSans, 7);
                y += noteLine;
            }
            writer.setTextGray(0);
        });

        const PdfReportFooter footer{.text = QString(), .space = 6.0, .gap = 4.0, .ruleWidth = 0.0};
        // The page number is ignored, so every page gets the same full header and one height holds
        // for all of them.
        return flow.render(
            m_writer, m_page, headerHeight(), [this](PdfWriter &, int) { return drawHeader(); }, footer);
    }

private:
    static constexpr double kRuleWidth = 0.5;

    void addHeaderLine(const QString &text, PdfFace face, double size, double gapAfter = 0.0) {
        m_header.append(AuditHeaderLine{m_writer.wrapText(text, face, size, m_width), face, size, gapAfter});
    }

    PdfWriter &m_writer;
    const InventoryAuditPdfBuilder::Input &m_input;
    const std::optional<PdfReportCompanyBlock> &m_company;
    PdfReportPage m_page;
    double m_width = 0;
    QList<AuditHeaderLine> m_header;
};

}  // namespace

InventoryAuditPdfBuilder::InventoryAuditPdfBuilder(Input input) : m_input(std::move(input)) {}

// The difference is counted minus system: 7 counted against 10 in stock gives -3, a shortage. The
// pair's first value is the counted one.
QList<InventoryAuditPdfLinha> InventoryAuditPdfBuilder::linhasFromContagem(
    const QList<std::pair<double, InventoryItem>> &pairs) {
    QList<InventoryAuditPdfLinha> linhas;
    linhas.reserve(pairs.size());
    for (const auto &[estoqueReal, item] : pairs) {
        linhas.append(InventoryAuditPdfLinha{item.code, item.name, item.unit, item.quantity, estoqueReal,
                                             estoqueReal - item.quantity, false});
    }
    return linhas;
}

// Reads a stored session. The difference is taken as the service sent it, not worked out again
// from the two quantities, and elements that are not objects are skipped, so the list may be
// shorter than "itens".
QList<InventoryAuditPdfLinha> InventoryAuditPdfBuilder::linhasFromSessionDetail(const QJsonObject &detail) {
    QList<InventoryAuditPdfLinha> linhas;
    const QJsonValue itens = detail.value(u"itens"_s);
    if (!itens.isArray()) {
        return linhas;
    }
    const QJsonArray array = itens.toArray();
    linhas.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject item = element.toObject();
        InventoryAuditPdfLinha linha;
        linha.codigo = auditText(item.value(u"codigo"_s));
        // The name is looked up in two keys, "material" first; with neither present the row still
        // prints, as "Sem nome".
        const QJsonValue material = item.value(u"material"_s);
        const QJsonValue materialNome = item.value(u"material_nome"_s);
        if (jsonIsPresent(material)) {
            linha.material = auditText(material);
        } else if (jsonIsPresent(materialNome)) {
            linha.material = auditText(materialNome);
        } else {
            linha.material = u"Sem nome"_s;
        }
        const QJsonValue unidade = item.value(u"unidade"_s);
        linha.unidade = jsonIsPresent(unidade) ? auditText(unidade) : u"UN"_s;
        linha.sistema = parseServiceDecimal(item.value(u"estoque_sistema"_s));
        linha.real = parseServiceDecimal(item.value(u"estoque_real"_s));
        linha.diferenca = parseServiceDecimal(item.value(u"diferenca"_s));
        const QJsonValue ajustado = item.value(u"ajustado"_s);
        // Nothing but a JSON true counts as adjusted; a 1 or the text "true" gives false.
        linha.ajustado = ajustado.isBool() && ajustado.toBool();
        linhas.append(linha);
    }
    return linhas;
}

// The sign is written by hand and the quantity passed as an absolute value, so a surplus gets its
// "+" and a shortage doesn't get two minus signs. Noise such as 5e-10 gives a bare "0" without a
// unit.
QString InventoryAuditPdfBuilder::fmtDiff(double diferenca, const QString &unidade) {
    if (!auditDiffers(diferenca)) {
        return u"0"_s;
    }
    return (diferenca > 0 ? u"+"_s : u"-"_s) + auditQuantity(std::abs(diferenca), unidade);
}

QCoro::Task<QByteArray> InventoryAuditPdfBuilder::build() const {
    // The builder may be a temporary that is gone once the profile arrives:
    // what the document needs is copied before the first wait.
    const InventoryAuditPdfBuilder self(m_input);
    // Taken before the wait, so the printed time is that of the request and not of the profile's
    // arrival.
    const QDateTime emittedAt = QDateTime::currentDateTime();
    auto reading = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> profile = co_await std::move(reading);
    co_return self.buildWith(profile, emittedAt);
}

// The faces are required before the layout is made, because its constructor already measures text
// with them. The company block is a local declared ahead of the layout, which refers to it until
// build() returns.
QByteArray InventoryAuditPdfBuilder::buildWith(const std::optional<CompanyProfile> &profile,
                                               const QDateTime &emittedAt) const {
    PdfWriter writer;
    // Names from the service carry Portuguese letters: the embedded faces
    // show them, and a missing face is said rather than left blank.
    writer.requireFace(PdfFace::openSans);
    writer.requireFace(PdfFace::openSansBold);
    writer.setTitle(u"Inventario fisico #"_s + QString::number(m_input.id));
    const std::optional<PdfReportCompanyBlock> company = PdfReportCompanyHeader::bloco(profile);
    AuditPdfLayout layout(writer, m_input, company, emittedAt);
    return layout.build();
}

// The callback keeps its own input and can be called again for each preview. Every call starts
// from a temporary builder that is gone before the document is ready, which works because build()
// copies the input before it waits. The emission time is therefore new on each call.
CouponLayoutCallback inventoryAuditPdfLayout(InventoryAuditPdfBuilder::Input input) {
    return [input = std::move(input)](CouponPageFormat) { return InventoryAuditPdfBuilder(input).build(); };
}

}  // namespace qv
