#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// The notices of the coupon's print action (each shown for 4 s by the caller).
struct CargaCupomPrintTexts {
    static inline const QString kNaoRegistrada =
        QStringLiteral("Cupom disponível somente após registrar a operação.");
    static inline const QString kSemCodigo = QStringLiteral("Operação sem código para o cupom.");
    static inline const QString kEnviado = QStringLiteral("Cupom enviado para impressão.");
    static inline const QString kFalhou = QStringLiteral("Não foi possível imprimir o cupom.");
};

// Prints the coupon of a finished load operation (or of one load-exit
// record): drafts and discarded loads are refused, a record without a code
// too; the thermal ticket goes to the scale operator's printer, and when it
// is not sent the 80 mm PDF opens in the preview ("Cupom <code>") until it is
// closed. `notify` shows the notices; nothing happens after `host` is gone.
QCoro::Task<> imprimirCupomOperacaoCarga(QWidget *host, QJsonObject operacao,
                                         std::function<void(const QString &)> notify);

}  // namespace qv
