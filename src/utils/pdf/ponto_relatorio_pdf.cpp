/*
 * Lays out the time report with pontoRelatorioPdfLayout, build and buildWith as entry points, each
 * handing over to the next. buildWith loads the faces, then gives the writer and the builder to a
 * layout object that works in two phases. Its constructor measures the page header, and its
 * build() queues blocks of known height in a PdfReportFlow, whose render() then places them and
 * calls back to draw. Heights are therefore computed before anything is drawn, and each drawing
 * lambda has to fill exactly the height queued with it. The company text helpers at the end serve
 * the page header and are public for other reports.
 */
#include "utils/pdf/ponto_relatorio_pdf.h"

#include "core/clock/clock.h"
#include "utils/pdf/pdf_report_flow.h"
#include "utils/pdf/pdf_text_stack.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/preferences/company_preferences.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Margins in points, the writer's unit.
constexpr double kSideMargin = 24.0;
constexpr double kBottomMargin = 36.0;
// Between the header's rule and the first content of the page.
constexpr double kBodyGap = 10.0;

const QColor kBlack(0, 0, 0);
const QColor kBlockBg(249, 250, 251);
const QColor kBalanceBg(243, 244, 246);
const QColor kHeadingGrey(55, 65, 81);
const QColor kNoteGrey(107, 114, 128);

// Joins the parts of the address and contact lines.
const QString kSeparador = u" · "_s;
const QString kTitulo = u"Relatorio de Ponto"_s;
const QString kRodape = u"Quarvex · Relatorio de Ponto"_s;
const QString kNota = u"Somente batidas ativas (invalidadas nao entram na apuracao)."_s;


// The name the employee block shows: the section's name unless it is blank or
// just the formatted reference.
QString nomeExibicao(const PontoRelatorioColaboradorSecao &secao) {
    // The trimmed name is compared, so a reference padded with blanks also counts as no name.
    // addSecao compares the result with cpfFormatado again to choose between its two block
    // layouts, so the fallback must return that field unchanged.
    const QString nome = secao.nome.trimmed();
    if (!nome.isEmpty() && nome != secao.cpfFormatado) {
        return nome;
    }
    return secao.cpfFormatado;
}

// The sign is read from the formatted text, not from a number: "+01:30" gets kSaldoPos, "-00:15"
// gets kSaldoNeg, and a text without a leading sign stays black. Only the ASCII hyphen counts as a
// minus here.
QColor corSaldo(const QString &texto) {
    if (texto.startsWith(u'+')) {
        return PontoRelatorioPdfBuilder::kSaldoPos;
    }
    if (texto.startsWith(u'-')) {
        return PontoRelatorioPdfBuilder::kSaldoNeg;
    }
    return kBlack;
}

// One pad value serves both axes; the border, heading colour and vertical centring are common to
// all the report's tables.
PdfTableStyle tableStyle(double fontSize, double pad) {
    PdfTableStyle style;
    style.fontSize = fontSize;
    style.padX = pad;
    style.padY = pad;
    style.borderWidth = 0.5;
    style.borderColor = PontoRelatorioPdfBuilder::kBoxBorder;
    style.headingColor = PontoRelatorioPdfBuilder::kHeaderBg;
    style.centerVertically = true;
    return style;
}

QList<PdfTableCell> cells(const QStringList &texts, const QList<PdfAlign> &aligns, bool bold) {
    QList<PdfTableCell> out;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // value() falls back to centre when aligns is shorter than texts, so the summary table
        // passes an empty list and gets every cell centred.
        out.append(PdfTableCell{texts[i], aligns.value(i, PdfAlign::center), bold});
    }
    return out;
}

// Holds the header measurements shared by all pages of one document. It keeps references to the
// writer and the builder, so both must outlive it; buildWith ensures this by declaring the writer
// first and laying out its own object.
class PontoRelatorioLayout {
public:
    PontoRelatorioLayout(PdfWriter &writer, const PontoRelatorioPdfBuilder &builder, bool mostrarDadosEmpresa,
                         const QDateTime &emitidoEm)
        : m_writer(writer), m_builder(builder) {
        // The order matters: m_width needs the margins, and layoutHeader needs both m_width and
        // m_emitidoEm, because the issue line is among those it measures.
        m_page.left = kSideMargin;
        m_page.top = kSideMargin;
        m_page.right = kSideMargin;
        m_page.bottom = kBottomMargin;
        m_width = m_page.contentWidth();
        m_emitidoEm = emitidoEm.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
        layoutHeader(mostrarDadosEmpresa);
    }

    QByteArray build() {
        PdfReportFlow flow;
        for (const PontoRelatorioColaboradorSecao &secao : m_builder.secoes()) {
            // Sections are started in the order of secoes(), which is what lets drawHeader turn
            // the section index it receives into "Colaborador n de m".
            flow.startSection();
            addSecao(flow, secao);
        }
        const PdfReportFooter footer{.text = kRodape,
                                     .space = 8.0,
                                     .gap = 4.0,
                                     .ruleWidth = 0.4,
                                     .pageWord = u"Página"_s,
                                     .textBold = true,
                                     .textColor = kHeadingGrey};
        return flow.render(
            m_writer, m_page, m_headerHeight,
            [this](PdfWriter &writer, int, int section) { return drawHeader(writer, section); }, footer);
    }

private:
    QList<PdfStackLine> rightLines(int section) const {
        QList<PdfStackLine> lines{
            {kTitulo, PdfFace::openSansBold, 13},
            {u"Periodo: "_s + m_builder.rotuloPeriodo(), PdfFace::openSans, 9, 4.0},
            {u"Emitido em "_s + m_emitidoEm, PdfFace::openSans, 8},
        };
        const qsizetype n = m_builder.secoes().size();
        // The test depends on the number of sections, not on the current one, so the right part
        // has the same lines on each page of a document. A report for one employee omits the
        // counter.
        if (n > 1) {
            lines.append({u"Colaborador "_s + QString::number(section + 1) + u" de "_s + QString::number(n),
                          PdfFace::openSans, 8});
        }
        return lines;
    }

    void layoutHeader(bool mostrarDadosEmpresa) {
        // The right part is as wide as its widest line (at most half the
        // page), the same on every page whatever the employee's number.
        double right = pdfStackWidth(m_writer, rightLines(0));
        const int n = static_cast<int>(m_builder.secoes().size());
        if (n > 1) {
            // The last section's counter has the most digits: "Colaborador 12 de 12" is longer
            // than "Colaborador 1 de 12". Measuring the first and the last avoids measuring them
            // all.
            right = std::max(right, pdfStackWidth(m_writer, rightLines(n - 1)));
        }
        // The right part is sized first and the left gets what remains after a 12 pt gap. With
        // m_width 540 and a widest line of 180.3, the right part is 181 and the left 540 - 181 -
        // 12 = 347.
        m_rightWidth = std::min(std::ceil(right), m_width / 2.0);
        m_leftWidth = std::max(0.0, m_width - m_rightWidth - 12.0);

        // With the switch off m_left stays empty, so the left side is blank and the right part
        // alone sets the row height.
        if (mostrarDadosEmpresa) {
            const CompanyProfile &empresa = m_builder.empresa();
            QList<PdfStackLine> left{{PontoRelatorioPdfBuilder::nomeEmpresa(empresa), PdfFace::openSansBold, 13}};
            const QString legal = empresa.corporateName.trimmed();
            const QString trade = empresa.tradeName.trimmed();
            // nomeEmpresa has already put the trade name, or failing that the legal name, in the
            // first line. The legal name gets its own line only when both are filled and differ,
            // otherwise it would be printed twice.
            if (!legal.isEmpty() && !trade.isEmpty() && legal != trade) {
                left.append({legal, PdfFace::openSans, 9});
            }
            const QString cnpj = empresa.cnpj.trimmed();
            if (!cnpj.isEmpty()) {
                left.append({u"CNPJ: "_s + cnpj, PdfFace::openSans, 9});
            }
            const QString endereco = PontoRelatorioPdfBuilder::enderecoEmpresa(empresa);
            if (!endereco.isEmpty()) {
                left.append({endereco, PdfFace::openSans, 8});
            }
            const QString contato = PontoRelatorioPdfBuilder::contatoEmpresa(empresa);
            if (!contato.isEmpty()) {
                left.append({contato, PdfFace::openSans, 8});
            }
            m_left = wrapPdfStack(m_writer, left, m_leftWidth);
        }
        m_rowHeight = std::max(pdfStackHeight(m_writer, m_left), pdfStackHeight(m_writer, rightLines(0)));
        // The same sum is drawn in drawHeader, so change both together. With a row height of 40
        // the header takes 40 + 8 + 0.5 + 10 = 58.5 pt.
        m_headerHeight = m_rowHeight + 8.0 + kRuleWidth + kBodyGap;
    }

    double drawHeader(PdfWriter &writer, int section) {
        const double left = m_page.left;
        const double top = m_page.top;
        drawPdfStack(writer, m_left, left, top, m_leftWidth, PdfAlign::left);
        // The left lines were wrapped once in layoutHeader; the right ones are built and wrapped
        // again here because the counter changes with the section.
        const QList<PdfStackLine> right = wrapPdfStack(writer, rightLines(section), m_rightWidth);
        drawPdfStack(writer, right, left + m_width - m_rightWidth, top, m_rightWidth, PdfAlign::right);
        // A stroke is centred on its path, hence the half rule width: for a row height of 40 the
        // line runs at top + 48.25 and covers 48 to 48.5.
        const double ruleY = top + m_rowHeight + 8.0 + kRuleWidth / 2.0;
        writer.drawLine({left, ruleY}, {left + m_width, ruleY}, kRuleWidth, 0);
        return top + m_headerHeight;
    }

    // Queues one employee's blocks in reading order. The lambdas run later, during render(), when
    // this method's locals are gone, so they capture by value and hold tables and rows through
    // shared pointers. Space above a block belongs to its height and is skipped inside its lambda.
    void addSecao(PdfReportFlow &flow, const PontoRelatorioColaboradorSecao &secao) {
        const double left = m_page.left;
        const double width = m_width;

        // The employee block.
        QList<PdfStackLine> inner{{u"Dados do colaborador"_s, PdfFace::openSansBold, 9, 0.0, kHeadingGrey}};
        const QString nome = nomeExibicao(secao);
        if (nome != secao.cpfFormatado) {
            inner.append({nome, PdfFace::openSansBold, 12, 6.0});
            inner.append({u"CPF/PIS: "_s + secao.cpfFormatado, PdfFace::openSans, 9});
        } else {
            // Without a usable name, the reference takes over the large bold line the name would
            // have had.
            inner.append({u"CPF/PIS: "_s + secao.cpfFormatado, PdfFace::openSansBold, 12, 6.0});
        }
        // Tests whether a code is present, not its value, so a code of 0 is still printed.
        if (secao.codigo) {
            inner.append({u"Cod. funcionario: "_s + QString::number(*secao.codigo), PdfFace::openSans, 9});
        }
        // Wrapping comes before measuring, since a long name may add lines. The 20 pt are the 10
        // pt insets on both sides, repeated when the stack is drawn.
        inner = wrapPdfStack(m_writer, inner, width - 20.0);
        const double blockHeight = 10.0 + pdfStackHeight(m_writer, inner) + 10.0;
        flow.add(blockHeight, [inner, left, width, blockHeight](PdfWriter &writer, double top) {
            const QRectF box(left, top, width, blockHeight);
            writer.fillRoundedRect(box, 4.0, kBlockBg);
            writer.strokeRoundedRect(box, 4.0, 0.8, PontoRelatorioPdfBuilder::kBoxBorder);
            drawPdfStack(writer, inner, left + 10.0, top + 10.0, width - 20.0, PdfAlign::left);
        });

        // The period's summary: its title kept with the table.
        const PontoApuracaoPeriodo &periodo = secao.periodo;
        const QList<double> summaryColumns = PdfReportTable::columnWidths(width, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1});
        // Font size belongs to a table's style, so the heading (8 pt) and the values (9 pt) need
        // two tables. Sharing summaryColumns keeps their cells aligned.
        auto summaryHeading = std::make_shared<PdfReportTable>(m_writer, summaryColumns, tableStyle(8, 4));
        auto summaryBody = std::make_shared<PdfReportTable>(m_writer, summaryColumns, tableStyle(9, 4));
        auto summaryHead = std::make_shared<PdfTableRow>(summaryHeading->makeRow(
            cells({u"Horas trab."_s, u"Horas esp."_s, u"Saldo periodo"_s, u"Extra"_s, u"Falta/desconto"_s}, {}, true),
            true));
        auto summaryRow = std::make_shared<PdfTableRow>(summaryBody->makeRow(
            cells({PontoHorasResumo::formatarDuracao(periodo.horasTrabalhadas), periodo.horasEsperadasFmt(),
                   periodo.saldoLiquidoFmt(), periodo.minutosExtraFmt(), periodo.descontoHorasFmt()},
                  {}, false)));
        const double title = m_writer.lineHeight(PdfFace::openSansBold, 10);
        flow.add(10.0 + title + 6.0 + summaryHead->height + summaryRow->height,
                 [=](PdfWriter &writer, double top) {
                     writer.drawText(left, top + 10.0, u"Resumo do periodo"_s, PdfFace::openSansBold, 10);
                     const double tableTop = top + 10.0 + title + 6.0;
                     // drawRow returns the y below the row it drew, which is where the values row
                     // starts.
                     const double below = summaryHeading->drawRow(writer, *summaryHead, left, tableTop);
                     summaryBody->drawRow(writer, *summaryRow, left, below);
                 });

        // The daily records: the title kept with the heading row, which a
        // page the table continues on repeats.
        const QList<PdfAlign> aligns{PdfAlign::left,   PdfAlign::left,   PdfAlign::center,
                                     PdfAlign::center, PdfAlign::center, PdfAlign::left};
        auto table = std::make_shared<PdfReportTable>(
            m_writer, PdfReportTable::columnWidths(width, {72, 0, 36, 36, 44, 52}, {0, 2.2, 0, 0, 0, 0}),
            tableStyle(7, 3));
        auto heading = std::make_shared<PdfTableRow>(table->makeRow(
            cells({u"Data"_s, u"Batidas (horario · tipo · desvio)"_s, u"Trab."_s, u"Esp."_s, u"Saldo dia"_s,
                   u"Situacao"_s},
                  aligns, true),
            true));
        flow.add(12.0 + title + 6.0 + heading->height, [=](PdfWriter &writer, double top) {
            writer.drawText(left, top + 12.0, u"Registros diarios"_s, PdfFace::openSansBold, 10);
            table->drawRow(writer, *heading, left, top + 12.0 + title + 6.0);
        });
        // Draws the heading row alone, without the section title, at the top it is given. It
        // shares the table and row with the first heading, so both look the same.
        const PdfReportFlow::Draw repeatHeading = [table, heading, left](PdfWriter &writer, double top) {
            table->drawRow(writer, *heading, left, top);
        };
        for (const PontoRelatorioDiaLinha &dia : secao.dias) {
            const QString data = dia.data.toString(u"dd/MM/yyyy"_s) + u" ("_s + dia.diaSemana + u')';
            // One punch per line, so the row grows with the day's punches; a day without any shows
            // "-".
            const QString batidas = dia.batidas.isEmpty() ? u"-"_s : dia.batidas.join(u'\n');
            auto row = std::make_shared<PdfTableRow>(table->makeRow(
                cells({data, batidas, dia.trabalhado, dia.esperado, dia.saldo, dia.situacao}, aligns, false)));
            // Each day is its own block, which allows a page break between days. The heading's
            // height goes along with its lambda so that the flow can account for the repeated row.
            flow.add(
                row->height, [table, row, left](PdfWriter &writer, double top) { table->drawRow(writer, *row, left, top); },
                heading->height, repeatHeading);
        }

        // The final balance and the closing note, kept together.
        const QString saldo = periodo.saldoLiquidoFmt();
        const double labelHeight = m_writer.lineHeight(PdfFace::openSansBold, 10);
        const double valueHeight = m_writer.lineHeight(PdfFace::openSansBold, 12);
        // The taller of the two texts sets the box height and both are centred on its middle. With
        // a label of 14 and a value of 16 the box is 32 high, so the label starts 9 pt below its
        // top and the value 8 pt.
        const double boxHeight = 8.0 + std::max(labelHeight, valueHeight) + 8.0;
        // Wrapped now, because the number of lines is part of the block's height.
        const QStringList nota = m_writer.wrapText(kNota, PdfFace::openSans, 7, width);
        const double notaLine = m_writer.lineHeight(PdfFace::openSans, 7);
        flow.add(14.0 + boxHeight + 6.0 + nota.size() * notaLine, [=](PdfWriter &writer, double top) {
            const QRectF box(left, top + 14.0, width, boxHeight);
            writer.fillRoundedRect(box, 4.0, kBalanceBg);
            const double middle = box.center().y();
            writer.drawText(left + 10.0, middle - labelHeight / 2.0, u"Saldo final do periodo"_s,
                            PdfFace::openSansBold, 10);
            writer.setTextColor(corSaldo(saldo));
            writer.drawTextAligned(left + 10.0, middle - valueHeight / 2.0, width - 20.0, saldo, PdfFace::openSansBold,
                                   12, PdfAlign::right);
            writer.setTextColor(kNoteGrey);
            double y = box.bottom() + 6.0;
            for (const QString &line : nota) {
                writer.drawText(left, y, line, PdfFace::openSans, 7);
                y += notaLine;
            }
            // The text colour stays set in the writer. Without this reset, which also clears the
            // colour, the next employee's "Resumo do periodo" title would come out in the note's
            // grey.
            writer.setTextGray(0);
        });
    }

    static constexpr double kRuleWidth = 0.5;

    PdfWriter &m_writer;
    const PontoRelatorioPdfBuilder &m_builder;
    PdfReportPage m_page;
    double m_width = 0;
    // Formatted once, in local time, so all pages carry the same issue time.
    QString m_emitidoEm;
    // Already wrapped to m_leftWidth; empty when company data is hidden.
    QList<PdfStackLine> m_left;
    double m_leftWidth = 0;
    double m_rightWidth = 0;
    double m_rowHeight = 0;
    double m_headerHeight = 0;
};

}  // namespace

PontoRelatorioPdfBuilder::PontoRelatorioPdfBuilder(QString rotuloPeriodo,
                                                   QList<PontoRelatorioColaboradorSecao> secoes,
                                                   CompanyProfile empresa)
    : m_rotuloPeriodo(std::move(rotuloPeriodo)), m_secoes(std::move(secoes)), m_empresa(std::move(empresa)) {}

// Nothing is awaited, so the whole document is built on the calling thread during the call. An
// exception from buildWith is stored in the task and reaches the caller when it awaits the result.
QCoro::Task<QByteArray> PontoRelatorioPdfBuilder::build() const {
    // Copied before anything else: the builder may be a temporary.
    const PontoRelatorioPdfBuilder self = *this;
    const QDateTime emitidoEm = Clock::current().now();
    const bool mostrar = CompanyPreferences::getShowCompanyDataOnPdfReports();
    co_return self.buildWith(mostrar, emitidoEm);
}

QByteArray PontoRelatorioPdfBuilder::buildWith(bool mostrarDadosEmpresa, const QDateTime &emitidoEm) const {
    PdfWriter writer;
    // Names carry Portuguese letters: the embedded faces show them, and a
    // missing face is said rather than left blank.
    writer.requireFace(PdfFace::openSans);
    // Bold is a separate font file and needs its own check. Both checks come before the layout,
    // whose constructor already measures text in these faces.
    writer.requireFace(PdfFace::openSansBold);
    writer.setTitle(kTitulo);
    PontoRelatorioLayout layout(writer, *this, mostrarDadosEmpresa, emitidoEm);
    return layout.build();
}

// Values are trimmed first, so a trade name of blanks falls through to the next choice. The result
// is not empty, which gives the header's left part its first line in every case.
QString PontoRelatorioPdfBuilder::nomeEmpresa(const CompanyProfile &empresa) {
    const QString trade = empresa.tradeName.trimmed();
    if (!trade.isEmpty()) {
        return trade;
    }
    const QString legal = empresa.corporateName.trimmed();
    if (!legal.isEmpty()) {
        return legal;
    }
    return u"Quarvex"_s;
}

// Empty parts leave no stray separators: street "Rua A", number "10", city "Recife" and state "PE"
// alone give "Rua A, 10 · Recife - PE". A number without a street is dropped.
QString PontoRelatorioPdfBuilder::enderecoEmpresa(const CompanyProfile &empresa) {
    QStringList parts;
    const QString street = empresa.street.trimmed();
    if (!street.isEmpty()) {
        const QString number = empresa.number.trimmed();
        parts.append(number.isEmpty() ? street : street + u", "_s + number);
    }
    const QString district = empresa.district.trimmed();
    if (!district.isEmpty()) {
        parts.append(district);
    }
    QStringList place;
    for (const QString &part : {empresa.city.trimmed(), empresa.state.trimmed()}) {
        if (!part.isEmpty()) {
            place.append(part);
        }
    }
    if (!place.isEmpty()) {
        parts.append(place.join(u" - "_s));
    }
    const QString cep = empresa.cep.trimmed();
    if (!cep.isEmpty()) {
        parts.append(u"CEP "_s + cep);
    }
    return parts.join(kSeparador);
}

// Each label is added together with its value, so with only a mobile number and an e-mail the line
// reads "Cel. … · e-mail", with no empty "Tel.".
QString PontoRelatorioPdfBuilder::contatoEmpresa(const CompanyProfile &empresa) {
    QStringList parts;
    const QString phone = empresa.phone.trimmed();
    if (!phone.isEmpty()) {
        parts.append(u"Tel. "_s + phone);
    }
    const QString mobile = empresa.mobile.trimmed();
    if (!mobile.isEmpty()) {
        parts.append(u"Cel. "_s + mobile);
    }
    const QString email = empresa.email.trimmed();
    if (!email.isEmpty()) {
        parts.append(email);
    }
    return parts.join(kSeparador);
}

CouponLayoutCallback pontoRelatorioPdfLayout(QList<PontoRelatorioColaboradorSecao> secoes, CompanyProfile empresa,
                                             QString rotuloPeriodo) {
    // The lambda owns its data and copies it into a new builder per call, so it can be called
    // repeatedly. Each call reads the clock and the company data switch again, so a later preview
    // may show a new issue time.
    return [secoes = std::move(secoes), empresa = std::move(empresa),
            rotuloPeriodo = std::move(rotuloPeriodo)](CouponPageFormat) {
        return PontoRelatorioPdfBuilder(rotuloPeriodo, secoes, empresa).build();
    };
}

}  // namespace qv
