#pragma once

// The day's purchases grouped by payee, as the finance screen's fiscal report
// shows them and as an A4 document: the company block and the title on the
// first page, a summary table of the payees, then each payee with its orders
// and their material lines. Every page but the last ends with "Pagina i", the
// day's totals and "Continua na proxima pagina"; the last one with the grand
// totals and the weight per material. Drawn in Helvetica (regular, bold and
// oblique).
#include "utils/pdf/pdf_report_company_header.h"
#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// One material line of an order.
struct FinanceFiscalItemLinha {
    QString material;  // never empty ("Material" when the row had none)
    double quantidade = 0;
    double valorUnitario = 0;
    double total = 0;

    bool operator==(const FinanceFiscalItemLinha &other) const = default;
};

// One order, or the orders of one payee merged into one line.
struct FinanceFiscalPedidoLinha {
    qint64 pagamentoId = 0;     // 0 when the order has no payee
    QStringList numerosPedido;  // one for a single order
    QStringList horarios;       // "dd/MM/yyyy HH:mm", or "-" for an order without a readable time
    QString fornecedor;
    double total = 0;
    QString beneficiario;       // may be empty
    QString cpfCnpj;
    QString contato;
    QString formaPagamento;     // "Não informada" when none
    QString chavePix;
    QList<FinanceFiscalItemLinha> itens;

    // "-" without numbers, "#101" for one, "#101, #102" for several.
    QString rotuloPedidos() const;
    // The distinct non-empty times in their order joined by " · "; "-" when none.
    QString rotuloHoras() const;

    bool operator==(const FinanceFiscalPedidoLinha &other) const = default;
};

// One payee's group of the report.
struct FinanceFiscalFornecedorGrupo {
    QString nome;
    QString cpfCnpj;
    QList<FinanceFiscalPedidoLinha> pedidos;

    double total() const;
    // The order numbers of all its lines.
    int quantidadePedidos() const;

    bool operator==(const FinanceFiscalFornecedorGrupo &other) const = default;
};

// The material key lines are merged by: the name trimmed, in lower case.
QString chaveMaterialRelatorioFiscal(const QString &material);

// The items merged by material key, in walk order: the first item of a key
// keeps its name, quantities and totals add up, the unit price becomes
// total / quantity (the earlier price when the quantity is not above 0). The
// result is sorted by name, character code by character code.
QList<FinanceFiscalItemLinha> somarItensRelatorioFiscal(const QList<FinanceFiscalItemLinha> &itens);

// Texts compared by character code (upper case before lower case, accented
// letters after "z"): the order of the report's groups and materials.
bool menorPorCodigoRelatorioFiscal(const QString &a, const QString &b);

// A quantity as the document prints it: pt-BR grouping, at most two decimals,
// no trailing zeros (1234.5 is "1.234,5", 10 is "10").
QString quantidadeRelatorioFiscal(double quantidade);

class FinanceFiscalReportPdfBuilder {
public:
    struct TotaisDia {
        double totalGeral = 0;
        double quantidadeTotal = 0;
        QList<FinanceFiscalItemLinha> materiais;  // the whole day's, by material
    };

    FinanceFiscalReportPdfBuilder(QDateTime dia, QList<FinanceFiscalFornecedorGrupo> grupos, QDateTime geradoEm);

    // The document, with the company block when the tenant shows company data
    // on PDF reports; laid out on a worker thread. Throws UserFacingException
    // when the PDF library is missing.
    QCoro::Task<QByteArray> build() const;
    // The same with the company block given; runs on any thread.
    QByteArray buildWith(const std::optional<PdfReportCompanyBlock> &empresa) const;

    TotaisDia calcularTotaisDia() const;

private:
    QDateTime m_dia;
    QList<FinanceFiscalFornecedorGrupo> m_grupos;
    QDateTime m_geradoEm;
};

// The preview's layout callback: a new builder on every call, the page
// format ignored (the report is always A4).
CouponLayoutCallback financeFiscalReportPdfLayout(QDateTime dia, QList<FinanceFiscalFornecedorGrupo> grupos,
                                                  QDateTime geradoEm);

}  // namespace qv
