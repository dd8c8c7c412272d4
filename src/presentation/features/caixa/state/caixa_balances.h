#pragma once

#include "domain/entities/cash_movement.h"
#include "domain/entities/cash_session.h"
#include "domain/entities/cash_summary.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The figures the cash desk works out from what it loaded: the session, the
// period's summary and the period's movements. A reversed movement and the
// entry that reverses it count in none of them.

// What the figures are computed from.
struct CaixaBalanceInputs {
    CashSessionStatus status;
    std::optional<CashSummary> summary;  // none until one was read
    QList<CashMovement> movements;
};

// Trimmed, lower-cased, with the accents of Portuguese letters removed.
QString caixaNormalizedText(const QString &text);
bool caixaIsEntryType(const QString &type);
bool caixaIsExitType(const QString &type);
bool caixaMovementCountsInSummary(const CashMovement &movement);

// "dinheiro", "pix", "cartao", "transferencia", "permuta", "credito_cliente",
// "abatimento", "manual" or "outros", from a movement type or a method label.
QString caixaMovementMethodKey(const QString &text);
QString caixaMovementMethodLabel(const QString &text);

struct CaixaTotals {
    double entries = 0;
    double exits = 0;
};

// The cash (type naming "dinheiro") entries or exits of the movements; since
// the session's opening when `openedAt` is given and readable.
double caixaSumMoneyMovements(const QList<CashMovement> &movements, bool entries);
double caixaSumMoneyMovementsSinceOpening(const QList<CashMovement> &movements, const QString &openedAt, bool entries);

// "Entradas dinheiro" and "Saídas dinheiro": the summary's session figures,
// else its period figures, else the sums of the movements.
CaixaTotals caixaMoneyTotals(const CaixaBalanceInputs &inputs);
// Every counted entry and exit of the period, whatever the method.
CaixaTotals caixaPeriodTotals(const QList<CashMovement> &movements);
// The cash in the drawer now (also the closing balance proposed).
double caixaAvailableCashBalance(const CaixaBalanceInputs &inputs);

// Money as the cash desk shows it ("R$ 1.234,56").
QString formatCaixaMoney(double value);
// The available balance, with " (no período)" when no session is open.
QString caixaSaldoDisponivelLabel(double amount, bool sessionOpen);
// The opening balance, "—" when no session is open and it is 0.
QString caixaSaldoInicialLabel(double amount, bool sessionOpen);

struct CaixaMethodSummary {
    QString label;
    double entries = 0;
    double exits = 0;
    bool operator==(const CaixaMethodSummary &other) const = default;
};

// Entries and exits by method, sorted by label.
QList<CaixaMethodSummary> caixaPaymentMethodSummaries(const QList<CashMovement> &movements);

struct CaixaMethodCard {
    QString methodKey;
    CaixaMethodSummary summary;
};

// The four cards, always in this order: "cartao", "dinheiro", "pix",
// "transferencia"; a method without movements shows zeros.
QList<CaixaMethodCard> caixaPaymentMethodCards(const QList<CashMovement> &movements);

}  // namespace qv
