#pragma once

#include "services/printing/coupon_share.h"

#include <QString>
#include <QUrl>

#include <chrono>

namespace qv {

// The receipt shared over WhatsApp from the screens: asks PDF or text unless
// the caller forces one, then saves the A4 receipt PDF where the user chooses, or
// prepares a short text summary that the user copies or sends. Nothing is
// raised to the caller: every failure ends in a message on the screen that
// asked for the share.
class DialogCouponWhatsAppShare final : public CouponWhatsAppShare {
public:
    static constexpr std::chrono::milliseconds kMessageDuration{4000};
    // WhatsApp's web share address; the text goes in its "text" parameter.
    static inline const QString kDefaultShareAddress = QStringLiteral("https://api.whatsapp.com/send");

    static inline const QString kChoiceTitle = QStringLiteral("Compartilhar via WhatsApp");
    static inline const QString kTextTitle = QStringLiteral("Texto do pedido");
    static inline const QString kCopied = QStringLiteral("Texto copiado para a área de transferência.");
    static inline const QString kPdfFailed = QStringLiteral("Falha ao compartilhar o cupom.");
    static inline const QString kOpenFailed =
        QStringLiteral("Não foi possível abrir o WhatsApp. Texto copiado para a área de transferência.");
    static inline const QString kTextFailed = QStringLiteral("Falha ao preparar o texto para compartilhamento.");

    explicit DialogCouponWhatsAppShare(QString shareAddress = kDefaultShareAddress);

    // The attachments are paths of files sent beside the text (the text form
    // only).
    QCoro::Task<> share(QWidget *context, CouponData data, QStringList attachments,
                        std::optional<QString> forcedChoice) override;

    // The order's summary, one line break after every line.
    static QString buildText(const CouponData &data);
    // The share address with the whole text percent-encoded as a URI
    // component in its "text" parameter.
    static QUrl shareUrl(const QString &shareAddress, const QString &text);
    // "Pedido_<order>.pdf".
    static QString pdfFileName(const CouponData &data);

private:
    QCoro::Task<> sharePdf(QWidget *context, CouponData data);
    QCoro::Task<> shareText(QWidget *context, CouponData data, QStringList attachments);

    QString m_shareAddress;
};

}  // namespace qv
