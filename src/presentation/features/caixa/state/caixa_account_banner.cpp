/*
 * Turns a client's account, received as loose JSON, into the texts of a debt banner. The functions
 * keep no state and only read the object they are given, so they can be called in any order. The
 * open operations are first filtered out of the account, then used twice: as typed records for the
 * title's sentence and as raw objects for the bullet lines. Missing or mistyped fields lead to
 * fallback values and texts, not to an error.
 */
#include "presentation/features/caixa/state/caixa_account_banner.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// A number's integer part, or a text read as an integer; else 0.
qint64 bannerInteger(const QJsonValue &value) {
    if (value.isDouble()) {
        return jsonInteger(value).value_or(0);
    }
    // A count may arrive as text, "3" as well as 3. Text that can't be read gives 0, so callers
    // can't tell it from a real zero.
    if (value.isString()) {
        return jsonIdFromText(value).value_or(0);
    }
    return 0;
}

}  // namespace

QList<QJsonObject> caixaOpenOperationsRaw(const QJsonObject &account) {
    QList<QJsonObject> operations;
    const QJsonValue raw = account.value(u"openOperations"_s);
    if (!raw.isArray()) {
        return operations;
    }
    for (const QJsonValue &entry : raw.toArray()) {
        // Entries that aren't objects are dropped, so the result may be shorter than the array, or
        // empty.
        if (entry.isObject()) {
            operations.append(entry.toObject());
        }
    }
    return operations;
}

QString caixaOpenOperationLabel(const QJsonObject &operation) {
    // Upper-casing makes the match ignore case: "permuta" gives "Permuta". For the three known
    // kinds the operation's own "label" is never consulted.
    const QString kind = jsonText(operation.value(u"tipo"_s)).toUpper();
    if (kind == u"PERMUTA"_s) {
        return u"Permuta"_s;
    }
    if (kind == u"ADIANTAMENTO"_s) {
        return u"Adiantamento"_s;
    }
    if (kind == u"UTILIZACAO_CREDITO"_s) {
        return u"Empréstimo"_s;
    }
    const QString label = jsonText(operation.value(u"label"_s));
    return label.isEmpty() ? u"Crédito"_s : label;
}

ClientOpenCreditOperation caixaOpenCreditOperation(const QJsonObject &operation) {
    ClientOpenCreditOperation open;
    open.movementId = bannerInteger(operation.value(u"movementId"_s));
    open.tipo = jsonText(operation.value(u"tipo"_s));
    const QString label = jsonText(operation.value(u"label"_s));
    // The fallback here is the raw kind code, unlike the bullet lines, which use the display name.
    open.label = label.isEmpty() ? open.tipo : label;
    open.originalAmount = parseServiceDecimal(operation.value(u"originalAmount"_s));
    open.abatedAmount = parseServiceDecimal(operation.value(u"abatedAmount"_s));
    open.remainingAmount = parseServiceDecimal(operation.value(u"remainingAmount"_s));
    const QDateTime start = QDateTime::fromString(jsonText(operation.value(u"startDate"_s)), Qt::ISODate);
    // An unreadable date becomes the present moment; the days open come from their own field and
    // aren't derived from this date.
    open.startDate = start.isValid() ? start : QDateTime::currentDateTime();
    open.daysOpen = static_cast<int>(bannerInteger(operation.value(u"daysOpen"_s)));
    open.podeExcluir = false;
    return open;
}

int caixaComprasSemAbatimentoCount(const QJsonObject &account) {
    QJsonValue raw = account.value(u"comprasSemAbatimento"_s);
    // The second spelling is tried only when the first is absent or null; a 0 under the first key
    // stands.
    if (raw.isUndefined() || raw.isNull()) {
        raw = account.value(u"compras_sem_abatimento"_s);
    }
    const qint64 count = bannerInteger(raw);
    // Clamping in 64 bits before narrowing keeps huge values from wrapping: 12000 gives 9999, -3
    // gives 0.
    return static_cast<int>(std::clamp<qint64>(count, 0, 9999));
}

QString caixaComprasSemAbatimentoWarning(int count) {
    if (count < 1) {
        return QString();
    }
    if (count == 1) {
        return u"Já trouxe material 1 vez desde o último abatimento sem abater nada da dívida."_s;
    }
    return u"Já trouxe material "_s + QString::number(count) +
           u" vezes desde o último abatimento sem abater nada da dívida."_s;
}

QString caixaDebtBannerMessage(const QJsonObject &account) {
    // Trimming makes a message of blanks count as none.
    const QString own = jsonText(account.value(u"debtMessage"_s)).trimmed();
    if (!own.isEmpty()) {
        return own;
    }
    const QList<QJsonObject> raw = caixaOpenOperationsRaw(account);
    if (raw.isEmpty()) {
        return u"Este cliente possui saldo devedor em aberto."_s;
    }
    QList<ClientOpenCreditOperation> operations;
    for (const QJsonObject &operation : raw) {
        operations.append(caixaOpenCreditOperation(operation));
    }
    return buildOpenCreditLockMessage(operations);
}

CaixaAccountBanner caixaAccountBanner(const QJsonObject &account) {
    CaixaAccountBanner banner;
    banner.title = caixaDebtBannerMessage(account);
    // The lines are built even when the title came from the account's own message.
    for (const QJsonObject &operation : caixaOpenOperationsRaw(account)) {
        banner.operationLines << u"• "_s + caixaOpenOperationLabel(operation) + u" em aberto: "_s +
                                     CaixaFinancialConfirmationState::formatMoney(
                                         parseServiceDecimal(operation.value(u"remainingAmount"_s)));
    }
    banner.comprasSemAbatimentoWarning = caixaComprasSemAbatimentoWarning(caixaComprasSemAbatimentoCount(account));
    return banner;
}

}  // namespace qv
