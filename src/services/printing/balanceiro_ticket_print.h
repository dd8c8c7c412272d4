#pragma once

#include "utils/receipts/balanceiro_item_print.h"
#include "utils/receipts/carga_cupom_pdf.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Sending the scale house's tickets (utils/receipts/balanceiro_item_print) to
// the scale operator's printer (BalanceiroPrinterPreferences) as one raw job
// each, through the RawPrinter layer. Each entry point answers true once the
// job was accepted and false when nothing was sent (no printer chosen); a
// failing job throws the layer's UserFacingException, which the caller
// catches. Consecutive tickets run on along the roll: none cuts the paper.

inline const QString kBalanceiroItemDocName = QStringLiteral("Balanceiro item");
inline const QString kBalanceiroListaDocName = QStringLiteral("Balanceiro lista");
inline const QString kBalanceiroResumoDocName = QStringLiteral("Balanceiro resumo");
// Followed by the operation code as given.
inline const QString kBalanceiroCupomCargaDocPrefix = QStringLiteral("Cupom carga ");

// One weighing; number 1 opens the operation's log with a separator line.
// `correcao` is set when an existing item that changed is printed again.
QCoro::Task<bool> imprimirItemBalanceiroTicket(bool correcao, QDateTime hora, QString materialNome, int numero,
                                               double pesoKg);

// The operation's weighings; false at once for an empty list.
QCoro::Task<bool> imprimirListaPesagensBalanceiroTicket(QString clienteNome, QString codigo,
                                                        std::optional<QDateTime> fim,
                                                        std::optional<QDateTime> inicio,
                                                        QList<BalanceiroPesagemLinha> pesagens);

// The summary of a finalized operation, with the current time.
QCoro::Task<bool> imprimirResumoFinalizacaoBalanceiroTicket(QString clienteNome, QString codigo);

// The load coupon on the thermal printer.
QCoro::Task<bool> imprimirCupomCargaBalanceiroTicket(QString titulo, QString codigo, QDateTime hora, QString placa,
                                                     QString responsavelMarcacao, QString clienteNome,
                                                     QString motoristaNome, double pesoTotalKg,
                                                     QList<BalanceiroCargaCupomLinha> linhas);

// The printer name a stored identifier stands for: the installed queue of
// that name, else the identifier itself (trimmed); none when blank.
QCoro::Task<std::optional<QString>> resolveBalanceiroPrinterName(QString identifier);

// The load coupon's ticket; true when it was sent, false when not or on any
// error (never throws). The caller shows the PDF coupon on false.
QCoro::Task<bool> imprimirCupomCargaComFallback(CargaCupomDados dados);

}  // namespace qv
