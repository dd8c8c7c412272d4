/*
 * Holds the state of one payment confirmation, for a purchase or a sale, from the looked-up
 * payment to the records that go out. Amounts stay as typed text and are read again on each call,
 * so the final value, the pending balance and the limits follow the texts. The amount setters
 * store a text first and then adjust the payment parts. prepareConfirmation can rewrite the texts
 * that validate checks, so it has to come before validate, which adds up the records
 * buildPaymentParts makes.
 */
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"

#include "core/utils/api_date_time.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Lies just under a centavo, so 0.01 counts as an amount while the residue of adding doubles does
// not.
constexpr double kConfirmZero = 0.009;  // telling an amount from zero, and limits
constexpr int kConfirmMinSlots = 4;

// A typed amount in centavos: blank is 0, and so is a text that does not read
// as money (that one also stands as a field error). A sign is read, so that a
// negative amount gets its own message.
constexpr MoneyField kSignedAmount{.negativeAllowed = true};

double readConfirmAmount(const QString &text) {
    const TypedNumber amount = readMoneyAmount(text, kSignedAmount);
    return static_cast<double>(amount.units.value_or(0)) / 100.0;
}

// Tells a mistyped text from a blank one, which readConfirmAmount cannot do because it gives 0 for
// both.
bool unreadableAmount(const QString &text) {
    const TypedNumber amount = readMoneyAmount(text, kSignedAmount);
    return !amount.ok() && !amount.blank();
}

// A payment part in whole centavos; 0 for a blank text and for one that does
// not read as an amount of money (that one stands as a field error).
qint64 partCents(const QString &text) { return readMoneyAmount(text, kSignedAmount).units.value_or(0); }

double fromCents(qint64 cents) { return static_cast<double>(cents) / 100.0; }

qint64 centsOf(double reais) { return moneyCents(reais).value_or(0); }

// A missing key and a null both give 0; the present flag lets the caller tell that from a 0 in the
// account.
double accountNumber(const QJsonObject &map, const char *key, bool *present = nullptr) {
    const QJsonValue value = map.value(QLatin1String(key));
    const bool has = !value.isUndefined() && !value.isNull();
    if (present) {
        *present = has;
    }
    return has ? parseServiceDecimal(value) : 0;
}

}  // namespace

QString CaixaFinancialConfirmationState::partValueLabel(int index) {
    return u"Valor "_s + QString::number(index + 1);
}

QString CaixaFinancialConfirmationState::methodLabel(const QString &code) {
    static const QHash<QString, QString> labels{
        {u"dinheiro"_s, u"Dinheiro"_s},
        {u"pix"_s, u"PIX"_s},
        {u"cartao"_s, u"Cartão"_s},
        {u"transferencia"_s, u"Transferência"_s},
        {u"conta_corrente"_s, u"Conta Corrente"_s},
        {u"credito_cliente"_s, u"Crédito Cliente"_s},
        {u"permuta"_s, u"Permuta"_s},
        {u"cheque"_s, u"Cheque"_s},
    };
    return labels.value(code, code);
}

QString CaixaFinancialConfirmationState::formatInput(double value) {
    // Zero and negative amounts leave the field blank; the negated test catches NaN as well.
    if (!(value > 0)) {
        return QString();
    }
    return moneyEditText(centsOf(value));
}

QString CaixaFinancialConfirmationState::formatMoney(double value) {
    return brlCurrencyText(value);
}

// A sale starts from its original total and a purchase from its final value, each falling back on
// the other when it is not positive: a purchase with a final value of 0 and an original of 120
// starts at 120.
double CaixaFinancialConfirmationState::startValue(const CaixaPaymentLookup &payment, bool isCompra) {
    // The normaliser has already taken "valorFinal" (else "value") and
    // "valorOriginalTotal" (else "valorOriginal", else "value").
    const double originalTotal = payment.valorOriginal;
    double start = 0;
    if (isCompra) {
        start = payment.valorFinal;
    } else {
        start = originalTotal > 0 ? originalTotal : payment.valorFinal;
    }
    return start > 0 ? start : originalTotal;
}

CaixaFinancialConfirmationState::CaixaFinancialConfirmationState(const CaixaPaymentLookup &payment, bool sessionOpen,
                                                                 QDateTime now)
    : m_isCompra(payment.isPurchase()),
      m_sessionOpen(sessionOpen),
      m_valorRecebido(payment.valorRecebido),
      m_status(payment.status),
      m_number(payment.number.trimmed()),
      m_name(payment.name.trimmed()),
      m_dataPagamento(std::move(now)) {
    // Set before the parts are read, because a part's method is copied only if it is in this list.
    // With no open session "dinheiro" and "cartao" are not, so a part naming them leaves its
    // slot's method untouched.
    m_availableMethods = sessionOpen ? QStringList{u"pix"_s, u"dinheiro"_s, u"cartao"_s, u"transferencia"_s,
                                                   u"permuta"_s, u"credito_cliente"_s, u"cheque"_s, u"conta_corrente"_s}
                                     : QStringList{u"pix"_s, u"transferencia"_s, u"cheque"_s};
    ensurePartSlots(kConfirmMinSlots);
    m_valorOriginal = startValue(payment, m_isCompra);
    m_clientAccount = payment.clientAccount;
    m_orderPaymentInfo = payment.orderPaymentInfo;

    if (m_clientAccount) {
        const QJsonObject &account = *m_clientAccount;
        bool hasDebt = false;
        const double debt = accountNumber(account, "dividaPendente", &hasDebt);
        const double saldo = accountNumber(account, "saldo");
        // The account's own figure wins even when it is 0; otherwise the sign of the balance
        // decides. A saldo of -35 gives a debt of 35 and, below, a credit of 0.
        m_dividaPendente = hasDebt ? debt : (saldo < 0 ? -saldo : 0);
        bool hasCredit = false;
        const double credit = accountNumber(account, "creditoDisponivel", &hasCredit);
        m_creditoDisponivel = hasCredit ? credit : (saldo > 0 ? saldo : 0);
    }

    m_descontoText = formatInput(payment.valorDesconto);
    m_motivoDesconto = payment.motivoDesconto;

    // The parts the lookup already names: a purchase takes methods and
    // values, a sale only the methods.
    int taken = 0;
    for (const CaixaPaymentPart &part : payment.paymentParts) {
        // Parts without a method or a positive value use up no slot, so the ones kept fill the
        // slots without gaps.
        if (part.method.isEmpty() || !(part.value > 0)) {
            continue;
        }
        if (taken < kConfirmMinSlots) {
            const QString method = part.method.trimmed().toLower();
            if (m_availableMethods.contains(method)) {
                m_slots[taken].method = method;
            }
            if (m_isCompra) {
                m_slots[taken].value = formatInput(part.value);
            }
        }
        ++taken;
    }
    // A sale that already received something does not take over the number of parts in the lookup,
    // although its slots keep the methods copied above. With two parts and nothing received, two
    // are opened.
    const bool earlierReceipt = !m_isCompra && (m_valorRecebido > kConfirmZero || m_status.toLower() == u"parcial"_s);
    if (taken >= 2 && !earlierReceipt) {
        m_paymentPartsCount = std::min(taken, kConfirmMinSlots);
    }
    if (m_isCompra && m_slots[0].value.isEmpty() && m_valorOriginal > 0) {
        m_slots[0].value = formatInput(m_valorOriginal);
    }
    m_modoRestrito = payment.modoRestrito;
    if (!m_isCompra) {
        m_paymentEvents = payment.paymentEvents;
    }
}

qint64 CaixaFinancialConfirmationState::paymentEventCents(const QJsonObject &event) {
    QJsonValue value = event.value(u"value"_s);
    // A null moves on to "valor" just as a missing key does, but a "value" of 0 is kept.
    if (value.isUndefined() || value.isNull()) {
        value = event.value(u"valor"_s);
    }
    return centsOf(parseServiceDecimal(value));
}

qint64 CaixaFinancialConfirmationState::paymentEventsTotalCents() const {
    qint64 sum = 0;
    for (const QJsonObject &event : m_paymentEvents) {
        sum += paymentEventCents(event);
    }
    return sum;
}

QString CaixaFinancialConfirmationState::formatEventDateTime(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return u"—"_s;
    }
    const std::optional<QDateTime> at = parseApiDateTime(trimmed);
    return at ? at->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : trimmed;
}

// Only grows the list, so a slot that goes out of view keeps its content until it is cleared.
void CaixaFinancialConfirmationState::ensurePartSlots(int count) {
    while (m_slots.size() < count) {
        m_slots.append(Slot{});
    }
}

int CaixaFinancialConfirmationState::maxPaymentParts() const {
    // The lookup never carries a sale's own limit, so every payment has 4.
    return kConfirmMinSlots;
}

double CaixaFinancialConfirmationState::descontoComercial() const { return readConfirmAmount(m_descontoText); }

// Counts for a purchase with the box ticked; the credit below is its counterpart for a sale, so at
// most one of the two is taken off the final value.
double CaixaFinancialConfirmationState::abatimentoDivida() const {
    return m_isCompra && m_abaterDivida ? readConfirmAmount(m_abatimentoText) : 0;
}

double CaixaFinancialConfirmationState::valorCreditoUtilizado() const {
    return !m_isCompra && m_utilizarCredito ? readConfirmAmount(m_creditoText) : 0;
}

// A sale of 200 with a credit of 30 and a discount of 20 ends at 150. Deductions above the
// original value stop at 0.
double CaixaFinancialConfirmationState::valorFinal() const {
    const double value = m_valorOriginal - abatimentoDivida() - valorCreditoUtilizado() - descontoComercial();
    return std::max(0.0, value);
}

double CaixaFinancialConfirmationState::valorRecebidoAnterior() const { return m_isCompra ? 0 : m_valorRecebido; }

// A sale with a final value of 150 and 50 received earlier still has 100 pending. For a purchase
// nothing counts as received, so the whole final value is pending.
double CaixaFinancialConfirmationState::saldoPendenteAtual() const {
    return std::max(0.0, valorFinal() - valorRecebidoAnterior());
}

double CaixaFinancialConfirmationState::limiteRecebimentoNestaConfirmacao() const {
    return m_isCompra ? valorFinal() : saldoPendenteAtual();
}

double CaixaFinancialConfirmationState::partValue(int index) const {
    if (index < 0 || index >= m_slots.size()) {
        return 0;
    }
    return fromCents(partCents(m_slots.at(index).value));
}

// Hidden slots are left out, and the sum runs in whole centavos so that it gathers no rounding
// error.
double CaixaFinancialConfirmationState::partsTotal() const {
    qint64 sum = 0;
    const int visible = std::min<int>(m_paymentPartsCount, static_cast<int>(m_slots.size()));
    for (int i = 0; i < visible; ++i) {
        sum += partCents(m_slots.at(i).value);
    }
    return fromCents(sum);
}

double CaixaFinancialConfirmationState::valorPendente() const {
    return std::max(0.0, saldoPendenteAtual() - partsTotal());
}

// Starts from the original value, not from valorFinal, which already has the abatement taken off.
// With an original of 100, a discount of 10 and a debt of 300 the limit is 90; with a debt of 40
// it is 40.
double CaixaFinancialConfirmationState::allowedAbatimento() const {
    const double upper = std::max(0.0, m_valorOriginal - descontoComercial());
    return std::max(0.0, std::min(m_dividaPendente, upper));
}

double CaixaFinancialConfirmationState::allowedCredito() const {
    const double upper = std::max(0.0, m_valorOriginal - descontoComercial());
    return std::max(0.0, std::min(m_creditoDisponivel, upper));
}

void CaixaFinancialConfirmationState::setDescontoText(const QString &text) {
    m_descontoText = text;
    onFinalValueDriversChanged();
}

void CaixaFinancialConfirmationState::setAbatimentoText(const QString &text) {
    m_abatimentoText = text;
    onFinalValueDriversChanged();
}

void CaixaFinancialConfirmationState::setCreditoText(const QString &text) {
    m_creditoText = text;
    onFinalValueDriversChanged();
}

void CaixaFinancialConfirmationState::setAbaterDivida(bool ticked) {
    m_abaterDivida = ticked;
    // A text already typed survives ticking; a blank one gets the suggested amount. Unticking
    // clears it, so the next tick brings a new suggestion.
    if (ticked && m_abatimentoText.trimmed().isEmpty()) {
        m_abatimentoText = formatInput(suggestedAbatimento());
    } else if (!ticked) {
        m_abatimentoText.clear();
    }
    if (m_isCompra) {
        syncPaymentPartsAfterFinalValueChange();
    }
}

void CaixaFinancialConfirmationState::setUtilizarCredito(bool ticked) {
    m_utilizarCredito = ticked;
    if (ticked && m_creditoText.trimmed().isEmpty()) {
        m_creditoText = formatInput(suggestedCredito());
    } else if (!ticked) {
        m_creditoText.clear();
    }
}

void CaixaFinancialConfirmationState::setPartValueText(int index, const QString &text) {
    if (index < 0 || index >= m_slots.size()) {
        return;
    }
    m_slots[index].value = text;
    redistributePaymentPartsFromIndex(index);
}

void CaixaFinancialConfirmationState::setPartMethod(int index, const QString &code) {
    if (index >= 0 && index < m_slots.size()) {
        m_slots[index].method = code;
    }
}

void CaixaFinancialConfirmationState::setPartSender(int index, const QString &text) {
    if (index >= 0 && index < m_slots.size()) {
        m_slots[index].sender = text;
    }
}

void CaixaFinancialConfirmationState::setPartNote(int index, const QString &text) {
    if (index >= 0 && index < m_slots.size()) {
        m_slots[index].note = text;
    }
}

void CaixaFinancialConfirmationState::addPaymentPart() {
    if (!canAddPaymentPart()) {
        return;
    }
    ++m_paymentPartsCount;
    ensurePartSlots(m_paymentPartsCount);
    if (m_paymentPartsCount > 1) {
        const int added = m_paymentPartsCount - 1;
        double before = 0;
        for (int i = 0; i < added; ++i) {
            before += partValue(i);
        }
        // The new part is offered what the earlier ones leave open: with a limit of 100 and 70 in
        // the first, the second gets 30. A slot that already has text is not filled.
        const double rest = limiteRecebimentoNestaConfirmacao() - before;
        if (rest > kConfirmZero && m_slots.at(added).value.trimmed().isEmpty()) {
            m_slots[added].value = formatInput(rest);
        }
    }
    enforcePaymentPartsWithinLimit();
}

// Has to run before the parts go out, because buildPaymentParts goes over all slots and not just
// those in view. The method is kept and is there again if the slot comes back into view.
void CaixaFinancialConfirmationState::clearHiddenPaymentPartValues() {
    for (int i = m_paymentPartsCount; i < m_slots.size(); ++i) {
        m_slots[i].value.clear();
        m_slots[i].sender.clear();
        m_slots[i].note.clear();
    }
}

// Goes through the parts in order and cuts each to the room left by those before it: a limit of
// 100 with parts of 70 and 50 becomes 70 and 30. With a focus index, the slots after it are
// emptied as well. Purchases are left alone, so an excess there remains for validate to report.
void CaixaFinancialConfirmationState::enforcePaymentPartsWithinLimit(std::optional<int> focusIndex) {
    if (m_isCompra) {
        return;
    }
    const double limit = limiteRecebimentoNestaConfirmacao();
    double running = 0;
    const int visible = std::min<int>(m_paymentPartsCount, static_cast<int>(m_slots.size()));
    for (int i = 0; i < visible; ++i) {
        const double room = std::max(0.0, limit - running);
        if (partValue(i) - room > kConfirmZero) {
            m_slots[i].value = room > kConfirmZero ? formatInput(room) : QString();
        }
        running += partValue(i);
    }
    if (focusIndex) {
        for (int i = *focusIndex + 1; i < m_slots.size(); ++i) {
            m_slots[i].value.clear();
        }
    }
    clearHiddenPaymentPartValues();
}

// The parts before the edited one stand, the later ones are emptied and the next one in view takes
// the rest. With a limit of 100 and three parts, typing 40 in the first leaves 40, 60 and a blank.
void CaixaFinancialConfirmationState::redistributePaymentPartsFromIndex(int index) {
    if (index < 0 || index >= m_slots.size()) {
        return;
    }
    // Runs before the sum, since it may cut the edited part itself down to the limit.
    if (!m_isCompra) {
        enforcePaymentPartsWithinLimit(index);
    }
    double sum = 0;
    for (int i = 0; i <= index; ++i) {
        sum += partValue(i);
    }
    for (int i = index + 1; i < m_slots.size(); ++i) {
        m_slots[i].value.clear();
    }
    const double rest = limiteRecebimentoNestaConfirmacao() - sum;
    if (rest > kConfirmZero && index + 1 < m_paymentPartsCount) {
        m_slots[index + 1].value = formatInput(rest);
    }
}

// A final value of zero empties every slot, several parts keep their split as typed, and a single
// part takes the whole final value. For a purchase of 100 in one part, a discount of 15 moves that
// part to 85.
void CaixaFinancialConfirmationState::syncPaymentPartsAfterFinalValueChange() {
    const double finalValue = valorFinal();
    if (finalValue <= kConfirmZero) {
        for (Slot &slot : m_slots) {
            slot.value.clear();
        }
        return;
    }
    if (m_paymentPartsCount > 1) {
        return;
    }
    for (int i = 0; i < m_slots.size(); ++i) {
        m_slots[i].value = i == 0 ? formatInput(finalValue) : QString();
    }
}

// A purchase has to be paid exactly, so its single part follows the new total; a sale may be paid
// in part, so its parts are only cut where they exceed the limit.
void CaixaFinancialConfirmationState::onFinalValueDriversChanged() {
    if (m_isCompra) {
        syncPaymentPartsAfterFinalValueChange();
    } else {
        clearHiddenPaymentPartValues();
        enforcePaymentPartsWithinLimit();
    }
}

// Not a pure read, as the hidden slots are emptied first. An unreadable, zero or negative part is
// left out here without a message, so partsFieldError is what reports it.
QList<QJsonObject> CaixaFinancialConfirmationState::buildPaymentParts() {
    clearHiddenPaymentPartValues();
    QList<QJsonObject> records;
    for (int i = 0; i < m_slots.size(); ++i) {
        const qint64 cents = partCents(m_slots.at(i).value);
        if (cents <= 0) {
            continue;
        }
        const Slot &slot = m_slots.at(i);
        QJsonObject record{{u"method"_s, slot.method}, {u"value"_s, fromCents(cents)}};
        if (!m_isCompra) {
            const QString sender = slot.sender.trimmed();
            const QString note = slot.note.trimmed();
            if (!sender.isEmpty()) {
                record.insert(u"accountName"_s, sender);
            }
            if (!note.isEmpty()) {
                record.insert(u"note"_s, note);
            }
        }
        records.append(record);
    }
    return records;
}

// Checks just the amounts in use, so a text behind an unticked box raises no message. The first
// mistake found is the one returned.
std::optional<QString> CaixaFinancialConfirmationState::fieldError() const {
    auto invalid = [](const QString &label) { return u"Valor inválido em "_s + label + u"."_s; };
    if (unreadableAmount(m_descontoText)) {
        return invalid(kDescontoLabel);
    }
    if (m_isCompra && m_abaterDivida && unreadableAmount(m_abatimentoText)) {
        return invalid(kAbatimentoLabel);
    }
    if (!m_isCompra && m_utilizarCredito && unreadableAmount(m_creditoText)) {
        return invalid(kCreditoLabel);
    }
    return partsFieldError();
}

std::optional<QString> CaixaFinancialConfirmationState::partsFieldError() const {
    const int visible = std::min<int>(m_paymentPartsCount, static_cast<int>(m_slots.size()));
    for (int i = 0; i < visible; ++i) {
        const QString &text = m_slots.at(i).value;
        if (text.trimmed().isEmpty()) {
            continue;
        }
        // A part is a sum of money handed over: one below a centavo, or below
        // 0, is as much a mistake as one that does not read.
        const TypedNumber cents = readMoneyAmount(text, kSignedAmount);
        if (!cents.ok() || *cents.units <= 0) {
            return u"Valor inválido em "_s + partValueLabel(i) + u"."_s;
        }
    }
    return std::nullopt;
}

// Unreadable texts are caught first because they count as 0 and could pass the later checks
// unnoticed. The order decides which message appears, as the first failure is returned; an empty
// result means that all checks passed.
std::optional<QString> CaixaFinancialConfirmationState::validate() {
    if (std::optional<QString> error = fieldError()) {
        return error;
    }
    const double desconto = descontoComercial();
    if (desconto < 0) {
        return u"Desconto comercial não pode ser negativo."_s;
    }
    if (desconto > kConfirmZero && m_motivoDesconto.trimmed().isEmpty()) {
        return u"Informe o motivo do desconto comercial."_s;
    }
    if (m_isCompra && m_abaterDivida) {
        const double abatimento = abatimentoDivida();
        if (abatimento < 0) {
            return u"Valor a abater não pode ser negativo."_s;
        }
        if (m_dividaPendente <= 0) {
            return u"Cliente não possui dívida pendente para abatimento."_s;
        }
        // The tolerance lets rounding through but not a centavo: against a limit of 90, an
        // abatement of 90.01 is refused.
        if (abatimento - allowedAbatimento() > kConfirmZero) {
            return u"Abatimento não pode ultrapassar o saldo devedor nem o valor da compra."_s;
        }
    }
    if (!m_isCompra && m_utilizarCredito) {
        const double credito = valorCreditoUtilizado();
        if (credito < 0) {
            return u"Valor de crédito não pode ser negativo."_s;
        }
        if (m_creditoDisponivel <= 0) {
            return u"Cliente não possui crédito disponível."_s;
        }
        if (credito - allowedCredito() > kConfirmZero) {
            return u"Crédito utilizado não pode ultrapassar o saldo credor nem o valor da venda."_s;
        }
    }
    const QList<QJsonObject> records = buildPaymentParts();
    if (m_isCompra && records.isEmpty() && valorFinal() > kConfirmZero) {
        return u"Informe ao menos uma forma de pagamento."_s;
    }
    // Credit in use can stand in for a part: a sale of 100 with 30 of credit, nothing received
    // before and no amount typed passes and leaves 70 pending.
    if (!m_isCompra && records.isEmpty() && !(m_utilizarCredito && valorCreditoUtilizado() > kConfirmZero)) {
        return u"Informe o valor a receber."_s;
    }
    // The sums are those of the parts that go out, to the centavo.
    qint64 sentCents = 0;
    for (const QJsonObject &record : records) {
        sentCents += centsOf(record.value(u"value"_s).toDouble());
    }
    // Compared in whole centavos, so parts of 60.00 and 39.99 do not pay a purchase of 100.00.
    if (m_isCompra && !records.isEmpty() && sentCents != centsOf(valorFinal())) {
        return u"A soma das formas deve ser igual ao valor final."_s;
    }
    // Less than the pending balance is accepted, which is what makes a partial receipt possible.
    if (!m_isCompra && sentCents > centsOf(saldoPendenteAtual())) {
        return u"Valor recebido não pode exceder o saldo pendente ("_s + formatMoney(saldoPendenteAtual()) + u")."_s;
    }
    return std::nullopt;
}

void CaixaFinancialConfirmationState::prepareConfirmation() {
    // A ticked abatement left blank is filled with the most that is allowed, while an unreadable
    // text stays for fieldError to report. This precedes the sync below, which needs the reduced
    // final value: an original of 100, a discount of 10 and a debt of 300 give an abatement of 90,
    // a final value of 0 and no parts.
    if (m_isCompra && m_abaterDivida && abatimentoDivida() <= kConfirmZero && !unreadableAmount(m_abatimentoText)) {
        const double allowed = allowedAbatimento();
        if (allowed > kConfirmZero) {
            m_abatimentoText = formatInput(allowed);
        }
    }
    if (m_isCompra) {
        // A mistyped part stays as typed, so its field's message tells the
        // cashier; it is never quietly replaced by the total.
        if (!partsFieldError()) {
            syncPaymentPartsAfterFinalValueChange();
        }
    } else {
        clearHiddenPaymentPartValues();
        enforcePaymentPartsWithinLimit();
    }
}

void CaixaFinancialConfirmationState::applyReviewedPayment(const CaixaPaymentLookup &reviewed, double valorOriginal) {
    // Set before the parts are adjusted, because the final value is derived from it.
    m_valorOriginal = valorOriginal;
    m_clientAccount = reviewed.clientAccount;
    syncPaymentPartsAfterFinalValueChange();
}

}  // namespace qv
