/*
 * Turns an offline purchase request into the options of the shared batch dialog, awaits that
 * dialog and returns its answer unchanged. No state is kept between calls.
 */
#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"

#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/sales/state/sales_number_format.h"

namespace qv {

namespace {

constexpr int kOfflineBatchDialogWidth = 620;

}  // namespace

QString offlineBatchQuantityLabel(const QString &unit) {
    return QStringLiteral("Quantidade (") + sales_format::resolveDisplayUnitLabel(unit) + QLatin1Char(')');
}

// The request is taken by value, so it lives in the coroutine's own frame and its strings can be
// moved out without touching the caller's.
QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> showOfflineBatchInsertDialog(
    QWidget *context, OfflineBatchInsertRequest request) {
    BatchInsertDialogOptions options;
    options.lockUnitPrice = request.restricted;
    options.maxWidth = kOfflineBatchDialogWidth;
    // Has to be built before the call below, which moves request.unit away.
    options.content.quantityLabel = offlineBatchQuantityLabel(request.unit);
    // One function serves both the listed rows and the editable field, so a quantity reads the
    // same in either place.
    const BatchNumberText quantityText = [](double value) { return formatOfflineQuantityEditable(value); };
    options.content.rowQuantityText = quantityText;
    options.content.editableQuantityText = quantityText;
    options.content.editablePriceText = formatOfflinePriceEditable;
    options.content.quantityFormatters = sales_format::numberCharactersInputFormatters();
    options.content.unitPriceFormatters = sales_format::numberCharactersInputFormatters();
    // The offline mode's one reading of a typed price: a mistyped one is
    // refused by its own message.
    options.content.readUnitPrice = readOfflinePrice;
    options.content.unitPriceUnreadable = kOfflinePriceUnreadable;
    // Calling an empty std::function throws, so an unset format is replaced here, before the
    // dialog can use it.
    BatchCurrencyFormat currency = request.currencyFormat ? std::move(request.currencyFormat)
                                                          : BatchCurrencyFormat(batchDefaultCurrencyFormat);
    // The offline screens' monochrome accent.
    const QColor accent = OfflineTheme::theme().colors.primary;
    auto showing = showBatchInsertDialog(accent, context, std::move(currency), QuarvDialogType::purchase,
                                         std::move(request.materialName), std::move(request.unit), request.unitPrice,
                                         std::move(options));
    // An empty optional means cancelled and is passed on as it is, distinct from a list without
    // lines.
    std::optional<QList<OfflineBatchInsertLine>> lines = co_await std::move(showing);
    co_return lines;
}

}  // namespace qv
