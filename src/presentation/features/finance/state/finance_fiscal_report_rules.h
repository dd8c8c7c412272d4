#pragma once

// The fiscal report's rules, free of widgets and requests: how an order record
// is read, completed with its fetched order and its payee, turned into a line,
// and how lines are grouped by payee and merged.
#include "utils/pdf/finance_fiscal_report_pdf.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <initializer_list>
#include <optional>

namespace qv {

struct FinanceFiscalReportTexts {
    static inline const QString kNenhumaCompra = QStringLiteral("Nenhuma compra registrada hoje para o relatório fiscal.");
    static inline const QString kSemGrupos = QStringLiteral("Não foi possível montar o relatório fiscal.");
    static inline const QString kFalha = QStringLiteral("Falha ao carregar relatório fiscal. Tente novamente.");
    static inline const QString kCorteTitulo = QStringLiteral("Relatório fiscal");
    static inline const QString kCorte =
        QStringLiteral("Só foi possível carregar 5.000 compras de hoje; o relatório pode ficar incompleto.");
    static inline const QString kContinuar = QStringLiteral("Continuar");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kTitulo = QStringLiteral("Relatório Fiscal — Compras de Hoje");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kSalvarPdf = QStringLiteral("Salvar PDF");
    static inline const QString kSemItens = QStringLiteral("Sem itens listados.");
    static inline const QString kFalhaPdf = QStringLiteral("Não foi possível gerar o PDF. Tente novamente.");
    static inline const QString kTituloPdfPrefixo = QStringLiteral("Relatório fiscal — ");
    static inline const QString kFormaNaoInformada = QStringLiteral("Não informada");
    static inline const QString kFornecedorNaoInformado = QStringLiteral("Fornecedor não informado");
    static inline const QString kFormatoDia = QStringLiteral("dd/MM/yyyy");
    static inline const QString kFormatoHora = QStringLiteral("dd/MM/yyyy HH:mm");
};

// The first of the keys whose value is neither null nor absent (a blank text
// counts as present); an undefined value when none.
QJsonValue primeiroPresenteFiscal(const QJsonObject &record, std::initializer_list<const char *> keys);

// The value's text trimmed (absent and null read as ""), the fallback when
// that is empty.
QString textoCampoFiscal(const QJsonValue &value, const QString &fallback = {});

// A number as a real; any other value's text parsed with a point as decimal
// separator; 0 when it does not read.
double numeroFiscal(const QJsonValue &value);

// The payee id of "pagamento_id", else "pagamentoId"; 0 unless positive.
qint64 pagamentoIdPedidoFiscal(const QJsonObject &order);
QString numeroPedidoFiscal(const QJsonObject &order);
// "Fornecedor não informado" when the order names none.
QString nomeFornecedorPedidoFiscal(const QJsonObject &order);

// The list's record completed with the fetched order's header (the order
// with its payment data): the header's keys written over the record. A
// value the header does not hold (null), or holds blank where the record
// has one, leaves the record's as it was, so a read that knows less than the
// list never blanks what the list gave.
QJsonObject mesclarPedidoComFetchOrder(const QJsonObject &order, const std::optional<QVariantMap> &header);

// Whether the record lacks a beneficiary name or a payment form, so its payee
// is worth reading.
bool precisaDadosPagamentoFiscal(const QJsonObject &order);

// The payee's main PIX key entry and main bank account: the first object of
// its "pix" ("contas") list whose "principal" is true, else its first object.
std::optional<QJsonObject> pixPrincipalUsuario(const QJsonObject &payee);
std::optional<QJsonObject> contaPrincipalUsuario(const QJsonObject &payee);

// The record with the payment data it lacks taken from the payee (name,
// CPF/CNPJ, contact, PIX key and the payment form, "PIX" or "Conta bancária"
// when the payee names none); unchanged for an empty payee.
QJsonObject completarComUsuarioFiscal(const QJsonObject &order, const QJsonObject &payee);

// An order's item rows as material lines, in row order.
QList<FinanceFiscalItemLinha> itensRelatorioFiscal(const QList<QJsonObject> &rows);

// The order's line of the report, with the items of its number; none when
// the order has no number.
std::optional<FinanceFiscalPedidoLinha> linhaPedidoFiscal(const QJsonObject &order,
                                                          const QMap<QString, QList<QJsonObject>> &itens);

// "pid:<id>", "nome:<beneficiary in lower case>", "ped:<first number>" or
// "ped:desconhecido".
QString chaveAgrupamentoPagamentoRelatorioFiscal(const FinanceFiscalPedidoLinha &line);

// One line of a payee's lines (a single one unchanged). Throws
// std::invalid_argument for an empty list.
FinanceFiscalPedidoLinha mesclarLinhasPedidoRelatorioFiscal(const QList<FinanceFiscalPedidoLinha> &lines);

// The lines grouped by payment key in order of first appearance, each group
// holding its merged line, sorted by name by character code (equal names keep
// that order).
QList<FinanceFiscalFornecedorGrupo> agruparRelatorioFiscal(const QList<FinanceFiscalPedidoLinha> &lines);

}  // namespace qv
