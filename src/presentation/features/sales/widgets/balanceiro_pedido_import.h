#pragma once

#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class SalesController;

// Taking a scale operator's weighing operation into the purchase or the sale
// of the operation window: its weighed items become lines (with their photos)
// and its client becomes the counterparty.

enum class BalanceiroPedidoTipo { compra, venda };

// One weighing that can be imported: a catalogue material and a weight above 0.
struct BalanceiroItemImportavel {
    MaterialItem material;
    double weight = 0;
    QJsonObject record;  // the item as the service sent it
    std::optional<double> unitPrice;

    BalanceiroItemImportavel copyWith(double newUnitPrice, std::optional<double> newWeight = std::nullopt) const;
};

// What the operator typed for one weighing in the manual sheet.
struct BalanceiroItemEdicaoManual {
    double weight = 0;
    double unitPrice = 0;
};

// Whether a client name means no client was identified.
bool isClienteBalanceiroNaoIdentificado(const QString &text);
// The item records of an operation: its "itens" objects, else one record made
// of the operation's own material and weight when both are above 0.
QList<QJsonObject> extrairItensBalanceiroOperacao(const QJsonObject &operacao);
// The importable weighings in the record's order; records without a material
// id or weight above 0, or without a catalogue material, are dropped.
QList<BalanceiroItemImportavel> resolverItensBalanceiroImportaveis(const QList<MaterialItem> &catalogue,
                                                                   const QJsonObject &operacao);
// The list entry a name means: equal ignoring case and blanks, else the first
// one containing it or contained in it.
std::optional<QString> matchNomeNaLista(const QString &name, const QStringList &names);
// The counterparty name of an operation (its client on the service by id,
// else its recorded name), as the list spells it; none without a client.
QCoro::Task<std::optional<QString>> resolverContraparteBalanceiro(SalesLocalDataSource dataSource, QStringList names,
                                                                  QJsonObject operacao);
// Resolves the operation's counterparty and selects it when there is one.
QCoro::Task<> aplicarContraparteBalanceiroOperacao(SalesLocalDataSource dataSource,
                                                   std::function<QCoro::Task<QStringList>()> names,
                                                   QJsonObject operacao, std::function<void(QString)> select);

// The pictures a weighing takes: its own, else the operation's pictures of
// its id.
QList<QJsonObject> resolverImagensBalanceiroItem(std::optional<qint64> itemId, const QJsonArray &itemImagens,
                                                 const QJsonArray &operacaoImagens);
// Stores the weighing's "material" and "balanca" pictures as the line's
// pending photos; true when at least one was downloaded.
QCoro::Task<bool> importarImagensBalanceiroParaLinhaPedido(std::optional<qint64> itemId,
                                                           SalesLocalDataSource dataSource, QJsonArray itemImagens,
                                                           QJsonArray operacaoImagens, QString lineId);

// What the section gives the import.
struct BalanceiroImportacaoContexto {
    SalesLocalDataSource dataSource;
    // The price table of a counterparty.
    std::function<QString(const SalesState &state, const std::optional<QString> &counterparty)> tableName;
    // A material's unit price in a table; none when it has none.
    std::function<std::optional<double>(const SalesState &state, const QString &material,
                                        std::optional<qint64> materialId, const QString &preferredTableName)>
        unitPrice;
    std::function<void(const QString &message)> showMessage;
    BalanceiroPedidoTipo tipo = BalanceiroPedidoTipo::compra;
    // Sale: whether a sale at that price may go on.
    std::function<QCoro::Task<bool>(MaterialItem material, double unitPrice)> confirmSaleBelowCost;
    // Purchase: whether the price is acceptable (it explains itself when not).
    std::function<bool(const MaterialItem &material, double unitPrice)> validatePurchasePricing;
};

// Runs one import of the operation into the controller's purchase or sale;
// the number of lines added (0 when it stopped before adding any).
QCoro::Task<int> executarFluxoImportacaoBalanceiroPedido(QWidget *context, SalesController *controller,
                                                         QJsonObject operacao, SalesState state,
                                                         BalanceiroImportacaoContexto importacao);

// Imports the operation of a typed code into the section's purchase or sale:
// reads it (saying why not through the context's showMessage), selects its
// counterparty and adds its lines. The code as linked (trimmed, upper case)
// and the lines added, none when nothing was added.
struct BalanceiroVinculoImportado {
    QString codigo;
    int itens = 0;
};
QCoro::Task<std::optional<BalanceiroVinculoImportado>> importarBalanceiroPorCodigo(
    QWidget *context, SalesController *controller, QString codigo, std::function<QCoro::Task<QStringList>()> names,
    std::function<void(QString)> select, BalanceiroImportacaoContexto importacao);
// "Balanceiro vinculado: <code> - <n> item(ns) importado(s)."
QString balanceiroVinculadoMessage(const BalanceiroVinculoImportado &vinculo);

// Restores a form's stored link at its start: with the operation still there
// its counterparty is selected and the code given back; when the service says
// the code is gone (404) the key is removed and none is given back; when the
// operation cannot be read now the stored code stays and is given back.
QCoro::Task<> restaurarCodigoBalanceiroPersistido(SalesLocalDataSource dataSource,
                                                  std::function<QCoro::Task<QStringList>()> names,
                                                  std::function<void(std::optional<QString>)> setCodigo,
                                                  QString preferenceKey, std::function<void(QString)> select);
// Writes the linked code (trimmed, upper case) under the key, or removes the
// key when blank.
void persistirCodigoBalanceiro(const QString &preferenceKey, const std::optional<QString> &codigo);

}  // namespace qv
