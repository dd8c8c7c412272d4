#pragma once

// The credit logic of a client's current account, worked out on the desktop
// from the movement list the service returns: the statement rows (receipt
// groups and what each repayment settled), the readers of the observation
// texts, the first-in-first-out allocation of repayments to credit debits,
// the credit cycles, the delete rule and the open-credit lock sentence.
//
// Terms: the effective time of a movement is its movement date, else its
// creation date. A credit debit is an ADIANTAMENTO, UTILIZACAO_CREDITO,
// PERMUTA or AJUSTE_NEGATIVO below 0; a repayment an ABATIMENTO_DIVIDA or
// PAGAMENTO_CLIENTE above 0 (kinds upper-cased). A reference tag is
// "ref_mov:" and digits in an observation: the credit debit the repayment
// settles. Amounts of 0.009 or less count as nothing.
//
// Everything here is pure. The free functions recompute from the list they
// are given; ClientAccountLedger computes the allocation, cycles, indexes and
// receipt groups once for one loaded movement list, and the statement's rows,
// menus, labels and PDF query that one result.

#include "domain/entities/client_account_entry.h"
#include "domain/entities/client_open_credit_operation.h"

#include <QDateTime>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

// ---- open credit operations and the lock sentence -------------------------


// The sentence telling why no new credit may be granted: "Este cliente possui
// 2 adiantamentos em aberto e 1 permuta em aberto."; advances first, then
// loans (every kind but PERMUTA and ADIANTAMENTO), then barters.
QString buildOpenCreditLockMessage(const QList<ClientOpenCreditOperation> &operations);
// The short status of the open operations: "Sem crédito aberto" for none;
// else the kinds present, advances, loans (every kind but ADIANTAMENTO and
// PERMUTA), barters, as "Adiantamento aberto", "Adiantamento e Permuta
// abertos" or "Adiantamento, Empréstimo e Permuta abertos".
QString buildCreditStatusLabel(const QList<ClientOpenCreditOperation> &operations);

// ---- single movements ------------------------------------------------------

// The movement date, else the creation date; none without either.
std::optional<QDateTime> clientMovimentoEffectiveTime(const ClientAccountEntry &entry);
// The id in the first "ref_mov:<digits>" of the text (case-sensitive: an
// upper-case REF_MOV:12 is no reference); none for none, an empty text or
// digits too large for an id.
std::optional<qint64> clientCreditRefFromObservacao(const std::optional<QString> &observacao);
bool clientCreditIsCreditDebit(const ClientAccountEntry &entry);
bool clientCreditIsRepayment(const ClientAccountEntry &entry);
// A PERMUTA below 0.
bool clientCreditIsPermutaDebito(const ClientAccountEntry &entry);
// The first movement with that id; none when absent.
std::optional<ClientAccountEntry> clientCreditFindMovementById(const QList<ClientAccountEntry> &movimentos,
                                                               qint64 id);

// The receipt group key of a repayment that is not reversed and has an
// effective time: upper-cased origin, "|", order id, "|", the time cut to the
// second in ISO form without zone (2024-03-05T14:07:09.000). None otherwise.
std::optional<QString> clientRecebimentoGroupKey(const ClientAccountEntry &entry);
// The same key for a credit debit that is not reversed; none otherwise.
std::optional<QString> clientDividaSiblingGroupKey(const ClientAccountEntry &entry);

// ---- observation texts -----------------------------------------------------

// What the user wrote in an observation: reference tags, the phrases the
// system writes ("abateu o adiantamento", "Abatimento durante pagamento da
// compra", ...) and term phrases ("prazo 30 dias") removed, the remaining
// pieces (split at "|", "—", "•") joined with " — ". Empty when nothing is left.
QString clientAccountObservacaoUsuario(const std::optional<QString> &observacao);
// The observation shown under a single movement. A repayment shows
// "Recebido no pagamento do pedido N." (with an order), "Compensado
// automaticamente no saldo devedor." and the user's part; any other movement
// its text without tags when that is the user's, else the user's part.
QString formatClientAccountObservacao(const ClientAccountEntry &entry);
// True for the repayment of an order with the lowest id among that order's
// repayments in `movimentos` (reversed ones included).
bool isPrimeiroAbatimentoDoPedido(const ClientAccountEntry &entry, const QList<ClientAccountEntry> &movimentos);

// ---- kind labels -----------------------------------------------------------

// The screen's name of a credit kind: "Permuta", "Ajuste negativo",
// "Utilização de crédito", anything else "Adiantamento".
QString clientCreditTipoLabelUi(const QString &tipo);
// The short name of a credit operation: "permuta", "ajuste negativo", any
// other kind "emprestimo".
QString clientCreditOperationLabel(const QString &tipo);

// ---- statement rows --------------------------------------------------------

// One line inside a receipt group: what one repayment settled.
struct ClientStatementGroupChild {
    QString title;
    QString subtitle;
    double amount = 0;  // the repayment's amount without sign
    ClientAccountEntry entry;
    bool isRemainder = false;  // no tag: the money became account credit

    bool operator==(const ClientStatementGroupChild &other) const = default;
};

// One row of the statement: a single movement, or the repayments of one
// receipt gathered (group key, members in list order, one child each).
struct ClientStatementRow {
    std::optional<ClientAccountEntry> entry;
    std::optional<QString> groupKey;
    std::optional<QList<ClientAccountEntry>> groupEntries;
    std::optional<QList<ClientStatementGroupChild>> children;

    // The single movement, else the group's first.
    const ClientAccountEntry &representative() const;
    // The single movement, else the members; empty for an empty row.
    QList<ClientAccountEntry> entries() const;
    // A group row with more than one member or at least one child.
    bool isGroup() const;
    // The signed sum of the entries (summed in cents).
    double totalValor() const;
    // Some child settled a named debit.
    bool temCompensacao() const;
    // The amounts of the children that settled a debit.
    double totalCompensado() const;
    // The amounts of the remainder children.
    double creditoGerado() const;
    // The balance after the last entry that has one.
    std::optional<double> saldoApos() const;
    // "Abatimento de dívida" / "Pagamento do cliente", or with an order
    // "Abatimento de dívida — Pedido N" / "Recebimento — Pedido N".
    QString parentTitle() const;
    // The user parts of the entries' observations, each once, joined by " — ".
    QString observacaoUsuario() const;

    bool operator==(const ClientStatementRow &other) const = default;
};

// The rows of the visible `entries`; `movimentos` is the client's full list,
// where referenced debits are looked up; `dateFormat` formats the dates of
// the child lines (for example "dd/MM/yyyy").
QList<ClientStatementRow> buildClientStatementRows(const QList<ClientAccountEntry> &entries,
                                                   const QString &dateFormat,
                                                   const QList<ClientAccountEntry> &movimentos);
// The children of one group: the ones that settled a debit first, then the
// remainders, each in group order.
QList<ClientStatementGroupChild> buildRecebimentoGroupChildren(const QList<ClientAccountEntry> &groupEntries,
                                                               const QList<ClientAccountEntry> &movimentos,
                                                               const QString &dateFormat);

// ---- allocation ------------------------------------------------------------

// The state of one credit debit after the allocation.
struct ClientCreditAllocation {
    qint64 creditMovementId = 0;
    QString tipo;  // upper-cased
    double valorOriginal = 0;
    double valorAbatido = 0;
    double saldoRestante = 0;
    QDateTime dataCredito;      // its effective time, or the time of the allocation without one
    QList<qint64> abatimentoIds;  // repayments placed on it, in order, each once

    bool operator==(const ClientCreditAllocation &other) const = default;
};

// The allocations in allocation order (the order the credit debits were met),
// with a lookup by credit debit id.
class ClientCreditAllocations {
public:
    const QList<ClientCreditAllocation> &list() const { return m_list; }
    const ClientCreditAllocation *find(qint64 creditMovementId) const;
    bool isEmpty() const { return m_list.isEmpty(); }
    qsizetype size() const { return m_list.size(); }

private:
    friend ClientCreditAllocations computeClientCreditAllocationsFifo(const QList<ClientAccountEntry> &);
    QList<ClientCreditAllocation> m_list;
    QHash<qint64, qsizetype> m_index;
};

// A copy sorted by effective time (none as 1 January 1970 local), then id.
QList<ClientAccountEntry> sortMovimentosAsc(const QList<ClientAccountEntry> &movimentos);
// Repayments settle credit debits first in, first out; a tagged debit met
// before the repayment and still open takes first. Reversed movements and
// ESTORNO_ kinds take no part; what is not placed stays account credit.
ClientCreditAllocations computeClientCreditAllocationsFifo(const QList<ClientAccountEntry> &movimentos);
double clientCreditRemainingAmount(const QList<ClientAccountEntry> &movimentos, const ClientAccountEntry &entry);
double clientCreditAbatedAmount(const QList<ClientAccountEntry> &movimentos, qint64 id);
// Only a credit debit, not reversed, that no repayment has touched.
bool clientCreditCanDeleteMovement(const QList<ClientAccountEntry> &movimentos, const ClientAccountEntry &entry);

// ---- credit cycles ---------------------------------------------------------

// The life of one credit debit from its grant to its settlement.
struct ClientCreditCycleView {
    qint64 creditMovementId = 0;
    QString tipo;  // upper-cased
    QDateTime inicio;
    std::optional<QDateTime> fim;  // none while open
    bool aberto = false;
    double valorOriginal = 0;
    double valorAbatido = 0;
    double saldoRestante = 0;
    QList<qint64> movimentoIds;  // the debit, then its repayments

    // Whole days from the start to the settlement, or to `now` while open;
    // never negative.
    int daysFor(const QDateTime &now) const;

    bool operator==(const ClientCreditCycleView &other) const = default;
};

// The cycles, oldest credit first.
QList<ClientCreditCycleView> buildClientCreditCycleViews(const QList<ClientAccountEntry> &movimentos);
QList<ClientCreditCycleView> filterCreditCyclesByTipo(const QList<ClientCreditCycleView> &cycles,
                                                      const QString &tipo);
// "Em aberto ha N dia(s)" / "Em aberto (hoje)"; "Quitada em N dia(s)" /
// "Quitada no mesmo dia".
QString clientCreditCycleTempoLabel(const ClientCreditCycleView &cycle, const QDateTime &now);

// ---- barter partial payments -----------------------------------------------

// The repayments tagged to a barter debit, not reversed, above 0.009, other
// than the receipt of the barter sale itself, in allocation order. Empty for
// any other movement.
QList<ClientAccountEntry> permutaPagamentosParciais(const ClientAccountEntry &permuta,
                                                    const QList<ClientAccountEntry> &movimentos);
using ClientCreditCurrencyFormat = std::function<QString(double)>;
// "Recebido R$ 300,00 de R$ 500,00 · resta R$ 200,00", or "… · permuta
// quitada" once nothing is left; empty without partial payments. The
// amounts in `currency` (brlCurrencyText when empty).
QString permutaPagamentosParciaisResumo(const ClientAccountEntry &permuta, const ClientCreditCurrencyFormat &currency,
                                        const QList<ClientAccountEntry> &movimentos);

// ---- one loaded account ----------------------------------------------------

// One client's full movement list with everything the statement derives from
// it, computed once when built: the allocation, the cycles, the movements by
// id, the barter partial payments, the first repayments of each order, and
// the statement rows of the visible movements. Immutable; the screen keeps one
// per load (shared with its rows and dialogs) and replaces it whole.
class ClientAccountLedger {
public:
    static constexpr const char *kDefaultDateFormat = "dd/MM/yyyy HH:mm";

    ClientAccountLedger();
    // `allMovements`: every movement of the client (the 2,000-movement read);
    // `visible`: the movements the statement shows (the filtered read), whose
    // rows are built once; `dateFormat` formats the child lines' dates.
    explicit ClientAccountLedger(QList<ClientAccountEntry> allMovements, QList<ClientAccountEntry> visible = {},
                                 const QString &dateFormat = QString::fromLatin1(kDefaultDateFormat));

    const QList<ClientAccountEntry> &movimentos() const;
    const QList<ClientAccountEntry> &visible() const;
    // The statement rows of `visible`.
    const QList<ClientStatementRow> &rows() const;
    // Rows of another visible list, against this ledger's movements.
    QList<ClientStatementRow> rowsFor(const QList<ClientAccountEntry> &visible, const QString &dateFormat) const;

    const ClientAccountEntry *findById(qint64 id) const;

    const ClientCreditAllocations &allocations() const;
    const ClientCreditAllocation *allocationFor(qint64 creditMovementId) const;
    // saldoRestante of the entry's allocation; 0 without one.
    double remainingAmount(const ClientAccountEntry &entry) const;
    // valorAbatido of that id's allocation; 0 without one.
    double abatedAmount(qint64 creditMovementId) const;
    // The delete rule.
    bool canDelete(const ClientAccountEntry &entry) const;

    const QList<ClientCreditCycleView> &cycles() const;
    const ClientCreditCycleView *cycleFor(qint64 creditMovementId) const;

    QList<ClientAccountEntry> permutaPagamentosParciais(const ClientAccountEntry &permuta) const;
    QString permutaPagamentosParciaisResumo(const ClientAccountEntry &permuta,
                                            const ClientCreditCurrencyFormat &currency = {}) const;
    bool isPrimeiroAbatimentoDoPedido(const ClientAccountEntry &entry) const;

    // The open cycles as operations (label clientCreditTipoLabelUi, days at
    // `now`, podeExcluir by the delete rule), oldest first.
    QList<ClientOpenCreditOperation> openOperations(const QDateTime &now) const;

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

}  // namespace qv
