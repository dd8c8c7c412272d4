#pragma once

#include "services/printing/coupon_share.h"
#include "services/printing/pdf_printer.h"
#include "utils/receipts/coupon_format.h"
#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_shared.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The kind of document a receipt is for; supplies the header's type when the
// header has none.
enum class CupomDocumentoTipo { compra, venda, pedido };

// What a screen asks to print, preview or share: a ready receipt model, or
// the order's header and items.
struct CupomRequest {
    QString orderNumber;                        // used when the header has none
    std::optional<QJsonObject> header;          // ignored when `data` is given
    std::optional<QList<QJsonObject>> items;
    std::optional<CouponData> data;
    std::optional<CouponFormat> format;         // none: the saved default format
    std::optional<CupomDocumentoTipo> documentType;
    // The model's footer is printed as it is instead of the operation's
    // standard one (a provisional receipt's own footer).
    bool keepFooterMessage = false;
};

// A receipt resolved for a preview.
struct CupomResolved {
    CouponData data;
    CouponFormat format = CouponFormat::a4;
    CouponLayoutSettings layout;
};

// The one way the screens print, preview or share a receipt. It holds no
// state: every call resolves the settings anew.
class CupomService {
public:
    // The receipt model, paper format and layout; nothing is printed.
    QCoro::Task<CupomResolved> preparar(CupomRequest request);

    // Prints the receipt: a PDF for A4 (to the saved printer, else the one
    // the user picks), an ESC/POS stream for the rolls (over the network or
    // on the saved printer of this computer). Completes when the printer or
    // the print service has taken the job, with true; with false when the
    // user cancelled the printer picker and nothing was printed. Throws
    // UserFacingException.
    QCoro::Task<bool> imprimir(CupomRequest request);

    // Hands the resolved receipt to the messaging share.
    QCoro::Task<> compartilharWhatsApp(QWidget *context, CupomRequest request, QStringList attachments = {},
                                       std::optional<QString> forcedChoice = std::nullopt);
    // The same with files held in memory (an order's photos downloaded for
    // the share), written out under safe names first.
    QCoro::Task<> compartilharWhatsApp(QWidget *context, CupomRequest request,
                                       QList<CouponWhatsAppAttachment> attachments,
                                       std::optional<QString> forcedChoice = std::nullopt);

    // Whether a network target read from the saved printer id is in fact the
    // name of that local printer (a Windows printer or CUPS queue name): both
    // trimmed and compared in lower case; never for a dotted name or address.
    static bool isLocalPrinterHost(const QString &host, const QString &printerName);
    // The printer's name trimmed, or none.
    static std::optional<QString> resolvePrinterName(const std::optional<PrinterInfo> &printer);

    // The saved printer id found in this computer's printer list, by queue
    // name or by the name shown; none when absent or the list cannot be read.
    static QCoro::Task<std::optional<PrinterInfo>> resolveSavedPrinter();

    // The message when a roll receipt has nowhere to go.
    static QString noThermalPrinterMessage();

private:
    struct ResolvedCupom {
        CouponData data;
        CouponFormat format = CouponFormat::a4;
        CouponTemplateVariant variant = CouponTemplateVariant::standard;
        CouponLayoutSettings layout;
        std::optional<PrinterInfo> printer;
    };

    QCoro::Task<ResolvedCupom> resolve(CupomRequest request);
    QCoro::Task<CouponData> buildData(CupomRequest request);
    QCoro::Task<> printThermal(ResolvedCupom resolved);
};

}  // namespace qv
