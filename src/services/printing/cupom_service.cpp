/*
 * Resolves a receipt request against the saved preferences and then previews, shares or prints the
 * result. All three pass through resolve(), which settles format, template, layout, printer and
 * data, in that order. After that the format alone separates the print paths: A4 goes to
 * printCoupon as PDF, and the other formats go to printThermal, which chooses between a network
 * target and a local raw printer. Failures travel as exceptions, except an unreadable printer
 * list, which counts as having no saved printer.
 */
#include "services/printing/cupom_service.h"

#include "core/errors/user_facing_exception.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "services/printing/coupon_print.h"
#include "services/printing/coupon_share.h"
#include "services/printing/escpos_transport.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_termo.h"

#include <QRegularExpression>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QString documentTypeName(const std::optional<CupomDocumentoTipo> &type) {
    if (type == CupomDocumentoTipo::compra) {
        return u"compra"_s;
    }
    if (type == CupomDocumentoTipo::venda) {
        return u"venda"_s;
    }
    return u"pedido"_s;
}

QString linesText(const CouponData &data) { return QString::number(data.lines.size()); }

}  // namespace

QString CupomService::noThermalPrinterMessage() {
    return u"Configure a impressora termica (IP/porta) ou escolha a impressora USB nas configuracoes."_s;
}

bool CupomService::isLocalPrinterHost(const QString &host, const QString &printerName) {
    static const QRegularExpression dotted(u"^[0-9]{1,3}(?:\\.[0-9]{1,3}){3}$"_s);
    const QString h = host.trimmed().toLower();
    const QString p = printerName.trimmed().toLower();
    if (h.isEmpty() || p.isEmpty()) {
        return false;
    }
    if (h.contains(u'.') || dotted.match(h).hasMatch()) {
        return false;
    }
    return h == p;
}

std::optional<QString> CupomService::resolvePrinterName(const std::optional<PrinterInfo> &printer) {
    if (!printer) {
        return std::nullopt;
    }
    const QString name = printer->name.trimmed();
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

QCoro::Task<std::optional<PrinterInfo>> CupomService::resolveSavedPrinter() {
    const std::optional<QString> id = co_await CouponPreferences::getDefaultPrinterId();
    if (!id) {
        co_return std::nullopt;
    }
    std::shared_ptr<RawPrinter> printers = AppScope::root().share<RawPrinter>();
    QList<PrinterInfo> listed;
    try {
        listed = co_await printers->printers();
    } catch (...) {
        // Previews and shares resolve the printer too, and they must still work when the list
        // cannot be read, so the error is only logged.
        debugPrint(u"CupomService: lista de impressoras indisponivel: "_s +
                   describeException(std::current_exception()));
        co_return std::nullopt;
    }
    for (const PrinterInfo &printer : listed) {
        // The comparison is exact, with no trimming or case folding; the first match in list order
        // wins.
        if (printer.name == *id || printer.description == *id) {
            co_return printer;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<CouponData> CupomService::buildData(CupomRequest request) {
    // The values are not used here. All of these loads finish before the plain, non-awaiting
    // helpers below build the model.
    co_await CouponPreferences::getCustomFooterMessage();
    co_await CouponPreferences::getPrintAuthQrOnly();
    co_await CouponPreferences::getRestrictedPrintEssentials();
    co_await CouponPreferences::getShowTaraImpurezaOnPurchase();
    co_await CouponPreferences::getShowTaraImpurezaOnSale();
    co_await CouponPreferences::getShowSaldoDevedorAposAbatimento();
    co_await SalesMobileSpecialPreferences::ensureLoaded();

    CouponData data;
    if (request.data) {
        data = request.keepFooterMessage ? *request.data : refreshCouponFooterMessage(*request.data);
    } else {
        QJsonObject header = request.header.value_or(QJsonObject());
        // A type key already in the header wins over documentType, whatever its value. The header
        // is a local copy, so the request's own is unchanged.
        if (!header.contains(u"type"_s)) {
            header.insert(u"type"_s, documentTypeName(request.documentType));
        }
        const QList<QJsonObject> items = request.items.value_or(QList<QJsonObject>());
        data = buildCouponDataFromHeaderItems(header, items, request.orderNumber);
    }
    // Runs for both branches, so a ready model gets the term preferences as well.
    CouponData withTerm = co_await applyTermoPrefsToCoupon(std::move(data));
    co_return withTerm;
}

// The format has to be known first, because template and layout are looked up for it. The request
// is moved away in the last step, so its fields must be read before that.
QCoro::Task<CupomService::ResolvedCupom> CupomService::resolve(CupomRequest request) {
    co_await CouponPreferences::getCustomFooterMessage();
    ResolvedCupom resolved;
    if (request.format) {
        resolved.format = *request.format;
    } else {
        resolved.format = co_await CouponPreferences::getDefaultPrintFormat();
    }
    resolved.variant = co_await CouponPreferences::getTemplateForFormat(resolved.format);
    resolved.layout = co_await CouponPreferences::getLayoutSettings(resolved.format);
    resolved.printer = co_await resolveSavedPrinter();
    resolved.data = co_await buildData(std::move(request));
    co_return resolved;
}

QCoro::Task<CupomResolved> CupomService::preparar(CupomRequest request) {
    ResolvedCupom resolved = co_await resolve(std::move(request));
    co_return CupomResolved{std::move(resolved.data), resolved.format, std::move(resolved.layout)};
}

QCoro::Task<> CupomService::compartilharWhatsApp(QWidget *context, CupomRequest request, QStringList attachments,
                                                 std::optional<QString> forcedChoice) {
    ResolvedCupom resolved = co_await resolve(std::move(request));
    std::shared_ptr<CouponWhatsAppShare> share = AppScope::root().share<CouponWhatsAppShare>();
    co_await share->share(context, std::move(resolved.data), std::move(attachments), std::move(forcedChoice));
}

QCoro::Task<> CupomService::compartilharWhatsApp(QWidget *context, CupomRequest request,
                                                 QList<CouponWhatsAppAttachment> attachments,
                                                 std::optional<QString> forcedChoice) {
    // An attachment that fails to be written is missing from paths, and the share goes on with the
    // rest.
    QStringList paths = writeCouponWhatsAppAttachments(attachments);
    // paths is a QStringList, so this picks the overload above and does not call itself.
    auto sharing = compartilharWhatsApp(context, std::move(request), std::move(paths), std::move(forcedChoice));
    co_await std::move(sharing);
}

QCoro::Task<bool> CupomService::imprimir(CupomRequest request) {
    ResolvedCupom resolved = co_await resolve(std::move(request));
    // An empty printer can also mean that the list could not be read just now, so it is looked up
    // once more before the path is chosen.
    if (!resolved.printer) {
        resolved.printer = co_await resolveSavedPrinter();
    }
    if (resolved.format != CouponFormat::a4) {
        co_await printThermal(std::move(resolved));
        co_return true;
    }
    const std::optional<QString> printer = resolvePrinterName(resolved.printer);
    debugPrint(u"CupomService.imprimir: mode=PDF format=a4 printer="_s + printer.value_or(u"dialog"_s) +
               u" items="_s + linesText(resolved.data));
    // Only this path can give false; the roll path above gives true or throws.
    const bool printed = co_await printCoupon(resolved.format, resolved.variant, std::move(resolved.data),
                                              std::move(resolved.layout), printer);
    if (!printed) {
        debugPrint(u"CupomService.imprimir: escolha de impressora cancelada"_s);
    }
    co_return printed;
}

// Picks the route in a fixed order. Neither target nor printer is an error; no target means the
// local printer; a target whose host is just that printer's name means the local printer too;
// otherwise the network is tried, with the local printer as second choice.
QCoro::Task<> CupomService::printThermal(ResolvedCupom resolved) {
    const QString format = couponFormatName(resolved.format);
    const std::optional<QString> printerName = resolvePrinterName(resolved.printer);
    const std::optional<EscPosTarget> target = co_await CouponPreferences::resolveEscPosTarget();
    const QString items = linesText(resolved.data);

    if (!target && !printerName) {
        throw UserFacingException(noThermalPrinterMessage());
    }
    // printerName is set in this branch, since the check above has thrown when both were missing.
    if (!target) {
        debugPrint(u"CupomService.imprimir: mode=ESC_POS_USB format="_s + format + u" printer="_s + *printerName +
                   u" items="_s + items);
        co_await printCouponEscPosWindowsRaw(std::move(resolved.data), resolved.format, *printerName);
        co_return;
    }
    if (printerName && isLocalPrinterHost(target->host, *printerName)) {
        debugPrint(u"CupomService.imprimir: mode=ESC_POS_USB_FALLBACK format="_s + format + u" printer="_s +
                   *printerName + u" host="_s + target->host + u" items="_s + items);
        co_await printCouponEscPosWindowsRaw(std::move(resolved.data), resolved.format, *printerName);
        co_return;
    }

    debugPrint(u"CupomService.imprimir: mode=ESC_POS_NET format="_s + format + u" host="_s + target->host +
               u" port="_s + QString::number(target->port) + u" items="_s + items);
    // Only a send that reached no byte of the printer goes to the local
    // printer: once bytes went out, part of the receipt may be on paper and a
    // second copy must not follow.
    std::optional<EscPosNetworkError> unreached;
    try {
        // The data is passed without std::move because the local retry below still needs it.
        co_await printCouponEscPos(resolved.data, resolved.format, target->host, target->port);
    } catch (const EscPosNetworkError &e) {
        debugPrint(u"CupomService.imprimir: rede falhou ("_s + e.message() + u"). tentando USB se houver."_s);
        // With no local printer there is nothing to fall back on, so the network error itself
        // reaches the caller.
        if (e.bytesSent() || !printerName) {
            throw;
        }
        // co_await is not allowed inside a catch block, so the error is kept and the retry runs
        // after it.
        unreached = e;
    }
    if (!unreached) {
        co_return;
    }
    debugPrint(u"CupomService.imprimir: mode=ESC_POS_USB_RETRY format="_s + format + u" printer="_s + *printerName +
               u" after network failure host="_s + target->host);
    // Last use of the data, so it can be moved. A failure here goes to the caller, and the earlier
    // network error is then only in the log.
    co_await printCouponEscPosWindowsRaw(std::move(resolved.data), resolved.format, *printerName);
}

}  // namespace qv
