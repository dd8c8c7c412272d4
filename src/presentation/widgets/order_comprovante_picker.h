#pragma once

// The proof of payment (comprovante) attached to a payment part: the question
// before each part and the pick of the file (PDF, PNG or JPEG). Free
// functions without state; the caller asks part by part.
#include "services/caixa/caixa_recebimento_comprovante.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct ComprovantePickResult {
    QByteArray bytes;  // never empty
    QString fileName;  // without folder, case kept
    QString mimeType;  // "application/pdf", "image/png" or "image/jpeg"

    bool operator==(const ComprovantePickResult &other) const = default;
};

// A file as the open-file dialog gives it.
struct ComprovantePlatformFile {
    QString name;
    QString path;
    QByteArray bytes;  // loaded by the dialog; may be empty
};

// "Deseja anexar comprovante para PIX (R$ 50,00)?": true ("Sim, anexar"),
// false ("Nao") or none (closed by a tap outside).
QCoro::Task<std::optional<bool>> askWantComprovanteDialog(QWidget *context, QString methodLabel, QString valueText);

// The picked file, or none when cancelled, unreadable or empty. The order
// reference does not change the pick.
QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante(QWidget *context, QString orderReference);

// The dialog's bytes when it loaded them, else the file at the path; none
// otherwise.
QCoro::Task<std::optional<QByteArray>> readPlatformFileBytes(ComprovantePlatformFile file);

// By the name's ending: "application/pdf" (also without a "."), "image/png",
// else "image/jpeg".
QString comprovanteMimeType(const QString &fileName);

// The pick as a pending proof of the payment method with that label.
CaixaPendingComprovante toPendingComprovante(const ComprovantePickResult &pick, const QString &methodLabel);

}  // namespace qv
