/*
 * Holds the decisions behind finalizing a sale, with no widgets and no waiting, so they can be
 * worked out from plain values. SaleConfirmValues is edited through its setters, which refresh the
 * two error texts; canConfirm() reads those errors and result() turns the values into the answer
 * that gets submitted. The free functions take a SalesState, a service response or an order number
 * and return the divergences, warnings, rows and messages that the dialogs show. Nothing here
 * changes the state it is given.
 */
#include "presentation/features/sales/sale/finalize/state/sale_finalize_rules.h"

#include "core/utils/number_text.h"

#include "presentation/features/sales/state/sale_line_rules.h"
#include "utils/sale_due_date_validation.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Just under one cent, so a full cent counts while floating point noise does not: 10.01 against
// 10.00 is reported, 10.005 is not.
constexpr double kSaleDivergenceTolerance = 0.009;
constexpr int kSaleDivergenceRowsShown = 10;

// Takes a JSON number as it is and hands anything else, such as a decimal sent as text, to the
// service's decimal parser.
std::optional<double> rulesReadNumber(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    return tryParseServiceDecimal(value);
}

// Refuses fractions instead of cutting them off: 12.0 reads as 12, while 12.5 gives none, so a bad
// id never turns into a neighbouring one.
std::optional<qint64> rulesReadWholeNumber(const QJsonValue &value) {
    const std::optional<double> number = rulesReadNumber(value);
    if (!number || std::floor(*number) != *number) {
        return std::nullopt;
    }
    return static_cast<qint64>(*number);
}

// Adds the code only when it tells more than the order number already does: for order 120, "120"
// or blank text adds nothing, "A77" adds " Código legado: A77.". The message must already end its
// sentence.
void rulesAppendLegacy(QString &message, qint64 orderNumber, const std::optional<QString> &legacyCode) {
    const QString legacy = legacyCode.value_or(QString()).trimmed();
    if (!legacy.isEmpty() && legacy != QString::number(orderNumber)) {
        message += u" Código legado: "_s + legacy + u"."_s;
    }
}

}  // namespace

// These words are what the flow stores as the last action, and saleReceiptChoice() matches them
// when it reads that action back, so both must change together.
QString saleReceiptActionName(SaleReceiptAction action) {
    switch (action) {
    case SaleReceiptAction::print:
        return u"print"_s;
    case SaleReceiptAction::preview:
        return u"preview"_s;
    case SaleReceiptAction::none:
        break;
    }
    return u"none"_s;
}

// ----- the confirmation -----

void SaleConfirmValues::setDaysText(const QString &text) {
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    // Empty text, letters, "1.5" and numbers too large for an int all fail the conversion. With 30
    // held, clearing the field sets the error and keeps 30; typing 7 then stores 7 and clears the
    // error.
    if (!ok || days < 1) {
        daysError = kDaysError;
        return;
    }
    permutaDays = days;
    daysError.reset();
}

void SaleConfirmValues::setPermuta(bool permuta) {
    isPermuta = permuta;
    daysError.reset();
}

void SaleConfirmValues::setOnTerm(bool term) {
    onTerm = term;
    // Dropping the date means that a later tick starts again from the default, not from a day
    // picked earlier.
    if (!term) {
        dueDate.reset();
        dueDateError.reset();
        return;
    }
    if (!dueDate) {
        dueDate = defaultPermutaDueDate(saleDateTime);
    }
    revalidateDueDate();
}

void SaleConfirmValues::setSaleDateTime(const QDateTime &when) {
    saleDateTime = when;
    // The due date is not moved along with the sale, so a day that was fine before may now be
    // refused.
    revalidateDueDate();
}

void SaleConfirmValues::setDueDate(const QDate &day) {
    // Only the day matters: the time is set to midnight here and result() passes on the date
    // alone.
    dueDate = QDateTime(day, QTime(0, 0));
    revalidateDueDate();
}

void SaleConfirmValues::revalidateDueDate() {
    // Without the term there is no error, whatever the due date holds.
    dueDateError = onTerm ? validateSaleDueDate(dueDate, saleDateTime) : std::nullopt;
}

bool SaleConfirmValues::canConfirm() const {
    // An error counts only while its option is ticked, so a bad days text does not block a sale
    // that is not an exchange.
    if (onTerm && dueDateError) {
        return false;
    }
    return !(isPermuta && daysError);
}

std::optional<SaleConfirmResult> SaleConfirmValues::result() const {
    // The setter refuses days below 1, but permutaDays is a public field; this check keeps the
    // promise that an answer for an exchange carries at least 1.
    if (!canConfirm() || (isPermuta && permutaDays < 1)) {
        return std::nullopt;
    }
    SaleConfirmResult answer;
    answer.saleDateTime = saleDateTime;
    answer.isPermuta = isPermuta;
    answer.receiptAction = receiptAction;
    // The optional fields stay empty unless their option is on, so a receiver can pass them on
    // without looking at the flags.
    if (onTerm && dueDate) {
        answer.dueDate = dueDate->date();
    }
    if (isPermuta) {
        answer.permutaDays = permutaDays;
    }
    answer.rememberReceiptAction = askReceipt;
    return answer;
}

SaleReceiptChoice saleReceiptChoice(const QString &setting, const std::optional<QString> &lastAction) {
    // Case and outer spaces are ignored, so " Perguntar " asks as well.
    const QString value = setting.trimmed().toLower();
    if (value == u"perguntar"_s) {
        const QString last = lastAction.value_or(QString()).trimmed().toLower();
        // A last action that is missing or not recognised stays on preview; "perguntar" with
        // "none" starts the question at none.
        SaleReceiptAction action = SaleReceiptAction::preview;
        if (last == u"print"_s) {
            action = SaleReceiptAction::print;
        } else if (last == u"none"_s) {
            action = SaleReceiptAction::none;
        }
        return {.action = action, .ask = true};
    }
    if (value == u"imprimir"_s) {
        return {.action = SaleReceiptAction::print, .ask = false};
    }
    return {.action = SaleReceiptAction::none, .ask = false};
}

// ----- price divergences -----

std::optional<MaterialItem> resolveMaterialForSaleLine(const SalesState &state, const SaleLine &line) {
    if (line.materialId) {
        // Catalogue ids are text, so the line's number is compared as text. An id without a match
        // falls through to the name search below, where the first item with that name wins.
        const QString id = QString::number(*line.materialId);
        for (const MaterialItem &item : state.materials) {
            if (item.id.trimmed() == id) {
                return item;
            }
        }
    }
    const QString name = line.material.trimmed().toLower();
    for (const MaterialItem &item : state.materials) {
        if (item.name.trimmed().toLower() == name) {
            return item;
        }
    }
    return std::nullopt;
}

QList<SalePriceDivergence> collectSalePriceDivergences(const SalesState &state) {
    QList<SalePriceDivergence> divergences;
    for (const SaleLine &line : state.sales) {
        const std::optional<MaterialItem> material = resolveMaterialForSaleLine(state, line);
        // An unknown material and one without a price both become 0 here. The negated test below
        // skips them, and a NaN price too, since NaN > 0 is false.
        const double reference = material ? material->salePrice : 0;
        if (!(reference > 0)) {
            continue;
        }
        // The distance counts both ways: against a catalogue price of 12.00, 12.50 and 11.50 are
        // both listed.
        if (std::abs(line.unitPrice - reference) > kSaleDivergenceTolerance) {
            divergences.append({.material = line.material, .informado = line.unitPrice, .tabela = reference});
        }
    }
    return divergences;
}

QStringList saleDivergenceRows(const QList<SalePriceDivergence> &divergences) {
    QStringList rows;
    const qsizetype shown = std::min<qsizetype>(divergences.size(), kSaleDivergenceRowsShown);
    for (qsizetype i = 0; i < shown; ++i) {
        const SalePriceDivergence &d = divergences.at(i);
        rows.append(u"- "_s + d.material + u": informado "_s + sale_line_rules::money(d.informado) + u" | tabela "_s +
                    sale_line_rules::money(d.tabela));
    }
    // With 13 divergences there are ten rows and "- ... e mais 3 item(ns)"; with exactly ten there
    // is no closing row.
    if (divergences.size() > kSaleDivergenceRowsShown) {
        rows.append(u"- ... e mais "_s + QString::number(divergences.size() - kSaleDivergenceRowsShown) +
                    u" item(ns)"_s);
    }
    return rows;
}

bool requiresSaleFinalizeChecklist(bool enabled, const SalesState &state) {
    if (!enabled) {
        return false;
    }
    const qsizetype lines = state.sales.size();
    // A client name made of spaces counts as no client.
    const bool client = !state.selectedClient.value_or(QString()).trimmed().isEmpty();
    return lines > 5 || (lines >= 4 && client);
}

// ----- insufficient stock -----

QList<SaleStockWarning> saleStockWarnings(const QJsonObject &response) {
    QList<SaleStockWarning> warnings;
    const QJsonValue list = response.value(u"warnings"_s);
    if (!list.isArray()) {
        return warnings;
    }
    for (const QJsonValue &entry : list.toArray()) {
        // Entries that are not objects are skipped, so one malformed entry does not lose the
        // others.
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject warning = entry.toObject();
        SaleStockWarning read;
        const QJsonValue material = warning.value(u"material"_s);
        // A material sent as a number is shown as its digits; any other kind becomes empty and
        // gets the placeholder name below.
        read.material = material.isString() ? material.toString().trimmed()
                        : material.isDouble() ? QString::number(material.toDouble())
                                              : QString();
        if (read.material.isEmpty()) {
            read.material = u"Material não identificado"_s;
        }
        // An amount that cannot be read becomes 0 and the warning is kept, since the material name
        // still matters to the user.
        read.missing = rulesReadNumber(warning.value(u"missing"_s)).value_or(0);
        // The first key wins by being present, not by being readable: with "material_id" 7.5 and
        // "materialId" 7 the id is none.
        read.materialId = warning.contains(u"material_id"_s) ? rulesReadWholeNumber(warning.value(u"material_id"_s))
                                                              : rulesReadWholeNumber(warning.value(u"materialId"_s));
        warnings.append(read);
    }
    return warnings;
}

QString saleStockWarningDetails(const QList<SaleStockWarning> &warnings) {
    QStringList lines;
    for (const SaleStockWarning &warning : warnings) {
        lines.append(u"- "_s + warning.material + u": falta "_s + quantityText(warning.missing, 2));
    }
    // Joining leaves no trailing line break and gives empty text for an empty list, which the
    // stock question uses to leave out its details box.
    return lines.join(u'\n');
}

// ----- messages -----

QString saleStoredMessage(qint64 orderNumber, bool isPermuta, const std::optional<QString> &legacyCode) {
    QString message = u"Venda registrada com sucesso (pedido "_s + QString::number(orderNumber) + u")."_s;
    if (isPermuta) {
        message += u" Registrada como permuta no extrato do cliente."_s;
    }
    rulesAppendLegacy(message, orderNumber, legacyCode);
    return message;
}

QString saleStoredNegativeStockMessage(qint64 orderNumber, const std::optional<QString> &legacyCode) {
    QString message = u"Venda registrada com sucesso (pedido "_s + QString::number(orderNumber) +
                      u"). Estoque pode ter ficado negativo para os materiais sem saldo."_s;
    rulesAppendLegacy(message, orderNumber, legacyCode);
    return message;
}

QString saleStoredReceiptFailedMessage(qint64 orderNumber, const QString &failure) {
    // Takes the place of the whole success message, so it repeats that the sale was registered;
    // the failure text is added unchanged, without a closing period.
    return u"Venda registrada (pedido "_s + QString::number(orderNumber) + u"), mas o cupom falhou: "_s + failure;
}

}  // namespace qv
