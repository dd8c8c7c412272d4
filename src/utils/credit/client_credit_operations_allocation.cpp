// The allocation of repayments over a client's credit debits, first in first
// out, and what is built on it: the statement rows, the credit cycles, a
// barter's partial payments and one loaded account.
#include "utils/credit/client_credit_operations.h"
#include "utils/credit/client_credit_operations_parts.h"

#include "core/clock/clock.h"
#include "core/utils/money_cents.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using client_credit_operations_parts::isRepaymentKind;

// An amount of this much or less is nothing to place.
constexpr double kNothingReais = 0.009;

// Amounts are placed and summed in whole cents, so a long history never
// drifts; a remainder of less than a cent is nothing.
qint64 creditCents(double reais) { return moneyCents(reais).value_or(0); }
// Converts before dropping the sign, so -12.34 gives 1234, and an amount that moneyCents cannot
// convert counts as 0 as in creditCents.
qint64 creditAbsCents(double reais) { return std::abs(creditCents(reais)); }
// Sums and placements are finished in cents before this is called, so the division happens once
// per result.
double creditReais(qint64 value) { return static_cast<double>(value) / 100.0; }

// The effective time as the allocation orders it: none as 1 January 1970,
// local midnight.
qint64 allocationTimeMs(const ClientAccountEntry &entry) {
    // Computed at the first call and kept. Dateless movements therefore sort before those dated
    // after 1970, and a dateless debit is among the first to be settled.
    static const qint64 epochLocal = QDateTime(QDate(1970, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    const std::optional<QDateTime> at = clientMovimentoEffectiveTime(entry);
    return at ? at->toMSecsSinceEpoch() : epochLocal;
}

// Indexes of `movimentos` in allocation order.
QList<qsizetype> allocationOrder(const QList<ClientAccountEntry> &movimentos) {
    // Holds the time already converted, so the sort does not work out the effective time again at
    // each comparison.
    struct Key {
        qint64 time;
        qint64 id;
        qsizetype index;
    };
    QList<Key> keys;
    keys.reserve(movimentos.size());
    for (qsizetype i = 0; i < movimentos.size(); ++i) {
        keys.append({allocationTimeMs(movimentos[i]), movimentos[i].id, i});
    }
    // The id breaks ties, so a debit 5 and its repayment 6 recorded at the same instant are walked
    // debit first and the repayment can find it. Entries equal in both time and id keep their list
    // order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return a.time != b.time ? a.time < b.time : a.id < b.id;
    });
    QList<qsizetype> order;
    order.reserve(keys.size());
    for (const Key &key : keys) {
        order.append(key.index);
    }
    return order;
}

// The first index of each id.
QHash<qint64, qsizetype> indexById(const QList<ClientAccountEntry> &movimentos) {
    // With duplicate ids the first entry wins, which agrees with clientCreditFindMovementById.
    QHash<qint64, qsizetype> index;
    index.reserve(movimentos.size());
    for (qsizetype i = 0; i < movimentos.size(); ++i) {
        if (!index.contains(movimentos[i].id)) {
            index.insert(movimentos[i].id, i);
        }
    }
    return index;
}

// `index` must have been built from this same `movimentos`. The returned pointer points into the
// list and holds only while the list lives unchanged; an unknown id gives null.
const ClientAccountEntry *movementAt(const QList<ClientAccountEntry> &movimentos, const QHash<qint64, qsizetype> &index,
                                 qint64 id) {
    const auto found = index.constFind(id);
    return found == index.constEnd() ? nullptr : &movimentos[*found];
}

// Gives an empty text without a date, so groupChild tests the time first to avoid leaving a
// dangling " · ".
QString childDateText(const ClientAccountEntry &entry, const QString &dateFormat) {
    const std::optional<QDateTime> at = clientMovimentoEffectiveTime(entry);
    return at ? at->toString(dateFormat) : QString();
}

// The wording follows the tag alone and the allocation is not consulted: an untagged repayment is
// shown as a remainder whichever debits the first-in-first-out walk placed it on.
ClientStatementGroupChild groupChild(const ClientAccountEntry &repayment, const QList<ClientAccountEntry> &movimentos,
                                     const QHash<qint64, qsizetype> &index, const QString &dateFormat) {
    ClientStatementGroupChild child;
    child.entry = repayment;
    child.amount = creditReais(creditAbsCents(repayment.valor));
    const std::optional<qint64> ref = clientCreditRefFromObservacao(repayment.observacao);
    if (!ref) {
        child.title = u"Crédito em conta corrente"_s;
        child.subtitle = u"Saldo remanescente"_s;
        child.isRemainder = true;
        return child;
    }
    const ClientAccountEntry *target = movementAt(movimentos, index, *ref);
    if (target && target->tipoMovimento.toUpper() == u"PERMUTA"_s) {
        // For a barter the subtitle describes the repayment (its order and date), whereas for
        // other debits it describes the debit. A barter of order 12 paid through order 15 reads
        // "Pagamento parcial da permuta #12" and "compra 15 · 05/03/2024" with the format
        // "dd/MM/yyyy".
        child.title = u"Pagamento parcial da permuta"_s;
        if (target->pedidoId) {
            child.title += u" #"_s + QString::number(*target->pedidoId);
        }
        child.subtitle = repayment.pedidoId ? u"compra "_s + QString::number(*repayment.pedidoId) : u"extrato"_s;
        if (clientMovimentoEffectiveTime(repayment)) {
            child.subtitle += u" · "_s + childDateText(repayment, dateFormat);
        }
        return child;
    }
    // The tag can name an id that is not in `movimentos`; the line then shows just the number.
    // This has to come before the code below, which dereferences `target`.
    if (!target) {
        child.title = u"Operação"_s;
        child.subtitle = u"#"_s + QString::number(*ref);
        return child;
    }
    child.title = clientCreditTipoLabelUi(target->tipoMovimento);
    child.subtitle = clientMovimentoEffectiveTime(*target)
                         ? childDateText(*target, dateFormat) + u" · #"_s + QString::number(*ref)
                         : u"#"_s + QString::number(*ref);
    return child;
}

QList<ClientStatementGroupChild> groupChildren(const QList<ClientAccountEntry> &groupEntries,
                                               const QList<ClientAccountEntry> &movimentos,
                                               const QHash<qint64, qsizetype> &index, const QString &dateFormat) {
    // Two lists keep the group order within each part without a sort.
    QList<ClientStatementGroupChild> settled;
    QList<ClientStatementGroupChild> remainders;
    for (const ClientAccountEntry &entry : groupEntries) {
        ClientStatementGroupChild child = groupChild(entry, movimentos, index, dateFormat);
        (child.isRemainder ? remainders : settled).append(std::move(child));
    }
    settled.append(remainders);
    return settled;
}

// Two lists are in play: the positions in `groups` and `siblings` refer to `entries`, while
// `index` refers to `movimentos`, where the tagged debits are looked up. Mixing them would read
// the wrong movements.
QList<ClientStatementRow> statementRows(const QList<ClientAccountEntry> &entries, const QString &dateFormat,
                                        const QList<ClientAccountEntry> &movimentos,
                                        const QHash<qint64, qsizetype> &index) {
    // Step 1: gather the receipts and the credit debits of the same second.
    QHash<QString, QList<qsizetype>> groups;
    QHash<QString, QList<qsizetype>> siblings;
    // Runs parallel to `entries` and stays empty for whatever is not a groupable repayment, so
    // step 4 does not build the keys again.
    QList<std::optional<QString>> groupKeys(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (std::optional<QString> key = clientRecebimentoGroupKey(entries[i])) {
            // The key is used here before the next line moves it away; swapping the two would file
            // the entry under a moved-from string.
            groups[*key].append(i);
            groupKeys[i] = std::move(key);
        } else if (std::optional<QString> sibling = clientDividaSiblingGroupKey(entries[i])) {
            // No entry fits both branches, since a repayment is above 0 and a credit debit below
            // 0.
            siblings[*sibling].append(i);
        }
    }
    // Step 2: a real group has several repayments or a tagged one.
    QSet<QString> realGroups;
    QSet<qint64> hidden;
    // The hash gives no fixed order, which does no harm because this loop only fills sets; the row
    // order comes from step 4.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QList<qsizetype> &members = it.value();
        QSet<qint64> tagged;
        for (qsizetype member : members) {
            if (const std::optional<qint64> ref = clientCreditRefFromObservacao(entries[member].observacao)) {
                tagged.insert(*ref);
            }
        }
        // A lone repayment without a tag stays a single row. A lone one with a tag becomes a
        // group, because it has a settled debit to show as a child.
        if (members.size() < 2 && tagged.isEmpty()) {
            continue;
        }
        realGroups.insert(it.key());
        // Step 3: the members and the same-second debits they settle show
        // inside the group only.
        for (qsizetype member : members) {
            hidden.insert(entries[member].id);
        }
        const auto same = siblings.constFind(it.key());
        if (same != siblings.cend()) {
            for (qsizetype sibling : *same) {
                // Only debits named by a tag in this group are hidden. With barter 40 and a
                // receipt 41 tagged "ref_mov:40", same origin, order and second, one row remains:
                // the group holding 41. A debit of that second that no member names keeps its own
                // row.
                if (tagged.contains(entries[sibling].id)) {
                    hidden.insert(entries[sibling].id);
                }
            }
        }
    }
    // Step 4: one row per group at its first member, single rows otherwise.
    QList<ClientStatementRow> rows;
    rows.reserve(entries.size());
    QSet<QString> placed;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const std::optional<QString> &key = groupKeys[i];
        if (key && realGroups.contains(*key)) {
            // The group sits where its first member stands in the list; later members add no row
            // of their own.
            if (placed.contains(*key)) {
                continue;
            }
            placed.insert(*key);
            QList<ClientAccountEntry> members;
            for (qsizetype member : groups.value(*key)) {
                members.append(entries[member]);
            }
            ClientStatementRow row;
            row.groupKey = *key;
            // The children are built before the next line moves `members` into the row; the other
            // way round they would be made from a moved-from list.
            row.children = groupChildren(members, movimentos, index, dateFormat);
            row.groupEntries = std::move(members);
            rows.append(std::move(row));
            continue;
        }
        // Group members have left the loop body above, so this test serves the debits that are
        // already shown as a child of their group.
        if (hidden.contains(entries[i].id)) {
            continue;
        }
        ClientStatementRow row;
        row.entry = entries[i];
        rows.append(std::move(row));
    }
    return rows;
}

// The allocation's working state of one credit debit, in cents.
struct CreditState {
    qint64 id = 0;
    QString tipo;
    qint64 original = 0;
    qint64 abated = 0;
    qint64 remaining = 0;
    QDateTime date;
    QList<qint64> repayments;
};

// Moves as much as fits from `toPlace` to the debit and leaves the rest with the caller. With
// 30000 cents to place and 20000 remaining, 20000 are placed, the debit is settled and `toPlace`
// becomes 10000. `abated` plus `remaining` stays equal to `original`.
void placeOn(CreditState &credit, qint64 &toPlace, qint64 repaymentId) {
    const qint64 part = std::min(toPlace, credit.remaining);
    credit.abated += part;
    credit.remaining -= part;
    toPlace -= part;
    // Keeps an id from being listed twice when two movements carry the same one.
    if (!credit.repayments.contains(repaymentId)) {
        credit.repayments.append(repaymentId);
    }
}

// The first-in-first-out walk over `order` (indexes of `movimentos`).
QList<CreditState> allocate(const QList<ClientAccountEntry> &movimentos, const QList<qsizetype> &order) {
    QList<CreditState> credits;
    // Maps a debit's id to its position in `credits` and knows only the debits walked so far. A
    // tag naming a later debit is not found, and the money goes to the oldest open ones instead.
    QHash<qint64, qsizetype> met;
    qsizetype firstOpen = 0;  // every credit before it is settled
    // Read once, so the debits without a date in one run share the same moment.
    const QDateTime now = Clock::current().now();
    for (qsizetype index : order) {
        const ClientAccountEntry &entry = movimentos[index];
        const QString kind = entry.tipoMovimento.toUpper();
        // A reversed debit never enters `met`, so a tag naming it finds nothing and the repayment
        // falls through to the general walk.
        if (entry.isEstornado() || kind.startsWith(u"ESTORNO_"_s)) {
            continue;
        }
        if (clientCreditIsCreditDebit(entry)) {
            CreditState credit;
            credit.id = entry.id;
            credit.tipo = kind;
            credit.original = creditAbsCents(entry.valor);
            // A debit that comes to zero cents starts with nothing remaining, and the walk passes
            // over it as settled.
            credit.remaining = credit.original;
            credit.date = clientMovimentoEffectiveTime(entry).value_or(now);
            // With duplicate ids a tag reaches the first debit only; the second is still appended
            // and can be settled in its turn.
            if (!met.contains(entry.id)) {
                met.insert(entry.id, credits.size());
            }
            credits.append(std::move(credit));
            continue;
        }
        if (!clientCreditIsRepayment(entry)) {
            continue;
        }
        // The threshold holds for the amount as recorded: R$ 0,005 is nothing,
        // though it would round to a centavo.
        if (!(std::abs(entry.valor) > kNothingReais)) {
            continue;
        }
        qint64 toPlace = creditAbsCents(entry.valor);
        // Also covers an amount that could not be converted to cents, which creditCents reports as
        // 0.
        if (toPlace <= 0) {
            continue;
        }
        // The tagged debit is served first, and whatever it cannot take goes on to the oldest.
        // With debit 1 of 100,00 and debit 2 of 50,00, a repayment of 70,00 tagged "ref_mov:2"
        // puts 50,00 on debit 2 and 20,00 on debit 1, which keeps 80,00 open. A tag to a settled
        // debit leaves the full amount for the walk below.
        if (const std::optional<qint64> ref = clientCreditRefFromObservacao(entry.observacao)) {
            const auto found = met.constFind(*ref);
            if (found != met.cend() && credits[*found].remaining > 0) {
                placeOn(credits[*found], toPlace, entry.id);
            }
        }
        // Since `remaining` never grows, this mark only moves forward and settled debits at the
        // front are not visited again for later repayments.
        while (firstOpen < credits.size() && credits[firstOpen].remaining <= 0) {
            ++firstOpen;
        }
        for (qsizetype i = firstOpen; i < credits.size() && toPlace > 0; ++i) {
            // Needed although the loop starts at `firstOpen`: a debit further on may already have
            // been settled through a tag.
            if (credits[i].remaining > 0) {
                placeOn(credits[i], toPlace, entry.id);
            }
        }
        // What is left is the client's credit in the balance, not allocated.
    }
    return credits;
}

// The walk's cents become reais only here, after the last placement.
ClientCreditAllocation toAllocation(const CreditState &credit) {
    ClientCreditAllocation allocation;
    allocation.creditMovementId = credit.id;
    allocation.tipo = credit.tipo;
    allocation.valorOriginal = creditReais(credit.original);
    allocation.valorAbatido = creditReais(credit.abated);
    allocation.saldoRestante = creditReais(credit.remaining);
    allocation.dataCredito = credit.date;
    allocation.abatimentoIds = credit.repayments;
    return allocation;
}

// `index` must belong to `movimentos`, since the repayments' dates are read through it. The cycles
// keep the order of `allocations`, so position i is the same debit in both lists.
QList<ClientCreditCycleView> cyclesOf(const QList<ClientCreditAllocation> &allocations,
                                      const QList<ClientAccountEntry> &movimentos,
                                      const QHash<qint64, qsizetype> &index) {
    QList<ClientCreditCycleView> cycles;
    cycles.reserve(allocations.size());
    for (const ClientCreditAllocation &allocation : allocations) {
        ClientCreditCycleView cycle;
        cycle.creditMovementId = allocation.creditMovementId;
        cycle.tipo = allocation.tipo;
        cycle.inicio = allocation.dataCredito;
        cycle.valorOriginal = allocation.valorOriginal;
        cycle.valorAbatido = allocation.valorAbatido;
        cycle.saldoRestante = allocation.saldoRestante;
        // Judged in cents rather than on the double, so a trace left by floating point cannot keep
        // a cycle open.
        cycle.aberto = creditCents(allocation.saldoRestante) > 0;
        cycle.movimentoIds.reserve(allocation.abatimentoIds.size() + 1);
        cycle.movimentoIds.append(allocation.creditMovementId);
        cycle.movimentoIds.append(allocation.abatimentoIds);
        if (!cycle.aberto) {
            // The end is the latest date among the repayments placed on the debit. Repayments
            // without a date are skipped; when none has one, or a zero-cent debit has no
            // repayments, the end is the start and the cycle lasts 0 days.
            std::optional<QDateTime> latest;
            for (qint64 id : allocation.abatimentoIds) {
                const ClientAccountEntry *repayment = movementAt(movimentos, index, id);
                const std::optional<QDateTime> at =
                    repayment ? clientMovimentoEffectiveTime(*repayment) : std::optional<QDateTime>();
                if (at && (!latest || *at > *latest)) {
                    latest = at;
                }
            }
            cycle.fim = latest.value_or(cycle.inicio);
        }
        cycles.append(std::move(cycle));
    }
    return cycles;
}

// The receipt of the barter sale itself: same order, and a sale.
bool isOwnPermutaReceipt(const ClientAccountEntry &repayment, const ClientAccountEntry &permuta) {
    // Both sides need an order; two movements without one are not treated as belonging to the same
    // sale.
    if (!repayment.pedidoId || !permuta.pedidoId || *repayment.pedidoId != *permuta.pedidoId) {
        return false;
    }
    // An equal order number is not enough: a repayment whose order is not marked as a sale still
    // counts as a partial payment.
    const QString kind = repayment.tipoPedido.value_or(QString()).toUpper();
    return kind == u"VENDA"_s || kind == u"V"_s;
}

// A repayment that may count as a partial payment of the barter it names.
bool isPartialPaymentCandidate(const ClientAccountEntry &entry) {
    // Shared by the free function and the ledger's index, so both list the same payments. The tag
    // itself is checked by the callers.
    return !entry.isEstornado() && clientCreditIsRepayment(entry) && creditAbsCents(entry.valor) > 0;
}

// Takes pointers so that the ledger can pass its stored entries without copying; the entries have
// to outlive the call.
QString partialPaymentsSummary(const ClientAccountEntry &permuta, const QList<const ClientAccountEntry *> &payments,
                               const ClientCreditCurrencyFormat &currency) {
    if (payments.isEmpty()) {
        return QString();
    }
    // Calling an empty std::function would throw, so the default format is put in its place first.
    const auto money = currency ? currency : ClientCreditCurrencyFormat(brlCurrencyText);
    const qint64 total = creditAbsCents(permuta.valor);
    qint64 received = 0;
    for (const ClientAccountEntry *payment : payments) {
        // The whole amount of each tagged repayment is added, not the part the allocation placed
        // on this barter.
        received += creditAbsCents(payment->valor);
    }
    // Payments above the barter's amount leave a rest of 0. With 520,00 received on 500,00 the
    // text still names 520,00 as received, but ends in "permuta quitada" instead of a negative
    // rest.
    const qint64 rest = std::clamp<qint64>(total - received, 0, total);
    const QString head = u"Recebido "_s + money(creditReais(received)) + u" de "_s + money(creditReais(total));
    return rest > 0 ? head + u" · resta "_s + money(creditReais(rest)) : head + u" · permuta quitada"_s;
}

}  // namespace

// ---- statement rows --------------------------------------------------------

const ClientAccountEntry &ClientStatementRow::representative() const {
    // Stands in for an empty row, so a reference can be returned in that case too. Otherwise the
    // reference points into the row and must not outlive it.
    static const ClientAccountEntry none;
    if (entry) {
        return *entry;
    }
    if (groupEntries && !groupEntries->isEmpty()) {
        return groupEntries->first();
    }
    return none;
}

QList<ClientAccountEntry> ClientStatementRow::entries() const {
    if (entry) {
        return {*entry};
    }
    return groupEntries.value_or(QList<ClientAccountEntry>());
}

bool ClientStatementRow::isGroup() const {
    return groupKey && groupEntries && children && (groupEntries->size() > 1 || !children->isEmpty());
}

double ClientStatementRow::totalValor() const {
    qint64 sum = 0;
    for (const ClientAccountEntry &member : entries()) {
        // Each amount is rounded to cents with its sign kept, so entries of opposite signs offset
        // each other.
        sum += creditCents(member.valor);
    }
    return creditReais(sum);
}

// A child whose tag names an unknown movement counts as well, because only a missing tag makes a
// remainder.
bool ClientStatementRow::temCompensacao() const {
    if (!children) {
        return false;
    }
    return std::any_of(children->cbegin(), children->cend(),
                       [](const ClientStatementGroupChild &child) { return !child.isRemainder; });
}

double ClientStatementRow::totalCompensado() const {
    qint64 sum = 0;
    // A single row has no children; the empty list in their place makes the total 0.
    for (const ClientStatementGroupChild &child : children.value_or(QList<ClientStatementGroupChild>())) {
        if (!child.isRemainder) {
            sum += creditAbsCents(child.amount);
        }
    }
    return creditReais(sum);
}

double ClientStatementRow::creditoGerado() const {
    qint64 sum = 0;
    for (const ClientStatementGroupChild &child : children.value_or(QList<ClientStatementGroupChild>())) {
        if (child.isRemainder) {
            sum += creditAbsCents(child.amount);
        }
    }
    return creditReais(sum);
}

std::optional<double> ClientStatementRow::saldoApos() const {
    const QList<ClientAccountEntry> all = entries();
    // Searches from the end for the last entry in list order that carries a balance. The test is
    // on presence, not on the value, so a balance of 0 is returned like any other.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->saldoApos) {
            return it->saldoApos;
        }
    }
    return std::nullopt;
}

// The members of a group share their order through the group key but may differ in kind, so the
// first member's kind decides the title.
QString ClientStatementRow::parentTitle() const {
    const ClientAccountEntry &first = representative();
    const bool abatement = first.tipoMovimento.toUpper() == u"ABATIMENTO_DIVIDA"_s;
    if (!first.pedidoId) {
        return abatement ? u"Abatimento de dívida"_s : u"Pagamento do cliente"_s;
    }
    return (abatement ? u"Abatimento de dívida — Pedido "_s : u"Recebimento — Pedido "_s) +
           QString::number(*first.pedidoId);
}

QString ClientStatementRow::observacaoUsuario() const {
    QStringList parts;
    for (const ClientAccountEntry &member : entries()) {
        const QString user = clientAccountObservacaoUsuario(member.observacao);
        // Repayments of one receipt often repeat the same remark; exact comparison keeps one copy,
        // in order of first appearance.
        if (!user.isEmpty() && !parts.contains(user)) {
            parts.append(user);
        }
    }
    return parts.join(u" — "_s);
}

QList<ClientStatementRow> buildClientStatementRows(const QList<ClientAccountEntry> &entries,
                                                   const QString &dateFormat,
                                                   const QList<ClientAccountEntry> &movimentos) {
    // Builds the index anew at each call. ClientAccountLedger::rowsFor does the same work with the
    // index it already holds.
    return statementRows(entries, dateFormat, movimentos, indexById(movimentos));
}

QList<ClientStatementGroupChild> buildRecebimentoGroupChildren(const QList<ClientAccountEntry> &groupEntries,
                                                               const QList<ClientAccountEntry> &movimentos,
                                                               const QString &dateFormat) {
    return groupChildren(groupEntries, movimentos, indexById(movimentos), dateFormat);
}

// ---- allocation ------------------------------------------------------------

const ClientCreditAllocation *ClientCreditAllocations::find(qint64 creditMovementId) const {
    const auto found = m_index.constFind(creditMovementId);
    // Points into this object's own list, so the pointer must not outlive it; calling this on a
    // temporary result would leave it dangling.
    return found == m_index.cend() ? nullptr : &m_list[*found];
}

QList<ClientAccountEntry> sortMovimentosAsc(const QList<ClientAccountEntry> &movimentos) {
    QList<ClientAccountEntry> sorted;
    sorted.reserve(movimentos.size());
    for (qsizetype index : allocationOrder(movimentos)) {
        sorted.append(movimentos[index]);
    }
    return sorted;
}

ClientCreditAllocations computeClientCreditAllocationsFifo(const QList<ClientAccountEntry> &movimentos) {
    ClientCreditAllocations result;
    const QList<CreditState> credits = allocate(movimentos, allocationOrder(movimentos));
    result.m_list.reserve(credits.size());
    for (const CreditState &credit : credits) {
        // The list size before the append is the position the allocation is about to take, so the
        // index is filled first. For duplicate ids it keeps the first.
        if (!result.m_index.contains(credit.id)) {
            result.m_index.insert(credit.id, result.m_list.size());
        }
        result.m_list.append(toAllocation(credit));
    }
    return result;
}

// Runs the complete allocation at each call; for many entries a ClientAccountLedger computes it
// once. The result is 0 both for a settled debit and for an entry that has no allocation, so 0
// alone does not prove settlement.
double clientCreditRemainingAmount(const QList<ClientAccountEntry> &movimentos, const ClientAccountEntry &entry) {
    const ClientCreditAllocations allocations = computeClientCreditAllocationsFifo(movimentos);
    const ClientCreditAllocation *allocation = allocations.find(entry.id);
    return allocation ? allocation->saldoRestante : 0;
}

double clientCreditAbatedAmount(const QList<ClientAccountEntry> &movimentos, qint64 id) {
    const ClientCreditAllocations allocations = computeClientCreditAllocationsFifo(movimentos);
    const ClientCreditAllocation *allocation = allocations.find(id);
    return allocation ? allocation->valorAbatido : 0;
}

bool clientCreditCanDeleteMovement(const QList<ClientAccountEntry> &movimentos, const ClientAccountEntry &entry) {
    if (!clientCreditIsCreditDebit(entry) || entry.isEstornado()) {
        return false;
    }
    // The allocation decides, not the tags: an untagged repayment that the walk placed on this
    // debit blocks the deletion too.
    return creditCents(clientCreditAbatedAmount(movimentos, entry.id)) <= 0;
}

// ---- credit cycles ---------------------------------------------------------

int ClientCreditCycleView::daysFor(const QDateTime &now) const {
    const QDateTime end = fim.value_or(now);
    const qint64 seconds = inicio.secsTo(end);
    // Counts full periods of 24 hours, not calendar days: 47 hours are 169200 seconds and give 1,
    // while 23:00 to 01:00 of the next day gives 0. A start after the end gives 0.
    return seconds <= 0 ? 0 : static_cast<int>(seconds / 86400);
}

QList<ClientCreditCycleView> buildClientCreditCycleViews(const QList<ClientAccountEntry> &movimentos) {
    // Allocation and index come from the same list, as cyclesOf needs in order to find the
    // repayments by id.
    return cyclesOf(computeClientCreditAllocationsFifo(movimentos).list(), movimentos, indexById(movimentos));
}

QList<ClientCreditCycleView> filterCreditCyclesByTipo(const QList<ClientCreditCycleView> &cycles,
                                                      const QString &tipo) {
    const QString wanted = tipo.toUpper();
    QList<ClientCreditCycleView> kept;
    for (const ClientCreditCycleView &cycle : cycles) {
        if (cycle.tipo.toUpper() == wanted) {
            kept.append(cycle);
        }
    }
    return kept;
}

QString clientCreditCycleTempoLabel(const ClientCreditCycleView &cycle, const QDateTime &now) {
    // For a settled cycle `now` has no effect, because daysFor then measures up to `fim`.
    const int days = cycle.daysFor(now);
    if (cycle.aberto) {
        return days == 0 ? u"Em aberto (hoje)"_s : u"Em aberto ha "_s + QString::number(days) + u" dia(s)"_s;
    }
    return days == 0 ? u"Quitada no mesmo dia"_s : u"Quitada em "_s + QString::number(days) + u" dia(s)"_s;
}

// ---- barter partial payments -----------------------------------------------

QList<ClientAccountEntry> permutaPagamentosParciais(const ClientAccountEntry &permuta,
                                                    const QList<ClientAccountEntry> &movimentos) {
    if (!clientCreditIsPermutaDebito(permuta)) {
        return {};
    }
    QList<ClientAccountEntry> payments;
    for (qsizetype index : allocationOrder(movimentos)) {
        const ClientAccountEntry &entry = movimentos[index];
        // The reference is an optional, and an empty one never equals an id, so untagged
        // repayments drop out here.
        if (isPartialPaymentCandidate(entry) && clientCreditRefFromObservacao(entry.observacao) == permuta.id &&
            !isOwnPermutaReceipt(entry, permuta)) {
            payments.append(entry);
        }
    }
    return payments;
}

QString permutaPagamentosParciaisResumo(const ClientAccountEntry &permuta, const ClientCreditCurrencyFormat &currency,
                                        const QList<ClientAccountEntry> &movimentos) {
    const QList<ClientAccountEntry> payments = permutaPagamentosParciais(permuta, movimentos);
    QList<const ClientAccountEntry *> pointers;
    for (const ClientAccountEntry &payment : payments) {
        // The pointers refer to elements of `payments`, which therefore has to stay alive and
        // unchanged until the summary is made.
        pointers.append(&payment);
    }
    return partialPaymentsSummary(permuta, pointers, currency);
}

// ---- one loaded account ----------------------------------------------------

struct ClientAccountLedger::Data {
    // The indexes below store positions, not pointers: `byId` and `taggedPayments` into this list,
    // `cycleById` into `cycles`. Reordering or changing either list after construction would make
    // them point at other entries.
    QList<ClientAccountEntry> movimentos;
    QList<ClientAccountEntry> visible;
    QList<ClientStatementRow> rows;
    QHash<qint64, qsizetype> byId;
    ClientCreditAllocations allocations;
    QList<ClientCreditCycleView> cycles;
    QHash<qint64, qsizetype> cycleById;
    // Tagged repayments by the id their tag names, in allocation order.
    QHash<qint64, QList<qsizetype>> taggedPayments;
    // The lowest repayment id of each order.
    QHash<qint64, qint64> firstRepaymentOfOrder;
};

// Even an empty ledger owns a Data, because the accessors dereference `d` without testing it.
ClientAccountLedger::ClientAccountLedger() : d(std::make_shared<Data>()) {}

ClientAccountLedger::ClientAccountLedger(QList<ClientAccountEntry> allMovements, QList<ClientAccountEntry> visible,
                                         const QString &dateFormat) {
    // Filled while still mutable and in order of dependence: the movements are stored first
    // because the positions refer to them, then the id index and the allocation, then the cycles,
    // which need both.
    auto data = std::make_shared<Data>();
    data->movimentos = std::move(allMovements);
    data->visible = std::move(visible);
    data->byId = indexById(data->movimentos);
    data->allocations = computeClientCreditAllocationsFifo(data->movimentos);
    data->cycles = cyclesOf(data->allocations.list(), data->movimentos, data->byId);
    for (qsizetype i = 0; i < data->cycles.size(); ++i) {
        // Keeps the first cycle of a duplicated id, in line with the index inside the allocations.
        if (!data->cycleById.contains(data->cycles[i].creditMovementId)) {
            data->cycleById.insert(data->cycles[i].creditMovementId, i);
        }
    }
    // Walking in allocation order makes each list in `taggedPayments` come out sorted, so the
    // queries need no sort and return the same order as the free function.
    for (qsizetype index : allocationOrder(data->movimentos)) {
        const ClientAccountEntry &entry = data->movimentos[index];
        if (!isPartialPaymentCandidate(entry)) {
            continue;
        }
        if (const std::optional<qint64> ref = clientCreditRefFromObservacao(entry.observacao)) {
            data->taggedPayments[*ref].append(index);
        }
    }
    // List order is enough here because only the lowest id is kept. Reversed repayments are left
    // in, as in firstRepaymentIdOfOrder, so both ways of asking agree.
    for (const ClientAccountEntry &entry : data->movimentos) {
        if (!entry.pedidoId || !isRepaymentKind(entry.tipoMovimento.toUpper()) || entry.valor <= 0) {
            continue;
        }
        // The non-const find returns an iterator that can be written through, so a lower id
        // replaces the stored one in place.
        const auto found = data->firstRepaymentOfOrder.find(*entry.pedidoId);
        if (found == data->firstRepaymentOfOrder.end()) {
            data->firstRepaymentOfOrder.insert(*entry.pedidoId, entry.id);
        } else if (entry.id < *found) {
            *found = entry.id;
        }
    }
    // Uses the stored copies and `byId`, so it has to follow them; `visible` was already moved
    // from the parameter above.
    data->rows = statementRows(data->visible, dateFormat, data->movimentos, data->byId);
    // From here the data is held as const. Copies of the ledger share it, which costs no more than
    // a shared pointer.
    d = std::move(data);
}

const QList<ClientAccountEntry> &ClientAccountLedger::movimentos() const { return d->movimentos; }

const QList<ClientAccountEntry> &ClientAccountLedger::visible() const { return d->visible; }

const QList<ClientStatementRow> &ClientAccountLedger::rows() const { return d->rows; }

QList<ClientStatementRow> ClientAccountLedger::rowsFor(const QList<ClientAccountEntry> &visible,
                                                       const QString &dateFormat) const {
    // The result is built anew and not stored; rows() keeps showing the list given at
    // construction.
    return statementRows(visible, dateFormat, d->movimentos, d->byId);
}

// The pointer stays good as long as some ledger still shares this data, and is null for an unknown
// id.
const ClientAccountEntry *ClientAccountLedger::findById(qint64 id) const { return movementAt(d->movimentos, d->byId, id); }

const ClientCreditAllocations &ClientAccountLedger::allocations() const { return d->allocations; }

const ClientCreditAllocation *ClientAccountLedger::allocationFor(qint64 creditMovementId) const {
    return d->allocations.find(creditMovementId);
}

double ClientAccountLedger::remainingAmount(const ClientAccountEntry &entry) const {
    const ClientCreditAllocation *allocation = allocationFor(entry.id);
    return allocation ? allocation->saldoRestante : 0;
}

double ClientAccountLedger::abatedAmount(qint64 creditMovementId) const {
    const ClientCreditAllocation *allocation = allocationFor(creditMovementId);
    return allocation ? allocation->valorAbatido : 0;
}

// The same rule as clientCreditCanDeleteMovement, answered from the stored allocation instead of a
// new walk.
bool ClientAccountLedger::canDelete(const ClientAccountEntry &entry) const {
    if (!clientCreditIsCreditDebit(entry) || entry.isEstornado()) {
        return false;
    }
    return creditCents(abatedAmount(entry.id)) <= 0;
}

const QList<ClientCreditCycleView> &ClientAccountLedger::cycles() const { return d->cycles; }

const ClientCreditCycleView *ClientAccountLedger::cycleFor(qint64 creditMovementId) const {
    const auto found = d->cycleById.constFind(creditMovementId);
    // Null for a movement that opened no cycle, for example a repayment or a reversed debit.
    return found == d->cycleById.cend() ? nullptr : &d->cycles[*found];
}

QList<ClientAccountEntry> ClientAccountLedger::permutaPagamentosParciais(const ClientAccountEntry &permuta) const {
    QList<ClientAccountEntry> payments;
    if (!clientCreditIsPermutaDebito(permuta)) {
        return payments;
    }
    // value() gives an empty list for a barter nobody tagged and adds nothing to the hash.
    // Reversed and zero-cent repayments were already left out when the index was built.
    for (qsizetype index : d->taggedPayments.value(permuta.id)) {
        const ClientAccountEntry &entry = d->movimentos[index];
        if (!isOwnPermutaReceipt(entry, permuta)) {
            payments.append(entry);
        }
    }
    return payments;
}

QString ClientAccountLedger::permutaPagamentosParciaisResumo(const ClientAccountEntry &permuta,
                                                             const ClientCreditCurrencyFormat &currency) const {
    QList<const ClientAccountEntry *> payments;
    if (clientCreditIsPermutaDebito(permuta)) {
        for (qsizetype index : d->taggedPayments.value(permuta.id)) {
            const ClientAccountEntry &entry = d->movimentos[index];
            if (!isOwnPermutaReceipt(entry, permuta)) {
                // Points into the ledger's own movements, which do not change, so no entry is
                // copied for the summary.
                payments.append(&entry);
            }
        }
    }
    return partialPaymentsSummary(permuta, payments, currency);
}

bool ClientAccountLedger::isPrimeiroAbatimentoDoPedido(const ClientAccountEntry &entry) const {
    if (!entry.pedidoId || !clientCreditIsRepayment(entry)) {
        return false;
    }
    // The default 0 marks an order without repayments; the guard above lets only a repayment with
    // an order get this far.
    return d->firstRepaymentOfOrder.value(*entry.pedidoId, 0) == entry.id;
}

QList<ClientOpenCreditOperation> ClientAccountLedger::openOperations(const QDateTime &now) const {
    QList<ClientOpenCreditOperation> operations;
    // The cycles already stand in allocation order, which gives oldest first without sorting.
    for (const ClientCreditCycleView &cycle : d->cycles) {
        if (!cycle.aberto) {
            continue;
        }
        ClientOpenCreditOperation operation;
        operation.movementId = cycle.creditMovementId;
        operation.tipo = cycle.tipo;
        operation.label = clientCreditTipoLabelUi(cycle.tipo);
        operation.originalAmount = cycle.valorOriginal;
        operation.abatedAmount = cycle.valorAbatido;
        operation.remainingAmount = cycle.saldoRestante;
        operation.startDate = cycle.inicio;
        // An open cycle has no end, so the days run up to `now`.
        operation.daysOpen = cycle.daysFor(now);
        const ClientAccountEntry *entry = findById(cycle.creditMovementId);
        // An open debit can be partly paid: with 300,00 of 500,00 settled it is still listed, but
        // can no longer be deleted. The null test comes first because canDelete takes a reference.
        operation.podeExcluir = entry && canDelete(*entry);
        operations.append(std::move(operation));
    }
    return operations;
}

}  // namespace qv
