/*
 * Turns the receivables tab's rows and typed text into what it shows and filters by: search
 * fields, a pending summary, overdue flags, status colours, dates and a date range. Date texts go
 * through one helper that parses them and moves them to local time, and the formatters differ in
 * their pattern and in what they give when that fails. The payment-date lines depend on the
 * formatters' "-" as the mark of an unknown date, so that mark must change in both places
 * together.
 */
#include "presentation/features/caixa/state/caixa_recebimentos_tab_state.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Blank and unreadable texts both give none. The move to local time can change the day: 01:00 UTC
// on 2 May is still 1 May at UTC-3, which matters to the overdue test as well as to the display.
std::optional<QDateTime> recebimentosLocalTime(const QString &text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> at = parseApiDateTime(text);
    if (!at) {
        return std::nullopt;
    }
    return at->toLocalTime();
}

}  // namespace

QString CaixaRecebimentosTexts::proofsNotSent(const QString &saleNumber) {
    return u"Recebimento confirmado, mas o comprovante da venda "_s + saleNumber + u" não foi enviado."_s;
}

QString CaixaRecebimentosTexts::creditNotLinked(const QString &saleNumber) {
    return u"Recebimento confirmado, mas o crédito da venda "_s + saleNumber + u" não foi vinculado."_s;
}

QString CaixaRecebimentosTexts::foreignPix(qint64 tenant) {
    return u"Este QR PIX é de outra empresa (QV"_s + QString::number(tenant) +
           u"). Não é possível abrir o pedido neste caixa."_s;
}

const QList<CaixaRecebimentosFilter> &caixaRecebimentosFilters() {
    // Built on the first call and then shared, so the returned reference stays valid for later
    // use.
    static const QList<CaixaRecebimentosFilter> filters{
        {"pendentes_parciais", u"Pendentes e parciais"_s},
        {"pendentes", u"Pendentes"_s},
        {"parciais", u"Parciais"_s},
        {"pagas", u"Pagas"_s},
        {"vencidas", u"Vencidas"_s},
        {"todas", u"Todas"_s},
    };
    return filters;
}

CaixaRecebimentosSearch resolveCaixaRecebimentosSearch(const QString &text) {
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        return {};
    }
    // all_of is true for an empty range, so the blank case has to return before this line. The
    // explicit 0 to 9 range leaves digits of other scripts to the client search: "1234" becomes a
    // sale number, "12a" a client.
    const bool digits = std::all_of(query.begin(), query.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits ? CaixaRecebimentosSearch{{}, query} : CaixaRecebimentosSearch{query, {}};
}

CaixaRecebimentosSummary caixaRecebimentosSummary(const QList<CashReceivable> &todas) {
    CaixaRecebimentosSummary summary;
    for (const CashReceivable &row : todas) {
        if (row.canReceive) {
            ++summary.count;
            summary.total += row.valorPendente;
        }
    }
    // Compares the length of the whole answer, not the rows counted: 500 rows of which 320 may be
    // received give "320+ pedidos".
    summary.partial = todas.size() >= kCaixaRecebimentosRequestLimit;
    return summary;
}

QString caixaRecebimentosCountLabel(const CaixaRecebimentosSummary &summary) {
    if (summary.partial) {
        return QString::number(summary.count) + u"+ pedidos"_s;
    }
    return summary.count == 1 ? u"1 pedido"_s : QString::number(summary.count) + u" pedidos"_s;
}

qint64 caixaReceivableId(const CashReceivable &row) { return truncatedInteger(row.paymentId).value_or(0); }

bool caixaReceivableOverdue(const CashReceivable &row, QDate today) {
    const QString status = row.status.trimmed().toLower();
    if (status != u"pendente"_s && status != u"parcial"_s) {
        return false;
    }
    const std::optional<QDateTime> due = recebimentosLocalTime(row.dueDate);
    // Strictly earlier, so a row due today is not overdue yet. A due date that is missing or
    // unreadable never makes a row overdue.
    return due && due->date() < today;
}

CaixaReceivableStatusLook caixaReceivableStatusLook(const QString &status) {
    const QString key = status.trimmed().toLower();
    if (key == u"pago"_s) {
        return {u"Pago"_s, 0xFF388E3Cu};
    }
    if (key == u"parcial"_s) {
        return {u"Parcial"_s, 0xFFEF6C00u};
    }
    if (key == u"pendente"_s) {
        return {u"Pendente"_s, 0xFFD32F2Fu};
    }
    // An unknown status keeps its own spelling and gets no colour. Only a truly empty text becomes
    // "-"; one made of spaces is returned as it is.
    return {status.isEmpty() ? u"-"_s : status, std::nullopt};
}

QString caixaRecebimentosFormatDate(const QString &text) {
    if (text.trimmed().isEmpty()) {
        return u"-"_s;
    }
    const std::optional<QDateTime> at = recebimentosLocalTime(text);
    return at ? at->toString(u"dd/MM/yyyy"_s) : text;
}

QString caixaRecebimentosFormatRecebidoEm(const QString &text) {
    const std::optional<QDateTime> at = recebimentosLocalTime(text);
    return at ? at->toString(u"dd/MM/yyyy"_s) : u"-"_s;
}

QString caixaRecebimentosFormatSaleDateTime(const QString &text) {
    const std::optional<QDateTime> at = recebimentosLocalTime(text);
    return at ? at->toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

QStringList caixaReceivablePaymentDates(const CashReceivable &row) {
    const QString status = row.status.toLower();
    if (status != u"pago"_s && status != u"parcial"_s) {
        return {};
    }
    const QString received = caixaRecebimentosFormatRecebidoEm(row.lastPaymentDate);
    // registeredAt stands in only when addedAt is empty; an addedAt that is filled but unreadable
    // drops the line instead.
    const QString added =
        caixaRecebimentosFormatSaleDateTime(row.addedAt.isEmpty() ? row.registeredAt : row.addedAt);
    QStringList lines;
    if (received != u"-"_s) {
        lines.append(u"Recebido em: "_s + received);
    }
    if (added != u"-"_s) {
        lines.append(u"Adicionado em: "_s + added);
    }
    return lines;
}

// The other end moves only when the range would be inverted. With 5 to 10 May, picking 12 as the
// start gives 12 to 12, while picking 7 gives 7 to 10. An end that was not set stays unset.
CaixaRecebimentosRange caixaRecebimentosPick(CaixaRecebimentosRange range, bool isStart, QDate picked) {
    if (isStart) {
        range.start = picked;
        if (range.end && *range.end < picked) {
            range.end = picked;
        }
    } else {
        range.end = picked;
        if (range.start && *range.start > picked) {
            range.start = picked;
        }
    }
    return range;
}

}  // namespace qv
