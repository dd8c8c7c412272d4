/*
 * Turns one day's purchases, grouped by beneficiary, into an A4 PDF with a summary, the orders of
 * each group and the day's totals per material. The helpers at the top format labels, sum items
 * and order materials, and the table and layout classes use them to print. Control runs from the
 * callback at the end to build(), which reads the company data on the caller's side, then hands
 * the drawing to a worker thread through buildWith(). The layout first turns the content into
 * pieces of known height, then places them on pages, and draws only when the page count is known.
 * Heights are computed apart from the drawing, so a change of spacing or font size has to be made
 * in both places.
 */
#include "utils/pdf/finance_fiscal_report_pdf.h"

#include "core/utils/money_cents.h"
#include "utils/pdf/pdf_writer.h"

#include <QColor>
#include <QFuture>
#include <QHash>
#include <QLocale>
#include <QRectF>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace qv {

using namespace Qt::StringLiterals;

// Order numbers 12 and 15 give "#12, #15"; a line with no number gives "-", so the heading it is
// joined into never shows an empty slot.
QString FinanceFiscalPedidoLinha::rotuloPedidos() const {
    if (numerosPedido.isEmpty()) {
        return u"-"_s;
    }
    QStringList marcados;
    for (const QString &numero : numerosPedido) {
        marcados.append(u"#"_s + numero);
    }
    return marcados.join(u", "_s);
}

// Keeps the first appearance of each time and skips empty ones, without sorting: "08:30", "",
// "14:00", "08:30" gives "08:30 · 14:00".
QString FinanceFiscalPedidoLinha::rotuloHoras() const {
    QStringList distintos;
    for (const QString &hora : horarios) {
        if (!hora.isEmpty() && !distintos.contains(hora)) {
            distintos.append(hora);
        }
    }
    return distintos.isEmpty() ? u"-"_s : distintos.join(u" · "_s);
}

// Sums the totals stored on the order lines, not those of their items, so an order without listed
// items still counts.
double FinanceFiscalFornecedorGrupo::total() const {
    double soma = 0.0;
    for (const FinanceFiscalPedidoLinha &linha : pedidos) {
        soma += linha.total;
    }
    return soma;
}

// Counts order numbers rather than lines: a line holding 12 and 15 plus a line holding 20 gives 3,
// and a line with no number adds nothing.
int FinanceFiscalFornecedorGrupo::quantidadePedidos() const {
    qsizetype soma = 0;
    for (const FinanceFiscalPedidoLinha &linha : pedidos) {
        soma += linha.numerosPedido.size();
    }
    return static_cast<int>(soma);
}

// Key under which spellings of a material are merged: " Cobre " and "cobre" become the same key,
// while inner spaces and accents still tell materials apart. It is used for lookup only and is not
// printed.
QString chaveMaterialRelatorioFiscal(const QString &material) { return material.trimmed().toLower(); }

// Compares by character code, not by locale, so upper case sorts before lower case ("Zinco" before
// "cobre") and the order does not depend on the machine's language.
bool menorPorCodigoRelatorioFiscal(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Merges items of the same material into one entry, which keeps the spelling of its first
// appearance. The hash maps each key to an index in the list rather than to a pointer, because
// appending may move the entries. The indexes are valid only until the final sort, after which the
// hash is no longer read.
QList<FinanceFiscalItemLinha> somarItensRelatorioFiscal(const QList<FinanceFiscalItemLinha> &itens) {
    QList<FinanceFiscalItemLinha> entradas;
    QHash<QString, qsizetype> posicao;
    for (const FinanceFiscalItemLinha &item : itens) {
        const QString chave = chaveMaterialRelatorioFiscal(item.material);
        const auto achado = posicao.constFind(chave);
        if (achado == posicao.constEnd()) {
            posicao.insert(chave, entradas.size());
            entradas.append(item);
            continue;
        }
        FinanceFiscalItemLinha &entrada = entradas[*achado];
        const double quantidade = entrada.quantidade + item.quantidade;
        const double total = entrada.total + item.total;
        // The unit price becomes the average weighted by quantity: 10 at a total of 50 merged with
        // 30 at a total of 210 gives 260 / 40 = 6.5. When the summed quantity is zero or negative
        // there is nothing to divide by, so the first entry's price stays.
        entrada.valorUnitario = quantidade > 0 ? total / quantidade : entrada.valorUnitario;
        entrada.quantidade = quantidade;
        entrada.total = total;
    }
    // Stable, so names that compare equal would keep their order of first appearance.
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const FinanceFiscalItemLinha &a, const FinanceFiscalItemLinha &b) {
                         return menorPorCodigoRelatorioFiscal(a.material, b.material);
                     });
    return entradas;
}

// Prints at most two decimals in Brazilian format with no trailing zeros: 1234.5 becomes
// "1.234,50" and then "1.234,5", and 12 becomes "12,00" and then "12".
QString quantidadeRelatorioFiscal(double quantidade) {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    const double arredondada = std::round(quantidade * 100.0) / 100.0;
    // Tested after rounding, so 0.004 prints "0", and -0.004, which rounds to negative zero, does
    // too. Infinity and NaN also end here instead of reaching the locale's text.
    if (arredondada == 0.0 || !std::isfinite(arredondada)) {
        return u"0"_s;
    }
    QString texto = locale.toString(arredondada, 'f', 2);
    // Cannot eat zeros of the integer part: the text has a comma and two decimals at this point,
    // so "100,00" stops at "100," and then loses the comma.
    while (texto.endsWith(u'0')) {
        texto.chop(1);
    }
    if (texto.endsWith(u',')) {
        texto.chop(1);
    }
    return texto;
}

FinanceFiscalReportPdfBuilder::FinanceFiscalReportPdfBuilder(QDateTime dia,
                                                             QList<FinanceFiscalFornecedorGrupo> grupos,
                                                             QDateTime geradoEm)
    : m_dia(std::move(dia)), m_grupos(std::move(grupos)), m_geradoEm(std::move(geradoEm)) {}

// Money comes from the order lines, while quantity and materials come from their items. An order
// without items therefore raises the grand total but not the quantity. The quantity adds up all
// materials together.
FinanceFiscalReportPdfBuilder::TotaisDia FinanceFiscalReportPdfBuilder::calcularTotaisDia() const {
    TotaisDia totais;
    QList<FinanceFiscalItemLinha> todos;
    for (const FinanceFiscalFornecedorGrupo &grupo : m_grupos) {
        totais.totalGeral += grupo.total();
        for (const FinanceFiscalPedidoLinha &linha : grupo.pedidos) {
            for (const FinanceFiscalItemLinha &item : linha.itens) {
                totais.quantidadeTotal += item.quantidade;
                todos.append(item);
            }
        }
    }
    totais.materiais = somarItensRelatorioFiscal(todos);
    return totais;
}

// Nested so the unity build's other reports keep their own names.
namespace {
namespace fiscal_pdf {

// Page sizes are in points, here A4. With the margin on both sides, 555.28 points are left for the
// content.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 20.0;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kCellPad = 2.0;
constexpr double kCellSize = 7.0;
constexpr int kCellMaxLines = 2;
// Added to the top margin from the second page on, so the body starts at 24 there, while on the
// first page it starts below the drawn header.
constexpr double kLaterPagesHeader = 4.0;

const QColor kBorda{0x9E, 0x9E, 0x9E};
const QColor kFundoCabecalho{0xE0, 0xE0, 0xE0};
const QColor kNotaContinua{0x61, 0x61, 0x61};

// Case matters in these patterns: MM is the month and mm the minutes.
const QString kFormatoDia = u"dd/MM/yyyy"_s;
const QString kFormatoGeracao = u"dd/MM/yyyy HH:mm"_s;

// For fields whose label is printed in any case; blank or space-only text becomes "-".
QString txt(const QString &texto) {
    const QString limpo = texto.trimmed();
    return limpo.isEmpty() ? u"-"_s : limpo;
}

struct Cell {
    QStringList lines;
    PdfAlign align = PdfAlign::left;
};

// A bordered table of proportional columns, rows kept whole on a page.
class Tabela {
public:
    // The proportions are relative weights, scaled to fill the content width: 2.0, 1.0 and 0.7 add
    // up to 3.7, giving columns of about 300, 150 and 105 points. Their sum must not be zero.
    Tabela(const PdfWriter &writer, const QList<double> &proporcoes, double borda)
        : m_writer(writer), m_borda(borda) {
        double soma = 0;
        for (double p : proporcoes) {
            soma += p;
        }
        for (double p : proporcoes) {
            m_colunas.append(kContentWidth * p / soma);
        }
    }

    // A row already wrapped and measured, so pagination can use its height and drawing needs no
    // second wrapping.
    struct Linha {
        QList<QStringList> celulas;
        bool cabecalho = false;
        double altura = 0;
    };

    // Wraps each text to its column less the padding on both sides, and takes the height from the
    // cell with most lines. The count starts at 1, so a row of empty cells still has the height of
    // one line. Texts beyond the number of columns are dropped.
    Linha linha(const QStringList &textos, bool cabecalho) const {
        Linha linha;
        linha.cabecalho = cabecalho;
        const PdfFace face = cabecalho ? PdfFace::helveticaBold : PdfFace::helvetica;
        qsizetype mais = 1;
        for (qsizetype i = 0; i < textos.size() && i < m_colunas.size(); ++i) {
            QStringList partes = m_writer.wrapText(textos[i], face, kCellSize, m_colunas[i] - 2 * kCellPad);
            // Body cells are cut after two lines, which bounds the row height; heading cells keep
            // all their lines.
            if (!cabecalho && partes.size() > kCellMaxLines) {
                partes = partes.mid(0, kCellMaxLines);
            }
            mais = std::max(mais, partes.size());
            linha.celulas.append(partes);
        }
        linha.altura = static_cast<double>(mais) * m_writer.lineHeight(face, kCellSize) + 2 * kCellPad;
        return linha;
    }

    // Needs a row made by the same table, since the cells are matched to the column widths by
    // index. The face and size must be those linha() measured with, or the text would no longer
    // fit the borders.
    void desenhar(PdfWriter &writer, const Linha &linha, double top) const {
        if (linha.cabecalho) {
            // Filled before the text and the borders, which would otherwise be painted over.
            writer.fillRect(QRectF(kMargin, top, kContentWidth, linha.altura), kFundoCabecalho);
        }
        const PdfFace face = linha.cabecalho ? PdfFace::helveticaBold : PdfFace::helvetica;
        const double lh = writer.lineHeight(face, kCellSize);
        double x = kMargin;
        for (qsizetype i = 0; i < linha.celulas.size(); ++i) {
            double y = top + kCellPad;
            for (const QString &parte : linha.celulas[i]) {
                writer.drawText(x + kCellPad, y, parte, face, kCellSize);
                y += lh;
            }
            writer.strokeRect(QRectF(x, top, m_colunas[i], linha.altura), m_borda, kBorda);
            x += m_colunas[i];
        }
    }

private:
    const PdfWriter &m_writer;
    double m_borda;
    QList<double> m_colunas;
};

// One piece of the body, kept whole on a page.
struct Peca {
    double altura = 0;
    std::function<void(PdfWriter &, double)> desenhar;  // empty for a gap
};

// Keeps references to the writer, the dates, the groups and the company block, so all of them must
// outlive it; only the totals and the pieces are its own. It is meant for a single render(), as
// the pieces are appended and not cleared.
class Layout {
public:
    Layout(PdfWriter &writer, const QDateTime &dia, const QList<FinanceFiscalFornecedorGrupo> &grupos,
           const QDateTime &geradoEm, const std::optional<PdfReportCompanyBlock> &empresa,
           FinanceFiscalReportPdfBuilder::TotaisDia totais)
        : m_w(writer), m_dia(dia), m_grupos(grupos), m_geradoEm(geradoEm), m_empresa(empresa),
          m_totais(std::move(totais)) {}

    // Works in two passes because the footer depends on whether a page is the last, which is known
    // only after all pieces are placed.
    QByteArray render() {
        conteudo();
        const double alturaCabecalho = alturaPrimeiroCabecalho();
        // Measured with the page line included, since the number of pages is still unknown; a
        // one-page document merely leaves that line's room unused.
        const double rodapeUltimo = alturaRodapeUltimo(true);
        // The room for the last page's footer is kept on every page, so
        // whichever page ends the document has it; a huge per-material table
        // still leaves a third of the page to the body.
        const double baseCorpo = std::max(kPageHeight - kMargin - rodapeUltimo, kPageHeight / 3.0);

        // First pass: the pieces placed on pages.
        struct Posta {
            qsizetype peca;
            double top;
        };
        QList<QList<Posta>> paginas(1);
        double y = kMargin + alturaCabecalho;
        for (qsizetype i = 0; i < m_pecas.size(); ++i) {
            const Peca &peca = m_pecas[i];
            // The second condition lets a piece taller than the body go on a page that is still
            // empty; without it, such a piece would leave a blank page behind before being placed.
            if (y + peca.altura > baseCorpo && !paginas.last().isEmpty()) {
                paginas.append(QList<Posta>{});
                y = kMargin + kLaterPagesHeader;
                if (!peca.desenhar) {
                    continue;  // a gap does not open a page
                }
            }
            paginas.last().append(Posta{i, y});
            y += peca.altura;
        }

        // Second pass: every page drawn knowing the page count.
        const int total = static_cast<int>(paginas.size());
        // Page numbers start at 1, while the list is indexed from 0.
        for (int numero = 1; numero <= total; ++numero) {
            m_w.addPage(QSizeF(kPageWidth, kPageHeight));
            if (numero == 1) {
                desenharPrimeiroCabecalho();
            }
            // The const view keeps the loop from detaching the list, that is, from making a
            // needless deep copy if it were shared.
            for (const Posta &posta : std::as_const(paginas[numero - 1])) {
                if (m_pecas[posta.peca].desenhar) {
                    m_pecas[posta.peca].desenhar(m_w, posta.top);
                }
            }
            if (numero < total) {
                desenharRodapeIntermediario(numero);
            } else {
                desenharRodapeUltimo(numero, total);
            }
        }
        return m_w.save();
    }

private:
    double lh(PdfFace face, double size) const { return m_w.lineHeight(face, size); }

    void gap(double altura) { m_pecas.append(Peca{altura, {}}); }

    // The text wrapped to the width, one piece per line.
    void texto(const QString &texto, PdfFace face, double size) {
        for (const QString &parte : m_w.wrapText(texto, face, size, kContentWidth)) {
            // The line is captured by value because the function runs in the drawing pass, long
            // after the loop's strings are gone.
            m_pecas.append(Peca{lh(face, size), [parte, face, size](PdfWriter &w, double top) {
                                    w.drawText(kMargin, top, parte, face, size);
                                }});
        }
    }

    // One piece per row, so a table can break between rows but not inside one. Each piece holds
    // the shared pointer, which keeps the table alive until drawing, after the method that created
    // it has returned.
    void tabela(const std::shared_ptr<Tabela> &tab, const QList<Tabela::Linha> &linhas) {
        for (const Tabela::Linha &linha : linhas) {
            m_pecas.append(Peca{linha.altura, [tab, linha](PdfWriter &w, double top) { tab->desenhar(w, linha, top); }});
        }
    }

    // The order of the calls is the order of printing. With no groups the body is a single
    // sentence, and the header and the footer with zero totals are still drawn around it.
    void conteudo() {
        if (m_grupos.isEmpty()) {
            texto(u"Nenhuma compra no dia."_s, PdfFace::helvetica, 10);
            return;
        }
        resumoFornecedores();
        gap(10);
        for (const FinanceFiscalFornecedorGrupo &grupo : m_grupos) {
            cabecalhoBeneficiario(grupo);
            gap(4);
            for (const FinanceFiscalPedidoLinha &linha : grupo.pedidos) {
                blocoPedido(linha);
            }
            gap(8);
        }
    }

    // One row per group, with the same total and order count that the group's own heading repeats
    // further down.
    void resumoFornecedores() {
        auto tab = std::make_shared<Tabela>(m_w, QList<double>{2.0, 1.0, 0.7}, 0.3);
        QList<Tabela::Linha> linhas{tab->linha({u"Beneficiario"_s, u"Total"_s, u"Pedidos"_s}, true)};
        for (const FinanceFiscalFornecedorGrupo &grupo : m_grupos) {
            linhas.append(tab->linha(
                {grupo.nome, brlCurrencyText(grupo.total()), QString::number(grupo.quantidadePedidos())}, false));
        }
        tabela(tab, linhas);
    }

    void cabecalhoBeneficiario(const FinanceFiscalFornecedorGrupo &grupo) {
        texto(grupo.nome, PdfFace::helveticaBold, 12);
        if (!grupo.cpfCnpj.isEmpty()) {
            texto(u"CPF/CNPJ: "_s + grupo.cpfCnpj, PdfFace::helvetica, 9);
        }
        texto(u"Total: "_s + brlCurrencyText(grupo.total()) + u" | "_s + QString::number(grupo.quantidadePedidos()) +
                  u" pedido(s)"_s,
              PdfFace::helveticaBold, 9);
    }

    // Orders 12 and 15 with two times produce a heading such as "Pedido(s) #12, #15 | 08:30 ·
    // 14:00 | " followed by the total. Beneficiary and payment form are always printed, with "-"
    // when blank; the document, contact and PIX lines appear only when filled.
    void blocoPedido(const FinanceFiscalPedidoLinha &linha) {
        gap(4);
        texto(u"Pedido(s) "_s + linha.rotuloPedidos() + u" | "_s + linha.rotuloHoras() + u" | "_s +
                  brlCurrencyText(linha.total),
              PdfFace::helveticaBold, 9);
        texto(u"Pagamento: "_s + txt(linha.beneficiario) + u" | Forma: "_s + txt(linha.formaPagamento),
              PdfFace::helvetica, 8);
        if (!linha.cpfCnpj.isEmpty()) {
            texto(u"CPF/CNPJ: "_s + linha.cpfCnpj, PdfFace::helvetica, 8);
        }
        if (!linha.contato.isEmpty()) {
            texto(u"Contato: "_s + linha.contato, PdfFace::helvetica, 8);
        }
        if (!linha.chavePix.isEmpty()) {
            texto(u"Chave PIX: "_s + linha.chavePix, PdfFace::helvetica, 8);
        }
        if (linha.itens.isEmpty()) {
            texto(u"Sem itens listados."_s, PdfFace::helvetica, 8);
            return;
        }
        auto tab = std::make_shared<Tabela>(m_w, QList<double>{2.2, 0.8, 0.9, 0.9}, 0.2);
        QList<Tabela::Linha> linhas{tab->linha({u"Material"_s, u"Qtd"_s, u"Unit."_s, u"Total"_s}, true)};
        // The items are printed as listed on the order, without merging equal materials; merging
        // happens only for the day's totals.
        for (const FinanceFiscalItemLinha &item : linha.itens) {
            linhas.append(tab->linha({item.material, quantidadeRelatorioFiscal(item.quantidade),
                                      brlCurrencyText(item.valorUnitario), brlCurrencyText(item.total)},
                                     false));
        }
        tabela(tab, linhas);
    }

    // Three lines count their own heights, two gaps of 2 and the closing 8. This has to agree with
    // the height that drawing the company block really takes, or the body would start too high or
    // too low. No block, or one without lines, takes no room at all.
    double alturaEmpresa() const {
        if (!m_empresa || m_empresa->lines.isEmpty()) {
            return 0;
        }
        double altura = 0;
        for (qsizetype i = 0; i < m_empresa->lines.size(); ++i) {
            const PdfReportHeaderLine &linha = m_empresa->lines[i];
            altura += (i > 0 ? 2.0 : 0.0) +
                      lh(linha.bold ? PdfFace::helveticaBold : PdfFace::helvetica, linha.fontSize);
        }
        return altura + 8;
    }

    // Mirrors the steps of desenharPrimeiroCabecalho() line by line, with 8 points more to
    // separate the body. The body starts at this height, so a line added there must be added here.
    double alturaPrimeiroCabecalho() const {
        return alturaEmpresa() + lh(PdfFace::helveticaBold, 15) + lh(PdfFace::helvetica, 10) +
               lh(PdfFace::helvetica, 9) + 8;
    }

    // The start of the title follows the position returned by the company block's drawing, or
    // stays at the margin when there is no block.
    void desenharPrimeiroCabecalho() {
        double y = kMargin;
        if (m_empresa && !m_empresa->lines.isEmpty()) {
            y = PdfReportCompanyHeader::draw(m_w, *m_empresa, kMargin, y) + 8;
        }
        m_w.drawText(kMargin, y, u"Relatorio Fiscal - Compras do Dia"_s, PdfFace::helveticaBold, 15);
        y += lh(PdfFace::helveticaBold, 15);
        m_w.drawText(kMargin, y, u"Data: "_s + m_dia.toString(kFormatoDia), PdfFace::helvetica, 10);
        y += lh(PdfFace::helvetica, 10);
        m_w.drawText(kMargin, y, u"Gerado em "_s + m_geradoEm.toString(kFormatoGeracao), PdfFace::helvetica, 9);
    }

    Tabela materiaisTabela() const { return Tabela(m_w, {2.0, 1.0}, 0.2); }

    // Built anew for measuring and again for drawing; both use the same table proportions and
    // totals, so the heights match.
    QList<Tabela::Linha> materiaisLinhas(const Tabela &tab) const {
        QList<Tabela::Linha> linhas{tab.linha({u"Material"_s, u"Peso total"_s}, true)};
        for (const FinanceFiscalItemLinha &item : m_totais.materiais) {
            linhas.append(tab.linha({item.material, quantidadeRelatorioFiscal(item.quantidade)}, false));
        }
        return linhas;
    }

    static constexpr double kRegra = 0.5;
    static constexpr double kRegraGap = 2.0;

    // With the "Pagina" line or not: only a document of several pages has it.
    double alturaRodapeUltimo(bool comPagina) const {
        double altura = kRegra + kRegraGap;
        if (comPagina) {
            altura += lh(PdfFace::helveticaBold, 9);
        }
        altura += lh(PdfFace::helveticaBold, 10) + 2 * lh(PdfFace::helvetica, 9);
        if (!m_totais.materiais.isEmpty()) {
            altura += 6 + lh(PdfFace::helveticaBold, 9);
            const Tabela tab = materiaisTabela();
            for (const Tabela::Linha &linha : materiaisLinhas(tab)) {
                altura += linha.altura;
            }
        }
        return altura;
    }

    void regra(double y) { m_w.fillRect(QRectF(kMargin, y, kContentWidth, kRegra), kBorda); }

    // Starts at the bottom margin less its own height and draws downwards. The amounts are those
    // of the whole day, not a subtotal up to this page, so they repeat on each page before the
    // last.
    void desenharRodapeIntermediario(int numero) {
        const double altura = kRegra + kRegraGap + lh(PdfFace::helveticaBold, 9) + lh(PdfFace::helvetica, 9) +
                              lh(PdfFace::helveticaOblique, 8);
        double y = kPageHeight - kMargin - altura;
        regra(y);
        y += kRegra + kRegraGap;
        m_w.drawText(kMargin, y, u"Pagina "_s + QString::number(numero), PdfFace::helveticaBold, 9);
        // Shares its line with the page number: one is drawn from the left edge and the other is
        // aligned to the right.
        m_w.drawTextAligned(kMargin, y, kContentWidth, u"Total do dia: "_s + brlCurrencyText(m_totais.totalGeral),
                            PdfFace::helveticaBold, 9, PdfAlign::right);
        y += lh(PdfFace::helveticaBold, 9);
        m_w.drawTextAligned(kMargin, y, kContentWidth,
                            u"Quantidade total: "_s + quantidadeRelatorioFiscal(m_totais.quantidadeTotal),
                            PdfFace::helvetica, 9, PdfAlign::right);
        y += lh(PdfFace::helvetica, 9);
        m_w.setTextColor(kNotaContinua);
        m_w.drawTextAligned(kMargin, y, kContentWidth, u"Continua na proxima pagina"_s, PdfFace::helveticaOblique, 8,
                            PdfAlign::right);
        // Puts the text back to black; the grey set for the note would otherwise carry over to the
        // text drawn next.
        m_w.setTextGray(0);
    }

    void desenharRodapeUltimo(int numero, int total) {
        // Passes the real condition, unlike the reservation in render(), so a one-page document
        // has its footer lower by the page line it does not print.
        double y = kPageHeight - kMargin - alturaRodapeUltimo(total > 1);
        regra(y);
        y += kRegra + kRegraGap;
        if (total > 1) {
            m_w.drawText(kMargin, y, u"Pagina "_s + QString::number(numero), PdfFace::helveticaBold, 9);
            y += lh(PdfFace::helveticaBold, 9);
        }
        m_w.drawText(kMargin, y, u"Total geral do dia: "_s + brlCurrencyText(m_totais.totalGeral),
                     PdfFace::helveticaBold, 10);
        y += lh(PdfFace::helveticaBold, 10);
        m_w.drawText(kMargin, y, u"Quantidade total: "_s + quantidadeRelatorioFiscal(m_totais.quantidadeTotal),
                     PdfFace::helvetica, 9);
        y += lh(PdfFace::helvetica, 9);
        m_w.drawText(kMargin, y, QString::number(m_grupos.size()) + u" pagamento(s)"_s, PdfFace::helvetica, 9);
        y += lh(PdfFace::helvetica, 9);
        // Without materials the table and its title are left out, and the height above leaves them
        // out under the same test.
        if (m_totais.materiais.isEmpty()) {
            return;
        }
        y += 6;
        m_w.drawText(kMargin, y, u"Peso total por material"_s, PdfFace::helveticaBold, 9);
        y += lh(PdfFace::helveticaBold, 9);
        const Tabela tab = materiaisTabela();
        for (const Tabela::Linha &linha : materiaisLinhas(tab)) {
            tab.desenhar(m_w, linha, y);
            y += linha.altura;
        }
    }

    PdfWriter &m_w;
    const QDateTime &m_dia;
    const QList<FinanceFiscalFornecedorGrupo> &m_grupos;
    const QDateTime &m_geradoEm;
    const std::optional<PdfReportCompanyBlock> &m_empresa;
    FinanceFiscalReportPdfBuilder::TotaisDia m_totais;
    QList<Peca> m_pecas;
};

}  // namespace fiscal_pdf
}  // namespace

// Synchronous and free of waits, which lets build() run it on another thread. The writer is
// declared before the layout that refers to it, and both end with the call; only the finished
// bytes leave.
QByteArray FinanceFiscalReportPdfBuilder::buildWith(const std::optional<PdfReportCompanyBlock> &empresa) const {
    PdfWriter writer;
    writer.setTitle(u"Relatorio Fiscal - Compras do Dia"_s);
    fiscal_pdf::Layout layout(writer, m_dia, m_grupos, m_geradoEm, empresa, calcularTotaisDia());
    return layout.render();
}

// Reads the company data first and renders afterwards, resuming with the bytes or with the
// exception the rendering threw.
QCoro::Task<QByteArray> FinanceFiscalReportPdfBuilder::build() const {
    // Copied before the first wait: a builder made for one call (the layout
    // callback's) is gone once the task suspends.
    FinanceFiscalReportPdfBuilder copia = *this;
    auto lendoPerfil = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> perfil = co_await std::move(lendoPerfil);
    const std::optional<PdfReportCompanyBlock> empresa = PdfReportCompanyHeader::bloco(perfil);
    // Carries either the document or the failure out of the worker; a null exception pointer means
    // success.
    struct Montado {
        QByteArray pdf;
        std::exception_ptr falha;
    };
    // The writer's failure crosses back as it was thrown (QtConcurrent would
    // wrap it and lose its message).
    QFuture<Montado> montando = QtConcurrent::run([copia = std::move(copia), empresa]() -> Montado {
        try {
            return Montado{copia.buildWith(empresa), nullptr};
        } catch (...) {
            return Montado{{}, std::current_exception()};
        }
    });
    // Waits without blocking the calling thread while the pages are drawn in the thread pool.
    Montado montado = co_await montando;
    if (montado.falha) {
        std::rethrow_exception(montado.falha);
    }
    co_return montado.pdf;
}

// The callback owns the data and can be called more than once: each call copies it into a new
// builder. The page format it receives is ignored, as the report has its own fixed page size.
CouponLayoutCallback financeFiscalReportPdfLayout(QDateTime dia, QList<FinanceFiscalFornecedorGrupo> grupos,
                                                  QDateTime geradoEm) {
    return [dia = std::move(dia), grupos = std::move(grupos), geradoEm = std::move(geradoEm)](CouponPageFormat) {
        return FinanceFiscalReportPdfBuilder(dia, grupos, geradoEm).build();
    };
}

}  // namespace qv
