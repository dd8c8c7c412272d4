#pragma once

#include "domain/entities/cash_receivable.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct CaixaRecebimentosTexts {
    static inline const QString kSummaryTitle = QStringLiteral("A receber");
    static inline const QString kSummaryTotal = QStringLiteral("Total pendente");
    static inline const QString kSummaryTotalPartial = QStringLiteral("Total pendente (parcial)");
    static inline const QString kSearchLabel = QStringLiteral("Cliente ou nº pedido");
    static inline const QString kFilter = QStringLiteral("Filtrar");
    static inline const QString kEmpty = QStringLiteral("Nenhum recebimento encontrado.");
    static inline const QString kDetails = QStringLiteral("Detalhes");
    static inline const QString kReceive = QStringLiteral("Receber");
    static inline const QString kLoadFailed = QStringLiteral("Nao foi possivel carregar os recebimentos.");
    static inline const QString kNotReceivable = QStringLiteral("Este recebimento nao esta disponivel para confirmacao.");
    static inline const QString kInvalid = QStringLiteral("Recebimento invalido.");
    static inline const QString kNotFoundPrefix = QStringLiteral("Recebimento nao encontrado: ");
    static inline const QString kInactive = QStringLiteral("Caixa esta desativado nas configuracoes");
    static inline const QString kProcessed = QStringLiteral("Esta operação já foi processada.");
    static inline const QString kInvalidUser = QStringLiteral("Usuario invalido para confirmar recebimento");
    static inline const QString kConfirmed = QStringLiteral("Recebimento confirmado com sucesso");
    static inline const QString kConfirmFailed = QStringLiteral("Nao foi possivel confirmar o recebimento.");
    static inline const QString kInvalidForDetails = QStringLiteral("Recebimento invalido para detalhes.");
    static inline const QString kRetry = QStringLiteral("Tentar novamente");
    static inline const QString kClose = QStringLiteral("Fechar");
    // The receivable stands on the service; its proofs or its credit link did not go through.
    static QString proofsNotSent(const QString &saleNumber);
    static QString creditNotLinked(const QString &saleNumber);
    static QString foreignPix(qint64 tenant);
};

// A status filter chip: the key sent as `status`, and its label.
struct CaixaRecebimentosFilter {
    const char *key;
    QString label;
};

inline const QString kCaixaRecebimentosDefaultFilter = QStringLiteral("pendentes_parciais");
inline const QString kCaixaRecebimentosAllFilter = QStringLiteral("todas");
// The service sends at most this many receivables for one request.
constexpr int kCaixaRecebimentosRequestLimit = 500;

// The six chips, in the order they show.
const QList<CaixaRecebimentosFilter> &caixaRecebimentosFilters();

// The search box's text as the list's filters: empty gives neither; decimal
// digits only give the sale number; anything else gives the client.
struct CaixaRecebimentosSearch {
    QString cliente;
    QString numeroVenda;
    bool operator==(const CaixaRecebimentosSearch &other) const = default;
};
CaixaRecebimentosSearch resolveCaixaRecebimentosSearch(const QString &text);

// What is still to be received, counted over the "todas" answer: the rows
// that may be received and the sum of their pending values. An answer as long
// as the request's limit may have been cut: its figures are then partial.
struct CaixaRecebimentosSummary {
    int count = 0;
    double total = 0;
    bool partial = false;
    bool operator==(const CaixaRecebimentosSummary &other) const = default;
};
CaixaRecebimentosSummary caixaRecebimentosSummary(const QList<CashReceivable> &todas);
// "1 pedido", "3 pedidos", "500+ pedidos" when partial.
QString caixaRecebimentosCountLabel(const CaixaRecebimentosSummary &summary);

// The receivable id of a row: its integer part, 0 when missing.
qint64 caixaReceivableId(const CashReceivable &row);

// Pendente or parcial and due before today (a calendar day of local time).
bool caixaReceivableOverdue(const CashReceivable &row, QDate today);

struct CaixaReceivableStatusLook {
    QString label;
    std::optional<unsigned> argb;  // none: the theme's secondary text colour
};
CaixaReceivableStatusLook caixaReceivableStatusLook(const QString &status);

// "dd/MM/yyyy"; "-" for a blank text, an unreadable one as received.
QString caixaRecebimentosFormatDate(const QString &text);
// "dd/MM/yyyy", "-" when unreadable.
QString caixaRecebimentosFormatRecebidoEm(const QString &text);
// "dd/MM/yyyy HH:mm", "-" when unreadable.
QString caixaRecebimentosFormatSaleDateTime(const QString &text);
// The payment dates of a paid or partly paid row: "Recebido em: …" and
// "Adicionado em: …", each only when known; empty for another status (which
// is lower-cased, not trimmed).
QStringList caixaReceivablePaymentDates(const CashReceivable &row);

// The date range after a picked day: a start after the end pulls the end up
// to it, an end before the start pulls the start down to it.
struct CaixaRecebimentosRange {
    std::optional<QDate> start;
    std::optional<QDate> end;
    bool operator==(const CaixaRecebimentosRange &other) const = default;
};
CaixaRecebimentosRange caixaRecebimentosPick(CaixaRecebimentosRange range, bool isStart, QDate picked);

// The state of the tab, with its start values.
struct CaixaRecebimentosTabState {
    bool busy = false;
    bool loadInFlight = false;
    bool reloadPending = false;
    QString status = kCaixaRecebimentosDefaultFilter;
    CaixaRecebimentosRange range;
    QString search;
    QList<CashReceivable> items;
    CaixaRecebimentosSummary summary;
    bool initialOpenHandled = false;
};

}  // namespace qv
