#pragma once

// Handing the active price table on from the materials screen: the choice of
// PDF, text or receipt, and each of the three. The PDF goes to the platform's
// file share; the text is copied, or copied and opened in WhatsApp's web
// share; the receipt prints through the receipt service in the default paper
// format. Nothing is raised to the caller: every failure ends in one message
// on the screen, shown only while the screen is still there.
#include "presentation/features/materials/utils/price_table_share.h"
#include "utils/receipts/coupon_format.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct PriceTableShareFlowTexts {
    static inline const QString nothingToShare = QStringLiteral("Nenhum material disponível para gerar cupom.");
    static inline const QString choiceTitle = QStringLiteral("Compartilhar tabela de preços");
    static inline const QString choiceMessage =
        QStringLiteral("Escolha como deseja enviar ou imprimir a tabela selecionada.");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString sendPdf = QStringLiteral("Enviar PDF");
    static inline const QString textOnly = QStringLiteral("Somente texto");
    static inline const QString print = QStringLiteral("Imprimir");
    static inline const QString printFailed = QStringLiteral("Nao foi possivel imprimir a tabela no momento.");
    static inline const QString shareFailed = QStringLiteral("Nao foi possivel compartilhar a tabela no momento.");
    static inline const QString printed = QStringLiteral("Tabela enviada para impressão.");
    static inline const QString textTitle = QStringLiteral("Texto da tabela");
    static inline const QString textMessage = QStringLiteral("Deseja compartilhar (WhatsApp) ou apenas copiar o texto?");
    static inline const QString copy = QStringLiteral("Copiar");
    static inline const QString share = QStringLiteral("Compartilhar");
    static inline const QString copied = QStringLiteral("Texto copiado para a área de transferência.");
};

// What the screen lists when the table is handed on.
struct PriceTableShareSource {
    QString tableName;                     // the active table
    QList<PriceTableShareEntry> entries;   // the shown materials, else all, in the screen's order
    bool catalogueEmpty = false;           // no material loaded at all
};

// The choice dialog and the chosen output.
QCoro::Task<> openPriceTableCouponActions(QWidget *screen, PriceTableShareSource source);

// Prints the table's receipt in the given format and says how it went.
QCoro::Task<> printPriceTableCoupon(QWidget *screen, PriceTableShareSource source, CouponFormat format);

// Asks whether to share or only copy the text, and does it. Raises when the
// text could not be handed on.
QCoro::Task<> offerPriceTableShareOrCopyText(QWidget *screen, QString text);

// Copies the text and opens WhatsApp's web share with it. Raises when nothing
// took the address.
void sharePriceTableTextToWhatsApp(const QString &text);

}  // namespace qv
