/*
 * Produces a PDF report of deliveries with one framed block per employee: name, badge, a table of
 * items and a signature line. buildWith sets up the writer and the layout; the layout's
 * constructor measures the header and all blocks, and build then assigns the blocks to pages and
 * draws them. Nothing is drawn before paging is complete, since each footer prints the page count.
 * The heights added up while measuring must equal the steps taken while drawing, so a change of
 * spacing has to reach both.
 */
#include "utils/pdf/epi_entregas_report_pdf.h"

#include "core/clock/clock.h"
#include "utils/pdf/pdf_report_flow.h"
#include "utils/pdf/pdf_text_stack.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/pdf/ponto_relatorio_pdf.h"
#include "utils/preferences/company_preferences.h"

#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

// Nested so the unity build's other reports keep their own names.
namespace {
namespace epi_pdf {

constexpr double kSideMargin = 24.0;
constexpr double kBottomMargin = 36.0;
// Inside an employee's block, on every side.
constexpr double kBlockPad = 10.0;
constexpr double kBlockGap = 14.0;
constexpr double kBlockRadius = 4.0;
constexpr double kBlockBorder = 0.8;
constexpr double kNameGap = 8.0;
// This gap, the rule and the text gap count twice: in m_signatureHeight, which reserves the room,
// and in drawFragmento, which uses it.
constexpr double kSignatureGap = 22.0;
constexpr double kSignatureRule = 0.6;
constexpr double kSignatureTextGap = 2.0;
constexpr double kHeaderColumnsGap = 12.0;
constexpr double kHeaderRuleGap = 8.0;
constexpr double kHeaderRule = 0.5;
constexpr double kHeaderBodyGap = 6.0;

const QString kTitulo = u"RELATÓRIO DE ENTREGA DE EPI"_s;
const QString kAssinatura = u"Assinatura: ______________________________"_s;
const QString kContinuacao = u" (continuação)"_s;
const QString kNenhuma = u"Nenhuma entrega de EPI encontrada no período selecionado."_s;
const QString kFormatoData = u"dd/MM/yyyy HH:mm"_s;


// Heading and body share this style and differ only in font size, so cell padding and borders
// match between them.
PdfTableStyle tableStyle(double fontSize) {
    PdfTableStyle style;
    style.fontSize = fontSize;
    style.padX = 5.0;
    style.padY = 5.0;
    style.borderWidth = 1.0;
    style.borderGray = 0.0;
    style.headingColor = EpiEntregasReportPdfBuilder::kHeaderBg;
    style.centerVertically = true;
    return style;
}

// An employee's block measured once: the name row (plain and continued) and
// the table's rows.
struct SecaoMedida {
    // Both forms of the name are kept because only paging decides whether a block is continued,
    // and the longer text may need more lines.
    QStringList nome;
    QStringList nomeContinuacao;
    double nomeAltura = 0;
    double nomeContinuacaoAltura = 0;
    QString cracha;
    QList<PdfTableRow> linhas;
};

// The part of an employee's block drawn on one page: its rows [primeira,
// fim), the name continued when it is not the block's first part, the
// signature on the block's last part.
struct Fragmento {
    // Index into m_medidas, which has the same order as the builder's sections.
    qsizetype secao = 0;
    bool continuacao = false;
    qsizetype primeira = 0;
    qsizetype fim = 0;
    bool assinatura = false;
    double top = 0;
    // Height of the whole frame, both paddings included, and the signature's room only when
    // assinatura is set.
    double altura = 0;
};

// Measures on construction and draws in build(). It holds the writer and the builder by reference,
// so both must outlive it, and build() adds its pages to that writer, so it is meant to run once.
class EpiEntregasLayout {
public:
    EpiEntregasLayout(PdfWriter &writer, const EpiEntregasReportPdfBuilder &builder, bool mostrarDadosEmpresa,
                      const QDateTime &emitidoEm)
        : m_writer(writer),
          m_builder(builder),
          m_headingTable(writer, colunas(), tableStyle(8.0)),
          m_bodyTable(writer, colunas(), tableStyle(9.0)) {
        // Has to be set before layoutHeader, which prints it.
        m_emitidoEm = emitidoEm.toString(kFormatoData);
        // Measured once and drawn again at the top of every part of every block.
        m_headingRow = m_headingTable.makeRow({{u"EPI"_s, PdfAlign::left, true},
                                               {u"Qtd"_s, PdfAlign::center, true},
                                               {u"Data e hora"_s, PdfAlign::center, true}},
                                              true);
        m_signatureHeight =
            kSignatureGap + kSignatureRule + kSignatureTextGap + m_writer.lineHeight(PdfFace::openSans, 9.0);
        layoutHeader(mostrarDadosEmpresa);
        medirSecoes();
    }

    QByteArray build() {
        // The footer's height is taken off the bottom of every page, so no block can be planned
        // into it.
        const double bottom = m_page.bottomY() - m_footer.height(m_writer);
        // The first page starts below the report header; later pages start at the top margin
        // because the header is not repeated.
        const QList<QList<Fragmento>> pages = paginate(m_page.top + m_headerHeight, m_page.top, bottom);
        const int count = static_cast<int>(pages.size());
        for (int p = 0; p < count; ++p) {
            m_writer.addPage(QSizeF(PdfReportPage::kWidth, PdfReportPage::kHeight));
            if (p == 0) {
                drawHeader();
                // paginate returns one empty page when there are no sections, so the report still
                // has a page with a header to carry this message.
                if (m_builder.secoes().isEmpty()) {
                    m_writer.drawText(m_page.left, m_page.top + m_headerHeight, kNenhuma, PdfFace::openSans, 10.0);
                }
            }
            for (const Fragmento &fragmento : pages[p]) {
                drawFragmento(fragmento);
            }
            m_footer.draw(m_writer, m_page, p + 1, count);
        }
        return m_writer.save();
    }

private:
    QList<double> colunas() const {
        // Both tables are built from these widths, which keeps the heading's columns in line with
        // the body's.
        return PdfReportTable::columnWidths(innerWidth(), {0.0, 60.0, 70.0}, {3.0, 0.0, 0.0});
    }
    double innerWidth() const { return m_page.contentWidth() - 2 * kBlockPad; }

    void layoutHeader(bool mostrarDadosEmpresa) {
        const double width = m_page.contentWidth();
        QList<PdfStackLine> right{
            {kTitulo, PdfFace::openSansBold, 13.0},
            {u"Período: "_s + m_builder.periodoLabel(), PdfFace::openSans, 9.0, 4.0},
            {u"Emitido em "_s + m_emitidoEm, PdfFace::openSans, 8.0},
        };
        // The right part is as wide as its widest line, at most half the page.
        m_rightWidth = std::min(std::ceil(pdfStackWidth(m_writer, right)), width / 2.0);
        // The left part gets what remains after the right part and the gap, and never a negative
        // width.
        m_leftWidth = std::max(0.0, width - m_rightWidth - kHeaderColumnsGap);
        m_right = wrapPdfStack(m_writer, right, m_rightWidth);
        // Without company data m_left stays empty; the title keeps its place, since it is
        // positioned from the right edge.
        if (mostrarDadosEmpresa) {
            const CompanyProfile &empresa = m_builder.empresa();
            QList<PdfStackLine> left{{PontoRelatorioPdfBuilder::nomeEmpresa(empresa), PdfFace::openSansBold, 13.0}};
            const QString cnpj = empresa.cnpj.trimmed();
            if (!cnpj.isEmpty()) {
                left.append({u"CNPJ: "_s + cnpj, PdfFace::openSans, 9.0});
            }
            const QString endereco = EpiEntregasReportPdfBuilder::enderecoEmpresa(empresa);
            if (!endereco.isEmpty()) {
                left.append({endereco, PdfFace::openSans, 8.0});
            }
            const QString contato = PontoRelatorioPdfBuilder::contatoEmpresa(empresa);
            if (!contato.isEmpty()) {
                left.append({contato, PdfFace::openSans, 8.0});
            }
            m_left = wrapPdfStack(m_writer, left, m_leftWidth);
        }
        // The taller side sets the height, so the rule below clears both.
        m_headerRowHeight = std::max(pdfStackHeight(m_writer, m_left), pdfStackHeight(m_writer, m_right));
        m_headerHeight = m_headerRowHeight + kHeaderRuleGap + kHeaderRule + kHeaderBodyGap;
    }

    void drawHeader() {
        const double left = m_page.left;
        const double top = m_page.top;
        const double width = m_page.contentWidth();
        drawPdfStack(m_writer, m_left, left, top, m_leftWidth, PdfAlign::left);
        drawPdfStack(m_writer, m_right, left + width - m_rightWidth, top, m_rightWidth, PdfAlign::right);
        // A line is stroked evenly around its coordinate, so half the thickness is added to keep
        // it inside the height counted for it.
        const double ruleY = top + m_headerRowHeight + kHeaderRuleGap + kHeaderRule / 2.0;
        m_writer.drawLine({left, ruleY}, {left + width, ruleY}, kHeaderRule, 0);
    }

    // Wraps and measures each section once, so that paging can work with plain sums of heights.
    void medirSecoes() {
        const double inner = innerWidth();
        const double nameLine = m_writer.lineHeight(PdfFace::openSansBold, 12.0);
        const double badgeLine = m_writer.lineHeight(PdfFace::openSansBold, 10.0);
        m_medidas.reserve(m_builder.secoes().size());
        for (const EpiEntregaColaboradorSecao &secao : m_builder.secoes()) {
            SecaoMedida medida;
            medida.cracha = u"Crachá: "_s + (secao.cracha.isEmpty() ? u"-"_s : secao.cracha);
            // The name takes what the badge leaves, wrapping rather than
            // running under it.
            const double nameWidth = std::max(
                inner / 3.0, inner - m_writer.textWidth(medida.cracha, PdfFace::openSansBold, 10.0) - kHeaderColumnsGap);
            // The width left for the name is at least a third of the row, however long the badge
            // text is. The continued form is wrapped separately because its suffix can push it
            // onto another line.
            medida.nome = m_writer.wrapText(secao.nome, PdfFace::openSansBold, 12.0, nameWidth);
            medida.nomeContinuacao = m_writer.wrapText(secao.nome + kContinuacao, PdfFace::openSansBold, 12.0, nameWidth);
            // The badge shares this row, so the row is at least as high as the badge's line.
            medida.nomeAltura = std::max(badgeLine, medida.nome.size() * nameLine);
            medida.nomeContinuacaoAltura = std::max(badgeLine, medida.nomeContinuacao.size() * nameLine);
            medida.linhas.reserve(secao.itens.size());
            for (const EpiEntregaItemLinha &linha : secao.itens) {
                // A delivery without a date shows a dash, as a missing badge does.
                const QString data = linha.dataHora ? linha.dataHora->toString(kFormatoData) : u"-"_s;
                medida.linhas.append(m_bodyTable.makeRow({{linha.item, PdfAlign::left, false},
                                                          {linha.quantidade, PdfAlign::center, false},
                                                          {data, PdfAlign::center, false}}));
            }
            m_medidas.append(std::move(medida));
        }
    }

    // Above the first row of a block's part: the padding, the name row, the
    // gap and the heading row.
    double cabecaAltura(const SecaoMedida &medida, bool continuacao) const {
        // These terms mirror the steps drawFragmento takes before the first body row.
        return kBlockPad + (continuacao ? medida.nomeContinuacaoAltura : medida.nomeAltura) + kNameGap +
               m_headingRow.height;
    }

    // The blocks over the pages: a block that fits in a page is kept whole
    // (on the next page when the rest of this one is too short); a longer
    // one is cut between rows, each part with at least one row, the last
    // with the signature. Linear in the rows.
    QList<QList<Fragmento>> paginate(double firstTop, double pageTop, double bottom) const {
        // Starts with one empty page, so pages.last() is valid from the first block on.
        QList<QList<Fragmento>> pages(1);
        // The next free height on the last page; newPage resets it together with adding the page,
        // and the two must stay in step.
        double y = firstTop;
        const auto newPage = [&] {
            pages.append(QList<Fragmento>());
            y = pageTop;
        };
        const double closing = kBlockPad;
        for (qsizetype s = 0; s < m_medidas.size(); ++s) {
            const SecaoMedida &medida = m_medidas[s];
            const qsizetype n = medida.linhas.size();
            if (!pages.last().isEmpty()) {
                // The gap only separates blocks on the same page. If the block then moves to a new
                // page, y is reset and the gap disappears with it.
                y += kBlockGap;
            }
            double whole = cabecaAltura(medida, false) + m_signatureHeight + closing;
            for (const PdfTableRow &row : medida.linhas) {
                whole += row.height;
            }
            // A move needs a block that does not fit here, a page that already holds something,
            // and a fresh page that would take the block whole. With bottom 800, pageTop 24 and y
            // 500, a block of 400 moves on, as 424 fits; one of 900 does not, and is cut further
            // down.
            if (y + whole > bottom && !pages.last().isEmpty() && pageTop + whole <= bottom) {
                newPage();
            }
            // A block without rows has no place to be cut, so it is placed whole in any case. This
            // also guarantees that linhas[0] exists below.
            if (y + whole <= bottom || n == 0) {
                pages.last().append(Fragmento{s, false, 0, n, true, y, whole});
                y += whole;
                continue;
            }
            // Taller than a page: start here when the heading and the first
            // row fit, else on the next page.
            const double firstClosing = n == 1 ? m_signatureHeight + closing : closing;
            // A single row is also the last one and must bring the signature along, so
            // firstClosing includes it. The empty-page test avoids leaving a blank page behind
            // when even a fresh page would be too short.
            if (!pages.last().isEmpty() &&
                y + cabecaAltura(medida, false) + medida.linhas[0].height + firstClosing > bottom) {
                newPage();
            }
            qsizetype r = 0;
            bool continuacao = false;
            while (r < n) {
                // A part starts with its head only and an empty row range; the inner loop then
                // adds rows to its height.
                Fragmento fragmento{s, continuacao, r, r, false, y, cabecaAltura(medida, continuacao)};
                while (r < n) {
                    const double rowHeight = medida.linhas[r].height;
                    // The last row must leave room for the signature as well, so the signature
                    // never stands on a page without a row, unless the block has none.
                    const double after = r == n - 1 ? m_signatureHeight + closing : closing;
                    // The first row of a part is taken without this test, so each part advances
                    // and the loop ends even if a row is taller than a page. Example: y 24, bottom
                    // 180, head 60, rows of 20, signature 40, padding 10. The second of three rows
                    // needs 24 + 80 + 20 + 10 = 134 and fits; the third needs 24 + 100 + 20 + 50 =
                    // 194, so it goes to the next page with the signature.
                    if (r > fragmento.primeira && y + fragmento.altura + rowHeight + after > bottom) {
                        break;
                    }
                    fragmento.altura += rowHeight;
                    ++r;
                }
                fragmento.fim = r;
                fragmento.assinatura = r == n;
                fragmento.altura += (fragmento.assinatura ? m_signatureHeight : 0.0) + closing;
                pages.last().append(fragmento);
                y += fragmento.altura;
                if (r < n) {
                    // A new page is opened only while rows remain. After the last part y stays
                    // just below it, so the next block can follow on the same page.
                    newPage();
                    continuacao = true;
                }
            }
        }
        return pages;
    }

    void drawFragmento(const Fragmento &fragmento) {
        const SecaoMedida &medida = m_medidas[fragmento.secao];
        const double left = m_page.left;
        const double width = m_page.contentWidth();
        // The frame uses the height found by paging and is not adjusted to what is drawn inside; a
        // mismatch would show as text crossing the border.
        m_writer.strokeRoundedRect(QRectF(left, fragmento.top, width, fragmento.altura), kBlockRadius, kBlockBorder,
                                   EpiEntregasReportPdfBuilder::kBoxBorder);
        const double innerLeft = left + kBlockPad;
        const double inner = innerWidth();
        double y = fragmento.top + kBlockPad;

        // The same choice between plain and continued name as in cabecaAltura, so the row has the
        // height that was reserved.
        const QStringList &nome = fragmento.continuacao ? medida.nomeContinuacao : medida.nome;
        const double nomeAltura = fragmento.continuacao ? medida.nomeContinuacaoAltura : medida.nomeAltura;
        const double nameLine = m_writer.lineHeight(PdfFace::openSansBold, 12.0);
        const double badgeLine = m_writer.lineHeight(PdfFace::openSansBold, 10.0);
        // The name's lines are centred as a group in the row, and the badge is centred on its own,
        // so a name of two lines has the badge beside its middle.
        double nameY = y + (nomeAltura - nome.size() * nameLine) / 2.0;
        for (const QString &line : nome) {
            m_writer.drawText(innerLeft, nameY, line, PdfFace::openSansBold, 12.0);
            nameY += nameLine;
        }
        m_writer.drawTextAligned(innerLeft, y + (nomeAltura - badgeLine) / 2.0, inner, medida.cracha,
                                 PdfFace::openSansBold, 10.0, PdfAlign::right);
        y += nomeAltura + kNameGap;

        // drawRow returns the height where the next row begins, which is how y moves down the
        // table.
        y = m_headingTable.drawRow(m_writer, m_headingRow, innerLeft, y);
        for (qsizetype r = fragmento.primeira; r < fragmento.fim; ++r) {
            y = m_bodyTable.drawRow(m_writer, medida.linhas[r], innerLeft, y);
        }
        if (fragmento.assinatura) {
            // These steps, plus the height of the text line, add up to m_signatureHeight.
            y += kSignatureGap;
            const double ruleY = y + kSignatureRule / 2.0;
            m_writer.drawLine({innerLeft, ruleY}, {innerLeft + inner, ruleY}, kSignatureRule, 0);
            y += kSignatureRule + kSignatureTextGap;
            m_writer.drawText(innerLeft, y, kAssinatura, PdfFace::openSans, 9.0);
        }
    }

    PdfWriter &m_writer;
    const EpiEntregasReportPdfBuilder &m_builder;
    // Must stay declared before the two tables: members are initialised in declaration order, and
    // the tables' columns are computed from this page's width.
    PdfReportPage m_page{.left = kSideMargin, .top = kSideMargin, .right = kSideMargin, .bottom = kBottomMargin};
    PdfReportFooter m_footer{.text = QString(), .space = 8.0, .gap = 4.0, .ruleWidth = 0.4, .pageWord = u"Página"_s};
    PdfReportTable m_headingTable;
    PdfReportTable m_bodyTable;
    PdfTableRow m_headingRow;
    QString m_emitidoEm;
    QList<PdfStackLine> m_left;
    QList<PdfStackLine> m_right;
    double m_leftWidth = 0;
    double m_rightWidth = 0;
    double m_headerRowHeight = 0;
    double m_headerHeight = 0;
    double m_signatureHeight = 0;
    QList<SecaoMedida> m_medidas;
};

}  // namespace epi_pdf
}  // namespace

EpiEntregasReportPdfBuilder::EpiEntregasReportPdfBuilder(QString periodoLabel,
                                                         QList<EpiEntregaColaboradorSecao> secoes,
                                                         CompanyProfile empresa)
    : m_periodoLabel(std::move(periodoLabel)), m_secoes(std::move(secoes)), m_empresa(std::move(empresa)) {}

QCoro::Task<QByteArray> EpiEntregasReportPdfBuilder::build() const {
    // Copied before anything else: the builder may be a temporary.
    const EpiEntregasReportPdfBuilder self = *this;
    // The clock and the preference are read here and passed on, so the output of buildWith does
    // not depend on either directly.
    const QDateTime emitidoEm = Clock::current().now();
    const bool mostrar = CompanyPreferences::getShowCompanyDataOnPdfReports();
    co_return self.buildWith(mostrar, emitidoEm);
}

QByteArray EpiEntregasReportPdfBuilder::buildWith(bool mostrarDadosEmpresa, const QDateTime &emitidoEm) const {
    PdfWriter writer;
    // Names and items carry Portuguese letters: the embedded faces show
    // them, and a missing face is said rather than left blank.
    writer.requireFace(PdfFace::openSans);
    writer.requireFace(PdfFace::openSansBold);
    writer.setTitle(u"Relatório de entrega de EPI"_s);
    // The time is converted to local before it reaches the layout, which formats it as given.
    // Writer and builder both outlive the layout, as its references require.
    epi_pdf::EpiEntregasLayout layout(writer, *this, mostrarDadosEmpresa, emitidoEm.toLocalTime());
    return layout.build();
}

QString EpiEntregasReportPdfBuilder::nomeArquivoSugerido(const QString &periodoLabel) {
    QString safe;
    safe.reserve(periodoLabel.size());
    for (const QChar c : periodoLabel) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, "_" and "-" are kept, so accented letters are replaced too:
        // "Março / Abril" becomes "Mar_o_Abril", its three signs in a row giving a single "_".
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'_' || u == u'-';
        const QChar out = kept ? c : QChar(u'_');
        // A run of "_", typed or made, becomes one.
        if (out == u'_' && safe.endsWith(u'_')) {
            continue;
        }
        safe.append(out);
    }
    // An empty label still gives a usable name, "relatorio_entrega_epi_.pdf".
    return u"relatorio_entrega_epi_"_s + safe + u".pdf"_s;
}

QString EpiEntregasReportPdfBuilder::enderecoEmpresa(const CompanyProfile &empresa) {
    // Delegated so that this report and the other one write the company's address the same way.
    return PontoRelatorioPdfBuilder::enderecoEmpresa(empresa);
}

}  // namespace qv
