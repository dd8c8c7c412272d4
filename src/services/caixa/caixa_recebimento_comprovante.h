#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

class SalesLocalDataSource;

// A proof of payment chosen in the confirmation dialog before the payment
// exists on the service.
struct CaixaPendingComprovante {
    QString methodKey;  // from CaixaRecebimentoComprovante::paymentMethodStorageKey
    QByteArray bytes;
    QString fileName;
    QString contentType;
    // The index of its payment part among the parts confirmed (0 for the
    // first), kept from the choice to the upload so a part without a proof
    // never shifts the others; -1 when unknown (the proof's own place then).
    int partIndex = -1;

    bool operator==(const CaixaPendingComprovante &other) const = default;
};

// What became of the proofs after a confirmation. Proofs the service did not
// take stay here, so the caller can tell the cashier and send them again.
struct CaixaComprovanteUploadResult {
    int sent = 0;
    QList<CaixaPendingComprovante> failed;   // the upload was refused or did not answer
    QList<CaixaPendingComprovante> skipped;  // no confirmed part (or part number) to attach to

    bool allSent() const { return failed.isEmpty() && skipped.isEmpty(); }
};

// The proofs of the payment parts the cashier just confirmed, and the texts of
// the cash desk's payments.
class CaixaRecebimentoComprovante {
public:
    // Uploads each proof as an attachment ("pix") of the order, tied to the
    // number of the part it belongs to: the confirmed parts are the last
    // `newPartsCount` parts of the receivable, so a proof of part index k goes
    // to position n - newPartsCount + k. One upload after another.
    // Nothing happens for an empty list, a receivable id not above 0 or a
    // blank order number. A failure to read the receivable reaches the
    // caller; a failed upload is in the result.
    static QCoro::Task<CaixaComprovanteUploadResult> uploadPendingAfterConfirm(
        SalesLocalDataSource *source, QString orderNumber, qint64 receivableId, int newPartsCount,
        QList<CaixaPendingComprovante> pendingProofs);

    // The storage key of a payment method label ("pix", "dinheiro", "cartao",
    // "cheque", "permuta", "credito_cliente", else "transferencia"); accents
    // do not count.
    static QString paymentMethodStorageKey(const QString &label);

    // "2 pagamentos com PIX e 1 pagamento com Dinheiro", or "Nenhum pagamento
    // registrado.".
    static QString formatSummary(const QList<QJsonObject> &entries);
};

}  // namespace qv
