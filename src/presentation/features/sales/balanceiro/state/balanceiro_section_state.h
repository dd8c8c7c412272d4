#pragma once

#include "domain/entities/material_item.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// What the scale operator's section knows of the current operation and of the
// fields its tabs type into. A value: the section is its one writer
// (BalanceiroSection::updateState) and the tabs draw from it on every change.
//
// The operation itself lives on the service; this is the screen's copy of the
// last operation record applied (applyBalanceiroOperacaoPayload), nothing of it
// is kept in local preferences.
struct BalanceiroSectionState {
    // ----- fields of the marking tab -----
    QString quantidadeText;   // the weight being typed, in kg
    QString clienteNomeText;  // free-text client name of the operation
    QString materialText;     // the material field (the marking tab creates it)
    std::optional<MaterialItem> materialSelecionado;

    // ----- the operation's client -----
    std::optional<qint64> clienteId;      // above 0, or none
    bool clienteNaoIdentificado = false;  // the fixed choice "Usuário não identificado"

    // ----- the current operation -----
    // Trimmed and upper-cased; empty before an operation is known.
    QString codigoOperacao;
    bool finalizado = false;
    // The item records of the operation, in the service's order.
    QList<QJsonObject> itens;
    // The item loaded into the form for correction.
    std::optional<qint64> editingItemId;
    // The two camera pictures of the item being added (paths of local files).
    std::optional<QString> fotoPainel;
    std::optional<QString> fotoPlataforma;

    // ----- flags -----
    // An item, lock, finalize, delete or reopen request is running: the forms
    // ignore input meanwhile.
    bool busy = false;
    // The current operation is being continued or opened: the tabs are hidden.
    bool opening = false;
    // Raised by one when the current operation is deleted by its code; a
    // picture upload that started under another generation stops.
    int uploadGeneration = 0;

    // ----- the operations panel (third tab) -----
    QString buscaOperacoesText;
    QList<QJsonObject> operacoesFinalizadas;
    QList<QJsonObject> operacoesTrancadas;
    bool loadingOperacoes = false;
    // This computer's identifier (the load drafts are tied to it).
    QString dispositivoId;

    bool hasOperacao() const { return !codigoOperacao.isEmpty(); }

    bool operator==(const BalanceiroSectionState &other) const = default;
};

// ----- reading operation records -----
// Values of the service's records are read leniently.

// The fixed client choice for a visit without a known client.
inline const QString kBalanceiroClienteNaoIdentificado = QStringLiteral("Usuário não identificado");

// A whole number: an integer as it is, anything else through its text; absent
// or unreadable gives 0.
qint64 balanceiroInteiro(const QJsonValue &value);
// A weight in kg: a number as it is, anything else through its text with ","
// read as "."; absent or unreadable gives 0.
double balanceiroPeso(const QJsonValue &value);
// A code as the section compares, sends and shows it: trimmed, upper case.
QString normalizarCodigoBalanceiro(const QString &codigo);
// The record's `codigo_operacao`, normalised; empty when absent.
QString codigoOperacaoDe(const QJsonObject &record);
// The entries of `itens` that are objects; no items for anything else.
QList<QJsonObject> itensOperacaoDe(const QJsonObject &record);
// `finalizado` true, 1 or "true" (any case); otherwise `status` equal to
// "finalizado" in any case. The text "1" in `finalizado` does not count.
bool isBalanceiroOperacaoFinalizada(const QJsonObject &record);
// Whether a client name stands for the unidentified client ("NÃO IDENTIFICADO",
// "usuario nao identificado", …).
bool isNomeClienteNaoIdentificado(const QString &nome);

// ----- changes of the state -----

// The state after an operation record from the service: items, code, finished
// flag and client replaced; a record of another code than the one shown
// clears the item fields first.
BalanceiroSectionState applyBalanceiroOperacaoPayload(BalanceiroSectionState state, const QJsonObject &record);
// The item fields emptied: quantity, material, photos (the files stay on
// disk), the item being corrected.
BalanceiroSectionState limparCamposItemBalanceiro(BalanceiroSectionState state);
// The item fields and the client emptied.
BalanceiroSectionState limparFormularioBalanceiro(BalanceiroSectionState state);
// No operation: form, items, code and finished flag cleared (after a lock, a
// cancel or a delete of the current operation).
BalanceiroSectionState semOperacaoBalanceiro(BalanceiroSectionState state);

// ----- derived values -----

// "Usuário não identificado", else the trimmed client name, else "—".
QString nomeClienteAtualBalanceiro(const BalanceiroSectionState &state);
// "Usuário não identificado", else the trimmed client name (may be empty).
QString clienteNomeParaApiBalanceiro(const BalanceiroSectionState &state);
// The sum of the items' `peso`.
double pesoTotalItensBalanceiro(const QList<QJsonObject> &itens);
// A weight as the section shows totals: "1.234,50 kg".
QString formatarPesoTotalBalanceiro(double kg);

// ----- employees (lock, finalize, finishing a locked operation) -----

// The employee's `codigo` as a whole number; 0 when absent or not a number.
qint64 codigoFuncionarioBalanceiro(const QJsonObject &funcionario);
// Number above 0 and a trimmed name of at least 2 characters.
bool isFuncionarioUtilizavelBalanceiro(const QJsonObject &funcionario);
// How the choice lists an employee: its `nome`, or "Código <n>" without one.
QString rotuloFuncionarioBalanceiro(const QJsonObject &funcionario);

}  // namespace qv
