#pragma once

#include "utils/receipts/carga_cupom_pdf.h"
#include "utils/receipts/coupon_format.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The tickets of the scale house's thermal printer, as ESC/POS text. The
// builders are pure; sending them is services/printing/balanceiro_ticket_print.

// One weighing on the list of weighings of an operation.
struct BalanceiroPesagemLinha {
    int numero = 0;  // 1-based position in its operation
    QString materialNome;
    double pesoKg = 0;
    std::optional<QDateTime> hora;

    bool operator==(const BalanceiroPesagemLinha &other) const = default;
};

namespace balanceiro_ticket {

// Characters per line: 48 on mm80, 32 on every other roll.
int larguraLinha(CouponFormat format);

// One printed line: alignment (0 left, 1 centre), bold on or off, normal
// size, the text as printable Latin-1 (controls and what Latin-1 cannot hold
// dropped), a line feed, then size and bold back to normal.
QByteArray linhaBytes(const QString &text, int align = 0, bool bold = false);

// Trimmed, then cut to the width.
QString fit(const QString &text, int width);
// Left and right on one line of the width (see the .cpp for the long cases).
QString padEsquerdaDireita(const QString &left, const QString &right, int width);
// "ENTRADA DE CARGA", "SAIDA DE CARGA", the title upper case, or "CARGA".
QString tituloCargaCupom(const QString &title);

}  // namespace balanceiro_ticket

// One weighing: initialisation, a separator when it is the first block (or
// number 1), the heading, the time, material and weight, a separator.
QByteArray buildBalanceiroItemEscPosBytes(bool correcao, const QDateTime &hora, const QString &materialNome,
                                          int numero, double pesoKg, CouponFormat format, bool primeiroBloco = false);

// The list of weighings; a weighing without a time takes the end time, else
// the start time, else `agora`.
QByteArray buildBalanceiroListaEscPosBytes(const QString &clienteNome, const QString &codigo,
                                           const std::optional<QDateTime> &fim,
                                           const std::optional<QDateTime> &inicio,
                                           const QList<BalanceiroPesagemLinha> &pesagens, CouponFormat format,
                                           const QDateTime &agora);

// The summary printed when an operation is finalized.
QByteArray buildBalanceiroResumoFinalizacaoEscPosBytes(const QString &clienteNome, const QString &codigo,
                                                       const QDateTime &hora, CouponFormat format);

// The thermal form of the load coupon.
QByteArray buildBalanceiroCargaCupomEscPosBytes(const QString &titulo, const QString &codigo,
                                                const QDateTime &hora, const QString &placa,
                                                const QString &responsavelMarcacao, const QString &clienteNome,
                                                const QString &motoristaNome, double pesoTotalKg,
                                                const QList<BalanceiroCargaCupomLinha> &linhas,
                                                CouponFormat format);

}  // namespace qv
