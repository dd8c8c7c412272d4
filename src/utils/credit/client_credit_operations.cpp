/*
 * Classifies account movements by kind and sign, reads and cleans their observation texts, and
 * words the labels and sentences shown for credit operations. Kinds are upper-cased before they
 * are compared, so the predicates and labels accept any letter case. The text functions share
 * static patterns built at first use: tags are blanked out first, then system phrases are cut,
 * then the remaining pieces are filtered one by one. The group keys combine those predicates with
 * the effective time, and the statement rows match them as plain strings. Apart from the compiled
 * patterns nothing is kept between calls.
 */
#include "utils/credit/client_credit_operations.h"
#include "utils/credit/client_credit_operations_parts.h"

#include "core/clock/clock.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using client_credit_operations_parts::isRepaymentKind;

// Expects a kind that is already upper-cased and looks at the kind alone;
// clientCreditIsCreditDebit adds the test on the sign.
bool isCreditKind(const QString &upperKind) {
    return upperKind == u"ADIANTAMENTO"_s || upperKind == u"UTILIZACAO_CREDITO"_s || upperKind == u"PERMUTA"_s ||
           upperKind == u"AJUSTE_NEGATIVO"_s;
}

// The reference tag as it is read: lower case only.
const QRegularExpression &refMovReader() {
    // Group 1 holds the digits that clientCreditRefFromObservacao converts. This pattern is
    // case-sensitive while refMovToken is not, so "REF_MOV:12" disappears from the shown text yet
    // names no debit.
    static const QRegularExpression pattern(u"ref_mov:(\\d+)"_s);
    return pattern;
}

// A tag with the separator before it and the blanks around it, in any case.
const QRegularExpression &refMovToken() {
    // At most one "|" or "-" before the tag goes with it. An em dash stays, and
    // clientAccountObservacaoUsuario later splits at it and drops the empty piece.
    static const QRegularExpression pattern(u"\\s*[|\\-]?\\s*ref_mov:\\d+\\s*"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The phrases the system writes into observations.
const QRegularExpression &machinePhrases() {
    // Unanchored, so a phrase is found anywhere in a text. The Unicode option lets \w cover
    // accented letters; without it "abateu o empréstimo" would be cut only up to "empr".
    static const QRegularExpression pattern(
        u"abatimento\\s*durante\\s*pagamento\\s*da\\s*compra|abatimento\\s*durante\\s*pagamento\\s*da\\s*venda|"
        u"abatimento\\s*permuta\\s*venda|abatimento\\s*referente\\s*a\\s+\\w+|abatimento\\s*de\\s*divida|"
        u"abatimento\\s*de\\s*dívida|abateu\\s+(o|a)\\s+\\w+|compensado\\s+automaticamente\\s+no\\s+saldo\\s+devedor"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The same phrases as some older entries stored them, without blanks.
const QRegularExpression &gluedPhrases() {
    static const QRegularExpression pattern(
        u"Abatimentodurantepagamentodacompra|Abatimentodurantepagamentodavenda|Abatimentopermutavenda"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &termPhrase() {
    // Anchored at both ends, so only a piece that is nothing but the term matches: "prazo 30 dias"
    // does, "prazo 30 dias combinado" does not.
    static const QRegularExpression pattern(u"^prazo\\s+\\d+\\s+dias?\\.?$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &pieceSeparators() {
    // The plain hyphen is left out on purpose of matching, so a word such as "pré-pago" stays in
    // one piece.
    static const QRegularExpression pattern(u"[|—•]"_s);
    return pattern;
}

const QRegularExpression &orderPhrase() {
    static const QRegularExpression pattern(u"^pedido\\s+\\d+$"_s, QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &whiteRuns() {
    static const QRegularExpression pattern(u"\\s+"_s);
    return pattern;
}

QString stripRefMovTag(const QString &text) {
    QString out = text;
    // The token swallows the blanks on both sides, so a blank has to go back in: "Pago ref_mov:12
    // hoje" becomes "Pago hoje", not "Pagohoje".
    out.replace(refMovToken(), u" "_s);
    out.replace(whiteRuns(), u" "_s);
    return out.trimmed();
}

// Blank text counts as a system phrase, so callers treat it as nothing written by the user.
bool isSystemPhrase(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return true;
    }
    if (machinePhrases().match(trimmed).hasMatch()) {
        return true;
    }
    const QString lower = trimmed.toLower();
    // Catches wordings the pattern does not list, such as "abateu 50 reais".
    if (lower.startsWith(u"abateu "_s) || lower.startsWith(u"abatimento"_s)) {
        return true;
    }
    return orderPhrase().match(trimmed).hasMatch();
}

// Compares ids, not dates, and leaves reversed repayments in. An entry without an order never
// equals `pedidoId`.
qint64 firstRepaymentIdOfOrder(const QList<ClientAccountEntry> &movimentos, qint64 pedidoId) {
    std::optional<qint64> lowest;
    for (const ClientAccountEntry &other : movimentos) {
        if (other.pedidoId == pedidoId && isRepaymentKind(other.tipoMovimento.toUpper()) && other.valor > 0 &&
            (!lowest || other.id < *lowest)) {
            lowest = other.id;
        }
    }
    return lowest.value_or(0);
}

}  // namespace

// ---- open credit operations ----------------------------------------------

QString buildOpenCreditLockMessage(const QList<ClientOpenCreditOperation> &operations) {
    if (operations.isEmpty()) {
        return u"Este cliente possui operações de crédito em aberto."_s;
    }
    int advances = 0;
    int loans = 0;
    int barters = 0;
    for (const ClientOpenCreditOperation &operation : operations) {
        const QString kind = operation.tipo.toUpper();
        if (kind == u"PERMUTA"_s) {
            ++barters;
        } else if (kind == u"ADIANTAMENTO"_s) {
            ++advances;
        } else {
            // Negative adjustments and credit uses are counted as loans too, although
            // clientCreditTipoLabelUi gives them names of their own.
            ++loans;
        }
    }
    auto phrase = [](int count, const QString &one, const QString &many) {
        return count == 1 ? u"1 "_s + one + u" em aberto"_s
                          : QString::number(count) + u" "_s + many + u" em aberto"_s;
    };
    QStringList phrases;
    if (advances > 0) {
        phrases << phrase(advances, u"adiantamento"_s, u"adiantamentos"_s);
    }
    if (loans > 0) {
        phrases << phrase(loans, u"empréstimo"_s, u"empréstimos"_s);
    }
    if (barters > 0) {
        phrases << phrase(barters, u"permuta"_s, u"permutas"_s);
    }
    // A non-empty list raises at least one counter, so there are one to three phrases here and the
    // last branch can read three. The early return for an empty list is what guarantees this.
    QString joined;
    if (phrases.size() == 1) {
        joined = phrases.at(0);
    } else if (phrases.size() == 2) {
        joined = phrases.at(0) + u" e "_s + phrases.at(1);
    } else {
        joined = phrases.at(0) + u", "_s + phrases.at(1) + u" e "_s + phrases.at(2);
    }
    return u"Este cliente possui "_s + joined + u"."_s;
}

QString buildCreditStatusLabel(const QList<ClientOpenCreditOperation> &operations) {
    if (operations.isEmpty()) {
        return u"Sem crédito aberto"_s;
    }
    bool advance = false;
    bool loan = false;
    bool barter = false;
    for (const ClientOpenCreditOperation &operation : operations) {
        const QString kind = operation.tipo.toUpper();
        if (kind == u"PERMUTA"_s) {
            barter = true;
        } else if (kind == u"ADIANTAMENTO"_s) {
            advance = true;
        } else {
            loan = true;
        }
    }
    QStringList parts;
    if (advance) {
        parts << u"Adiantamento"_s;
    }
    if (loan) {
        parts << u"Empréstimo"_s;
    }
    if (barter) {
        parts << u"Permuta"_s;
    }
    // The plural follows the number of kinds, not of operations: two advances still read
    // "Adiantamento aberto".
    switch (parts.size()) {
    case 1:
        return parts.at(0) + u" aberto"_s;
    case 2:
        return parts.at(0) + u" e "_s + parts.at(1) + u" abertos"_s;
    case 3:
        return parts.at(0) + u", "_s + parts.at(1) + u" e "_s + parts.at(2) + u" abertos"_s;
    default:
        break;
    }
    return u"Dívida em aberto"_s;
}

// ---- single movements ------------------------------------------------------

std::optional<QDateTime> clientMovimentoEffectiveTime(const ClientAccountEntry &entry) {
    // Sorting, group keys and cycle dates all go through this choice, so changing it moves all
    // three.
    return entry.dataMovimento ? entry.dataMovimento : entry.criadoEm;
}

std::optional<qint64> clientCreditRefFromObservacao(const std::optional<QString> &observacao) {
    if (!observacao || observacao->isEmpty()) {
        return std::nullopt;
    }
    const QRegularExpressionMatch match = refMovReader().match(*observacao);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // The pattern accepts any number of digits, so the conversion can overflow; `ok` turns that
    // into no reference instead of an id of 0.
    const qint64 id = match.capturedView(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Reversal is not looked at here; callers that must leave reversed debits out test isEstornado
// themselves.
bool clientCreditIsCreditDebit(const ClientAccountEntry &entry) {
    return isCreditKind(entry.tipoMovimento.toUpper()) && entry.valor < 0;
}

bool clientCreditIsRepayment(const ClientAccountEntry &entry) {
    return isRepaymentKind(entry.tipoMovimento.toUpper()) && entry.valor > 0;
}

bool clientCreditIsPermutaDebito(const ClientAccountEntry &entry) {
    return entry.tipoMovimento.toUpper() == u"PERMUTA"_s && entry.valor < 0;
}

// Scans the list and returns a copy. ClientAccountLedger::findById answers the same question from
// an index.
std::optional<ClientAccountEntry> clientCreditFindMovementById(const QList<ClientAccountEntry> &movimentos,
                                                               qint64 id) {
    for (const ClientAccountEntry &entry : movimentos) {
        if (entry.id == id) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<QString> clientRecebimentoGroupKey(const ClientAccountEntry &entry) {
    if (entry.isEstornado() || !clientCreditIsRepayment(entry)) {
        return std::nullopt;
    }
    const std::optional<QDateTime> at = clientMovimentoEffectiveTime(entry);
    if (!at) {
        return std::nullopt;
    }
    // Milliseconds are dropped so that repayments recorded at 14:07:09.120 and 14:07:09.870 share
    // a key, while one at 14:07:10.010 gets another.
    const QTime time = at->time();
    const QDateTime second(at->date(), QTime(time.hour(), time.minute(), time.second()));
    // A missing origin or order leaves its part empty but keeps the "|", for example
    // "|12|2024-03-05T14:07:09.000".
    return entry.origem.value_or(QString()).toUpper() + u'|' +
           (entry.pedidoId ? QString::number(*entry.pedidoId) : QString()) + u'|' +
           second.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

std::optional<QString> clientDividaSiblingGroupKey(const ClientAccountEntry &entry) {
    if (entry.isEstornado() || !clientCreditIsCreditDebit(entry)) {
        return std::nullopt;
    }
    const std::optional<QDateTime> at = clientMovimentoEffectiveTime(entry);
    if (!at) {
        return std::nullopt;
    }
    const QTime time = at->time();
    const QDateTime second(at->date(), QTime(time.hour(), time.minute(), time.second()));
    // Must stay identical in layout to clientRecebimentoGroupKey, because statementRows looks
    // debits up with a receipt's key.
    return entry.origem.value_or(QString()).toUpper() + u'|' +
           (entry.pedidoId ? QString::number(*entry.pedidoId) : QString()) + u'|' +
           second.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

// ---- observation texts -----------------------------------------------------

QString clientAccountObservacaoUsuario(const std::optional<QString> &observacao) {
    if (!observacao || observacao->isEmpty()) {
        return QString();
    }
    // Tags go first because the order and term patterns are anchored: in "pedido 12 ref_mov:7" the
    // tag would keep the piece from being recognised.
    QString text = stripRefMovTag(*observacao);
    text.remove(gluedPhrases());
    // Only the phrase is cut, so user text in the same piece survives: "Abatimento de divida
    // cliente pagou em dinheiro" leaves "cliente pagou em dinheiro".
    text.remove(machinePhrases());
    QStringList kept;
    for (const QString &raw : text.split(pieceSeparators())) {
        const QString piece = raw.trimmed();
        // For example "pedido 12 | prazo 30 dias | entregar cedo" keeps only "entregar cedo".
        if (piece.isEmpty() || isSystemPhrase(piece) || termPhrase().match(piece).hasMatch()) {
            continue;
        }
        kept.append(piece);
    }
    return kept.join(u" — "_s).trimmed();
}

QString formatClientAccountObservacao(const ClientAccountEntry &entry) {
    const QString text = entry.observacao.value_or(QString()).trimmed();
    const QString user = clientAccountObservacaoUsuario(text);
    // The kind alone decides here, not the sign, unlike clientCreditIsRepayment.
    if (!isRepaymentKind(entry.tipoMovimento.toUpper())) {
        if (text.isEmpty()) {
            return QString();
        }
        const QString withoutTags = stripRefMovTag(text);
        // A text without any system phrase is returned whole, so "prazo 30 dias" is shown here
        // although the user part would drop it.
        return !withoutTags.isEmpty() && !isSystemPhrase(withoutTags) ? withoutTags : user;
    }
    QStringList parts;
    if (entry.pedidoId) {
        parts << u"Recebido no pagamento do pedido "_s + QString::number(*entry.pedidoId) + u"."_s;
    }
    parts << u"Compensado automaticamente no saldo devedor."_s;
    if (!user.isEmpty()) {
        parts << user;
    }
    return parts.join(u' ');
}

bool isPrimeiroAbatimentoDoPedido(const ClientAccountEntry &entry, const QList<ClientAccountEntry> &movimentos) {
    if (!entry.pedidoId || !clientCreditIsRepayment(entry)) {
        return false;
    }
    return firstRepaymentIdOfOrder(movimentos, *entry.pedidoId) == entry.id;
}

// ---- kind labels -----------------------------------------------------------

QString clientCreditTipoLabelUi(const QString &tipo) {
    const QString kind = tipo.toUpper();
    if (kind == u"PERMUTA"_s) {
        return u"Permuta"_s;
    }
    if (kind == u"AJUSTE_NEGATIVO"_s) {
        return u"Ajuste negativo"_s;
    }
    if (kind == u"UTILIZACAO_CREDITO"_s) {
        return u"Utilização de crédito"_s;
    }
    return u"Adiantamento"_s;
}

// Advances and credit uses both read "emprestimo" here, so this name cannot tell them apart as
// clientCreditTipoLabelUi does.
QString clientCreditOperationLabel(const QString &tipo) {
    const QString kind = tipo.toUpper();
    if (kind == u"PERMUTA"_s) {
        return u"permuta"_s;
    }
    if (kind == u"AJUSTE_NEGATIVO"_s) {
        return u"ajuste negativo"_s;
    }
    return u"emprestimo"_s;
}

}  // namespace qv
