#pragma once

#include "core/state/app_scope.h"
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace qv {

// A file that goes with a shared receipt, held in memory until the share
// writes it out under a safe name of its own.
struct CouponWhatsAppAttachment {
    QString fileName;
    QByteArray bytes;
    QString mimeType;

    bool operator==(const CouponWhatsAppAttachment &other) const = default;
};

// Writes the attachments into this run's private folder, each under its safe
// bare name (two of the same name get a counter), and answers their paths in
// order; an attachment that cannot be written is left out.
QStringList writeCouponWhatsAppAttachments(const QList<CouponWhatsAppAttachment> &attachments);

// Shares a receipt through the messaging app: asks text or PDF unless the
// choice is forced ("pdf"; anything else is text), then shares it and shows
// its own failure message. The attachments are paths of files that go with
// the text. The screens register the real one; without it sharing reports
// that it is not available.
class CouponWhatsAppShare {
public:
    virtual ~CouponWhatsAppShare() = default;
    virtual QCoro::Task<> share(QWidget *context, CouponData data, QStringList attachments,
                                std::optional<QString> forcedChoice) = 0;

    static std::shared_ptr<CouponWhatsAppShare> createDefault(AppScope &scope);
};

}  // namespace qv
