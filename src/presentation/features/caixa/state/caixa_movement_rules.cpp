/*
 * Turns the cash movements and sessions of a period into rows and display cards, and decides which
 * actions each card offers. caixaLoadMovements pairs each movement with its parsed local time.
 * From there the wide layout goes through caixaBuildTimelineRows and caixaTimelineCards, while the
 * compact layout goes straight to caixaCompactCards. On both paths the subtitle is one text with "
 * | " or line breaks as separators, which caixaSplitMovementMeta cuts up again before the pieces
 * are joined for the card, so the writers and the splitter must agree on those separators. The
 * remaining functions cover reversal errors, manual movements and period arithmetic, and depend on
 * their arguments alone.
 */
#include "presentation/features/caixa/state/caixa_movement_rules.h"

#include "core/utils/api_date_time.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "presentation/features/caixa/state/caixa_balances.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Shared by the compact subtitle and the timeline cards so both layouts show the same date form.
// Case matters to Qt here: "MM" is the month and "mm" the minutes.
const QString kMovementRulesDateTimeFormat = u"dd/MM/yyyy HH:mm"_s;

QString movementRulesCapitalized(const QString &word) {
    if (word.isEmpty()) {
        return word;
    }
    return word.left(1).toUpper() + word.mid(1);
}

// NaN and the infinities give 0, because casting them to an integer is undefined. The fraction is
// cut towards zero: 12.9 gives 12 and -12.9 gives -12.
qint64 movementRulesTruncatedNumber(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<qint64>(std::trunc(value));
}

}  // namespace

// A text id must be an integer as a whole once trimmed: " 42 " gives 42, while "42a", "12.5" or a
// number too large for 64 bits gives 0. caixaCanEstornarMovement refuses 0 and below, so an
// unreadable id also takes away the reversal action.
qint64 caixaMovementId(const CashMovement &movement) {
    if (movement.id.isDouble()) {
        return movementRulesTruncatedNumber(movement.id.toDouble());
    }
    if (movement.id.isString()) {
        bool ok = false;
        const qint64 id = movement.id.toString().trimmed().toLongLong(&ok);
        return ok ? id : 0;
    }
    return 0;
}

// Not interchangeable with caixaMovementId: an id held as the text "42" gives 42 there and 0 here.
qint64 caixaMovementNoteId(const CashMovement &movement) {
    return movement.id.isDouble() ? movementRulesTruncatedNumber(movement.id.toDouble()) : 0;
}

// Matches the word anywhere in the type, so entries, exits and reversal entries in "dinheiro" all
// count as cash.
bool caixaMovementIsCash(const CashMovement &movement) {
    return caixaNormalizedText(movement.type).contains(u"dinheiro"_s);
}

// A blank status counts as "ATIVO", so a movement without one is not taken as reversed. Case and
// outer spaces are ignored: " estornado " matches.
bool caixaMovementIsEstornado(const CashMovement &movement) {
    const QString status = movement.status.trimmed().toUpper();
    return (status.isEmpty() ? u"ATIVO"_s : status) == u"ESTORNADO"_s;
}

// Looks at the type and not at the status, so it answers a different question from
// caixaMovementIsEstornado: whether this entry is itself a reversal, not whether it has been
// reversed.
bool caixaMovementIsEstornoLancamento(const CashMovement &movement) {
    return caixaNormalizedText(movement.type).startsWith(u"estorno_"_s);
}

bool caixaIsEntryOrExitType(const QString &type) { return caixaIsEntryType(type) || caixaIsExitType(type); }

// Tries the fixed labels first, then the two long reversal prefixes, then a generic split at
// underscores. The label is more than display text: caixaCardTone reads it to choose the tone, so
// rewording one here can change how its card is classed.
QString caixaFormatMovementType(const QString &type) {
    const QString t = type.trimmed().toLower();
    if (t.isEmpty()) {
        return u"-"_s;
    }
    // Keys are lower case because the type is lowered before the lookup. An entry is needed where
    // the generic rule would say something else: "saida_abatimento" would come out as "Saida
    // Abatimento" without its line.
    static const QHash<QString, QString> fixed{
        {u"saida_pix"_s, u"Saida Pix"_s},
        {u"saida_dinheiro"_s, u"Saida Dinheiro"_s},
        {u"saida_transferencia"_s, u"Saida Transferencia"_s},
        {u"saida_cartao"_s, u"Saida Cartao"_s},
        {u"saida_manual"_s, u"Saida Manual"_s},
        {u"entrada_pix"_s, u"Entrada Pix"_s},
        {u"entrada_dinheiro"_s, u"Entrada Dinheiro"_s},
        {u"entrada_transferencia"_s, u"Entrada Transferencia"_s},
        {u"entrada_cartao"_s, u"Entrada Cartao"_s},
        {u"entrada_manual"_s, u"Entrada Manual"_s},
        {u"entrada_permuta"_s, u"Entrada Permuta"_s},
        {u"entrada_credito_cliente"_s, u"Entrada Credito Cliente"_s},
        {u"saida_permuta"_s, u"Saida Permuta"_s},
        {u"saida_credito_cliente"_s, u"Saida Credito Cliente"_s},
        {u"saida_abatimento"_s, u"Abatimento de dívidas"_s},
        {u"estorno_entrada_pix"_s, u"Estorno Pix"_s},
        {u"estorno_saida_pix"_s, u"Estorno Pix"_s},
        {u"estorno_pix"_s, u"Estorno Pix"_s},
    };
    if (const auto found = fixed.constFind(t); found != fixed.cend()) {
        return *found;
    }
    // Drops the direction of the reversed movement: "estorno_saida_credito_cliente" leaves
    // "credito_cliente" and becomes "Estorno Credito Cliente", the same label as for
    // "estorno_entrada_credito_cliente".
    for (const QString &prefix : {u"estorno_entrada_"_s, u"estorno_saida_"_s}) {
        if (t.startsWith(prefix)) {
            QStringList words = t.mid(prefix.size()).replace(u'_', u' ').split(u' ', Qt::SkipEmptyParts);
            for (QString &word : words) {
                word = movementRulesCapitalized(word);
            }
            // The trim matters when nothing follows the prefix: "estorno_entrada_" then gives
            // "Estorno" without a trailing space.
            return (u"Estorno "_s + words.join(u' ')).trimmed();
        }
    }
    // Any other type is split at underscores with blank pieces dropped: "ajuste__caixa" becomes
    // "Ajuste Caixa", and a type made only of underscores becomes "-".
    QStringList pieces;
    for (const QString &piece : t.split(u'_')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) {
            pieces.append(movementRulesCapitalized(trimmed));
        }
    }
    return pieces.isEmpty() ? u"-"_s : pieces.join(u' ');
}

// Only a text made entirely of digits is taken as a user number, and it is replaced only when it
// is the logged-in user's own. With userId 7 and displayName "Ana", "7" gives "Ana", "8" stays "8"
// and "Maria 7" stays as it is. A number too long to convert is also shown as given.
QString caixaResolveMovementOperatorName(const QString &value, const CaixaOperatorContext &user) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        return u"-"_s;
    }
    const bool digits = std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isDigit(); });
    if (!digits) {
        return trimmed;
    }
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (ok && user.userId > 0 && number == user.userId && !user.displayName.trimmed().isEmpty()) {
        return user.displayName.trimmed();
    }
    return trimmed;
}

QString caixaMovementDetailsLine(const CashMovement &movement) {
    QStringList parts;
    const QString order = movement.orderNumber.trimmed();
    if (!order.isEmpty()) {
        const QString kind = movement.orderKind.trimmed().toUpper();
        // Any kind other than these two, a blank one included, is labelled "Pedido #".
        const QString prefix = kind == u"COMPRA"_s ? u"Compra #"_s : kind == u"VENDA"_s ? u"Venda #"_s : u"Pedido #"_s;
        parts.append(prefix + order);
    }
    const QString client = movement.clientName.trimmed();
    if (!client.isEmpty()) {
        parts.append(client);
    }
    const QString note = movement.observacao.trimmed();
    if (!note.isEmpty()) {
        parts.append(u"Obs: "_s + note);
    }
    return parts.join(u" • "_s);
}

// A written reason wins whatever the type of the movement. A missing reason and one of only spaces
// are treated alike, and both fall through to the text built from the type.
std::optional<QString> caixaMovementMotivoEstorno(const CashMovement &movement) {
    const QString given = movement.motivoEstorno.value_or(QString()).trimmed();
    if (!given.isEmpty()) {
        return given;
    }
    if (caixaMovementIsEstornoLancamento(movement)) {
        return u"Estorno de "_s + caixaFormatMovementType(movement.type);
    }
    return std::nullopt;
}

// Carries no date, because the timeline row holds it separately and caixaTimelineCards adds it.
// The details use " • " between their own parts, which caixaSplitMovementMeta does not cut on, so
// they are not broken up at it.
QString caixaTimelineMovementSubtitle(const CashMovement &movement, const CaixaOperatorContext &user) {
    QString out = u"Operador: "_s + caixaResolveMovementOperatorName(movement.user, user);
    const QString details = caixaMovementDetailsLine(movement);
    if (!details.isEmpty()) {
        out += u" | "_s + details;
    }
    if (const std::optional<QString> reason = caixaMovementMotivoEstorno(movement)) {
        out += u" | Motivo: "_s + *reason;
    }
    return out;
}

// Unlike the timeline subtitle this one opens with the date, or with "-" when `at` is empty, so
// the compact cards need no date of their own.
QString caixaCompactMovementSubtitle(const CashMovement &movement, const std::optional<QDateTime> &at,
                                     const CaixaOperatorContext &user) {
    QString out = (at ? at->toString(kMovementRulesDateTimeFormat) : u"-"_s) + u" | Operador: "_s +
                  caixaResolveMovementOperatorName(movement.user, user);
    const QString details = caixaMovementDetailsLine(movement);
    if (!details.isEmpty()) {
        out += u"\n"_s + details;
    }
    if (const std::optional<QString> reason = caixaMovementMotivoEstorno(movement)) {
        out += u"\nMotivo: "_s + *reason;
    }
    return out;
}

// The separator includes its spaces, so "a|b" stays whole. "10/03/2025 09:00 | Operador: Ana", a
// line break and "Venda #5" give three pieces, in that order.
QStringList caixaSplitMovementMeta(const QString &meta) {
    QStringList out;
    for (const QString &line : meta.split(u'\n')) {
        for (const QString &piece : line.split(u" | "_s)) {
            const QString trimmed = piece.trimmed();
            if (!trimmed.isEmpty()) {
                out.append(trimmed);
            }
        }
    }
    return out;
}

// A blank text, a failed parse and an invalid result all end as none, so callers have one case to
// test. Converting to local time here puts the movements on the same footing as the session times
// they are sorted with.
std::optional<QDateTime> caixaMovementDateTime(const CashMovement &movement) {
    if (movement.dateTime.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> at = parseApiDateTime(movement.dateTime);
    if (!at || !at->isValid()) {
        return std::nullopt;
    }
    return at->toLocalTime();
}

namespace {

// Applies the same steps as caixaMovementDateTime to a session's text. A blank closing time gives
// none, and the timeline then shows no closing row for that session.
std::optional<QDateTime> movementRulesSessionTime(const QString &text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> at = parseApiDateTime(text);
    if (!at || !at->isValid()) {
        return std::nullopt;
    }
    return at->toLocalTime();
}

QString movementRulesSessionSubtitle(const CashSessionRecord &session) {
    const qint64 id = session.id.isDouble() ? movementRulesTruncatedNumber(session.id.toDouble()) : 0;
    const QString name = session.operatorName.trimmed();
    return u"Sessão #"_s + QString::number(id) + u" | Operador: "_s + (name.isEmpty() ? u"-"_s : name);
}

}  // namespace

// Keeps the order and also the movements whose date does not read: the timeline leaves those out
// later, the compact list shows them.
QList<CaixaLoadedMovement> caixaLoadMovements(const QList<CashMovement> &movements) {
    QList<CaixaLoadedMovement> out;
    out.reserve(movements.size());
    for (const CashMovement &movement : movements) {
        out.append({movement, caixaMovementDateTime(movement)});
    }
    return out;
}

QList<CaixaTimelineRow> caixaBuildTimelineRows(const QList<CaixaLoadedMovement> &movements,
                                               const QList<CashSessionRecord> &sessions,
                                               const CaixaOperatorContext &user) {
    QList<CaixaTimelineRow> rows;
    // An upper bound, since a session adds at most two rows: 10 movements and 3 sessions reserve
    // 16.
    rows.reserve(movements.size() + 2 * sessions.size());
    for (const CaixaLoadedMovement &loaded : movements) {
        // A row without a time has no place in the sort, so it is dropped. This test must also
        // come before `*loaded.at` is read below.
        if (!loaded.at || !caixaIsEntryOrExitType(loaded.movement.type)) {
            continue;
        }
        rows.append(CaixaTimelineRow{.kind = CaixaTimelineKind::movimento,
                                     .dateTime = *loaded.at,
                                     .title = caixaFormatMovementType(loaded.movement.type),
                                     .subtitle = caixaTimelineMovementSubtitle(loaded.movement, user),
                                     .value = loaded.movement.value,
                                     .movement = loaded.movement});
    }
    for (const CashSessionRecord &session : sessions) {
        const QString subtitle = movementRulesSessionSubtitle(session);
        // Opening and closing are tested separately, so a session with only one readable time
        // still gets that row.
        if (const std::optional<QDateTime> opened = movementRulesSessionTime(session.openedAt)) {
            rows.append(CaixaTimelineRow{.kind = CaixaTimelineKind::abertura,
                                         .dateTime = *opened,
                                         .title = CaixaMovementTexts::kOpening,
                                         .subtitle = subtitle,
                                         .value = session.initialBalance});
        }
        if (const std::optional<QDateTime> closed = movementRulesSessionTime(session.closedAt)) {
            rows.append(CaixaTimelineRow{.kind = CaixaTimelineKind::fechamento,
                                         .dateTime = *closed,
                                         .title = CaixaMovementTexts::kClosing,
                                         .subtitle = subtitle,
                                         .value = session.finalBalance});
        }
    }
    // Newest first. The stable sort keeps rows with equal times in the order they were appended:
    // movements as loaded, then the session rows. The comparison must stay a strict ">", as ">="
    // would break the ordering the sort requires.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CaixaTimelineRow &a, const CaixaTimelineRow &b) { return a.dateTime > b.dateTime; });
    return rows;
}

// Parses the dates again on every call; a caller that already holds loaded movements should use
// the other overload.
QList<CaixaTimelineRow> caixaBuildTimelineRows(const QList<CashMovement> &movements,
                                               const QList<CashSessionRecord> &sessions,
                                               const CaixaOperatorContext &user) {
    return caixaBuildTimelineRows(caixaLoadMovements(movements), sessions, user);
}

namespace {

// When a movement is both reversed and a reversal entry, the reversed badge wins. Other movements
// get no badge.
QString movementRulesBadgeOf(const CashMovement &movement) {
    if (caixaMovementIsEstornado(movement)) {
        return CaixaMovementTexts::kBadgeReversed;
    }
    if (caixaMovementIsEstornoLancamento(movement)) {
        return CaixaMovementTexts::kBadgeReversal;
    }
    return {};
}

QString movementRulesJoinedMeta(const QStringList &lines) {
    QStringList kept;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            kept.append(trimmed);
        }
    }
    return kept.join(u" · "_s);
}

}  // namespace

QList<CaixaMovementCard> caixaTimelineCards(const QList<CaixaTimelineRow> &rows, bool hasOpenSession) {
    QList<CaixaMovementCard> cards;
    cards.reserve(rows.size());
    for (const CaixaTimelineRow &row : rows) {
        // Session rows carry only a default movement, so the badge and both actions are guarded by
        // this flag and never judged from that placeholder.
        const bool movement = row.kind == CaixaTimelineKind::movimento;
        const bool reversal = movement && caixaMovementIsEstornoLancamento(row.movement);
        // The date goes in front here because the timeline subtitle does not contain it.
        QStringList lines{row.dateTime.isValid() ? row.dateTime.toString(kMovementRulesDateTimeFormat) : u"-"_s};
        lines += caixaSplitMovementMeta(row.subtitle);
        cards.append(CaixaMovementCard{.kind = row.kind,
                                       .title = row.title,
                                       .badge = movement ? movementRulesBadgeOf(row.movement) : QString(),
                                       .metaLine = movementRulesJoinedMeta(lines),
                                       .amount = row.value,
                                       .tone = caixaCardTone(reversal, row.kind, row.title),
                                       .canReverse = movement && caixaCanEstornarMovement(row.movement, hasOpenSession),
                                       .canEditNote = movement && caixaCanEditMovementObservacao(row.movement),
                                       .movement = row.movement});
    }
    return cards;
}

CaixaMovementCard caixaMessageCard(bool compact, bool unavailable) {
    CaixaMovementCard card;
    card.message = true;
    card.tone = u"outro"_s;
    // `unavailable` outranks `compact`: a failed load shows the same text in both layouts and is
    // not reported as an empty period.
    card.title = unavailable ? CaixaMovementTexts::kUnavailable
                             : (compact ? CaixaMovementTexts::kEmptyCompact : CaixaMovementTexts::kEmptyTimeline);
    return card;
}

QList<CaixaMovementCard> caixaCompactCards(const QList<CaixaLoadedMovement> &movements, bool hasOpenSession,
                                           const CaixaOperatorContext &user) {
    QList<CaixaMovementCard> cards;
    cards.reserve(movements.size());
    for (const CaixaLoadedMovement &loaded : movements) {
        const CashMovement &m = loaded.movement;
        if (!caixaIsEntryOrExitType(m.type)) {
            continue;
        }
        const QString title = caixaFormatMovementType(m.type);
        // The subtitle already starts with the date, so nothing is put in front of it; it is only
        // split and joined again with the card separator.
        cards.append(CaixaMovementCard{
            .kind = CaixaTimelineKind::movimento,
            .title = title,
            .badge = movementRulesBadgeOf(m),
            .metaLine = movementRulesJoinedMeta(caixaSplitMovementMeta(caixaCompactMovementSubtitle(m, loaded.at, user))),
            .amount = m.value,
            .tone = caixaCardTone(caixaMovementIsEstornoLancamento(m), CaixaTimelineKind::movimento, title),
            .canReverse = caixaCanEstornarMovement(m, hasOpenSession),
            .canEditNote = caixaCanEditMovementObservacao(m),
            .movement = m});
    }
    return cards;
}

// The order of the tests decides the tone. Kind comes first, so the title of an opening or closing
// is not examined, and the reversal flag comes next, so a reversal entry is "estorno" whatever its
// label says. Only then is the title read.
QString caixaCardTone(bool estornoLancamento, CaixaTimelineKind kind, const QString &title) {
    if (kind == CaixaTimelineKind::abertura) {
        return u"abertura"_s;
    }
    if (kind == CaixaTimelineKind::fechamento) {
        return u"fechamento"_s;
    }
    if (estornoLancamento) {
        return u"estorno"_s;
    }
    const QString lower = title.toLower();
    const QString normalized = caixaNormalizedText(title);
    if (lower.startsWith(u"estorno"_s)) {
        return u"estorno"_s;
    }
    if (normalized.startsWith(u"saida"_s) || lower.startsWith(u"saida"_s)) {
        return u"saida"_s;
    }
    if (normalized.startsWith(u"entrada"_s) || lower.startsWith(u"entrada"_s)) {
        return u"entrada"_s;
    }
    // Catches "Abatimento de dívidas", the label of "saida_abatimento", which is an exit although
    // its title does not begin with "Saida".
    if (lower.contains(u"abatimento"_s)) {
        return u"saida"_s;
    }
    return u"outro"_s;
}

// Every condition must hold: not reversed yet, not itself a reversal, allowed by `podeEstornar`,
// of an entry or exit type, and with an id above 0. Cash then also needs an open session, while
// other methods can be reversed without one.
bool caixaCanEstornarMovement(const CashMovement &movement, bool hasOpenSession) {
    if (caixaMovementIsEstornado(movement) || caixaMovementIsEstornoLancamento(movement) || !movement.podeEstornar ||
        !caixaIsEntryOrExitType(movement.type) || caixaMovementId(movement) <= 0) {
        return false;
    }
    return !caixaMovementIsCash(movement) || hasOpenSession;
}

// The flag can only grant the right; when it is false the type and order still decide. A manual
// "entrada_pix" without an order number is then editable, and one tied to order 12 is not.
bool caixaCanEditMovementObservacao(const CashMovement &movement) {
    if (movement.podeEditarObservacao) {
        return true;
    }
    const QString t = caixaNormalizedText(movement.type);
    return (t.startsWith(u"entrada_"_s) || t.startsWith(u"saida_"_s)) && movement.orderNumber.trimmed().isEmpty();
}

// With no answer at all a null value is passed on, which matches no code and ends in the general
// message.
QString caixaEstornoErrorMessage(const std::optional<QJsonObject> &answer) {
    return caixaEstornoErrorMessageForCode(answer ? answer->value(u"error"_s) : QJsonValue());
}

QString caixaEstornoErrorMessageForCode(const QJsonValue &errorCode) {
    // Going through QVariant lets a code that is not a string be compared as text too; a null or
    // missing code becomes empty. The comparison is case-sensitive, so "CAIXA_FECHADO" would get
    // the general message.
    const QString error = errorCode.toVariant().toString().trimmed();
    static const QList<std::pair<QString, QString>> texts{
        {u"ja_estornado"_s, u"Esta movimentação já foi estornada."_s},
        {u"lancamento_de_estorno"_s, u"Não é possível estornar um lançamento de estorno."_s},
        {u"caixa_fechado"_s, u"Dinheiro exige caixa físico aberto para estornar."_s},
        {u"motivo_obrigatorio"_s, u"Informe o motivo do estorno."_s},
        {u"movimentacao_fora_da_sessao_aberta"_s, u"Não foi possível estornar esta movimentação agora."_s},
        {u"movimentacao_nao_estornavel"_s, u"Este tipo de movimentação não pode ser estornado."_s},
    };
    for (const auto &[code, text] : texts) {
        if (error == code) {
            return text;
        }
    }
    return u"Não foi possível estornar a movimentação."_s;
}

bool caixaCanRegisterManualMovement(const CaixaScreenMode &mode) {
    return mode.active && !mode.busy && (mode.sessionOpen || mode.allowsElectronicWithoutOpenSession());
}

// Looks at neither `active` nor `busy`; caixaCanRegisterManualMovement covers those. An open
// session is not enough in the "eletronico" mode.
bool caixaCanRegisterCashManualMovement(const CaixaScreenMode &mode) {
    return mode.sessionOpen && mode.mode != u"eletronico"_s;
}

// Cash comes first when it is allowed. The other three are offered in every mode, so the list is
// never empty.
QList<CaixaManualMethod> caixaManualMovementMethods(const CaixaScreenMode &mode) {
    QList<CaixaManualMethod> out;
    if (caixaCanRegisterCashManualMovement(mode)) {
        out.append({u"dinheiro"_s, u"Dinheiro"_s});
    }
    out.append({u"pix"_s, u"PIX"_s});
    out.append({u"cartao"_s, u"Cartão"_s});
    out.append({u"transferencia"_s, u"Transferência bancária"_s});
    return out;
}

std::optional<QString> caixaManualMovementAmountProblem(const QString &text) {
    // Money is read to the centavo: a third decimal is refused, never rounded.
    const std::optional<qint64> cents = readMoneyAmount(text).units;
    if (!cents || *cents <= 0) {
        return CaixaMovementTexts::kManualInvalidAmount;
    }
    // The maximum itself is accepted: "10.000.000,00" is exactly 1'000'000'000 centavos and
    // passes, one centavo more is refused.
    if (*cents > kCaixaManualMovementMaxCents) {
        return CaixaMovementTexts::kManualAmountTooLarge;
    }
    return std::nullopt;
}

std::optional<double> caixaManualMovementAmount(const QString &text) {
    if (caixaManualMovementAmountProblem(text)) {
        return std::nullopt;
    }
    // The units have a value here because the check above refuses a text without one. "1.234,56"
    // reads as 123456 centavos and returns 1234.56.
    return static_cast<double>(*readMoneyAmount(text).units) / 100.0;
}

QString caixaManualMovementKindText(bool entry, const CaixaManualMethod &method) {
    return (entry ? u"Entrada ("_s : u"Saída ("_s) + method.label + u")"_s;
}

// The keys of caixaManualMovementMethods give types that caixaFormatMovementType has in its table,
// such as "entrada_cartao". A new method should get its labels there, or it falls to the generic
// split.
QString caixaManualMovementType(bool entry, const CaixaManualMethod &method) {
    return (entry ? u"entrada_"_s : u"saida_"_s) + method.value;
}

// Today counts as one of the days: 7 days on 10/03 run from 04/03 to 10/03. Zero or a negative
// number counts as 1, which is today alone.
CaixaPeriod caixaQuickPeriod(QDate today, int days) {
    const int span = std::max(days, 1);
    return {today.addDays(-(span - 1)), today};
}

// Keeps first at or before last. With 01/03 to 10/03, picking 15/03 as the first day gives 15/03
// to 15/03, while picking 05/03 leaves the last day alone.
CaixaPeriod caixaPickedPeriod(CaixaPeriod current, bool firstDay, QDate picked) {
    if (firstDay) {
        current.first = picked;
        if (current.last < picked) {
            current.last = picked;
        }
    } else {
        current.last = picked;
        if (current.first > picked) {
            current.first = picked;
        }
    }
    return current;
}

QString caixaPeriodLabel(const CaixaPeriod &period) {
    return period.first.toString(u"dd/MM/yyyy"_s) + u" até "_s + period.last.toString(u"dd/MM/yyyy"_s);
}

}  // namespace qv
