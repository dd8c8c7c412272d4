#pragma once

#include "core/state/notifier.h"
#include "utils/receipts/coupon_layout_settings.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// A network receipt printer: host (never empty) and TCP port (1 to 65535).
struct EscPosTarget {
    QString host;
    int port = 9100;

    bool operator==(const EscPosTarget &other) const = default;
};

// The cash desk's local settings, read anew on every call.
struct CashLocalConfig {
    bool active = true;
    QString mode = QStringLiteral("hibrido");
    QString operationMode = QStringLiteral("transferencia_e_dinheiro");

    bool operator==(const CashLocalConfig &other) const = default;
};

// The receipt, printer and cash-desk printing settings of this computer, one
// text under one key of the local configuration file each.
//
// Getters never fail: a missing, unreadable or unparsable value gives the
// setting's default. Most settings are read once and then served from memory
// (the cached* reads give that memory synchronously, the defaults before the
// first read); setters put the new value in memory first, publish it, then
// write the file and swallow a failed write, except setCashLocalConfig,
// whose failure reaches the caller. The printer id, the format, the layouts
// and the templates are also published to listeners (the *Notifier entries).
//
// The custom footer is kept per tenant: under the key, "__" and the trimmed
// client code, or under the bare key when there is no client code; a tenant
// never sees a footer kept under the bare key.
//
// A screen that writes many settings at once opens a LocalAppConfigStore::Batch
// around the setters: the file is then rewritten once, and a failed write is
// reported to it instead of swallowed (reloadFromStore puts memory back).
class CouponPreferences {
public:
    CouponPreferences() = delete;

    // -- keys --
    static inline const QString kPreferredPrinterKey = QStringLiteral("coupon_preferred_printer");
    static inline const QString kPreferredFormatKey = QStringLiteral("coupon_preferred_format");
    // The layout / template of a format: the prefix and the format's name
    // ("coupon_layout_mm80").
    static inline const QString kLayoutKeyPrefix = QStringLiteral("coupon_layout_");
    static inline const QString kTemplateKeyPrefix = QStringLiteral("coupon_template_");
    static inline const QString kCustomFooterMessageKey = QStringLiteral("coupon_custom_footer_message");
    static inline const QString kPixQrIncludeOrderTxidKey = QStringLiteral("coupon_pix_qr_include_order_txid");
    static inline const QString kPixQrIncludeAmountKey = QStringLiteral("coupon_pix_qr_include_amount");
    static inline const QString kEscPosPixAfterFooterCutKey = QStringLiteral("coupon_escpos_pix_after_footer_cut");
    static inline const QString kEscPosCutBeforeTermoKey = QStringLiteral("coupon_escpos_cut_before_termo");
    static inline const QString kPrintTermoResponsabilidadeKey = QStringLiteral("coupon_print_termo_responsabilidade");
    static inline const QString kTermoResponsabilidadeTextoKey = QStringLiteral("coupon_termo_responsabilidade_texto");
    static inline const QString kShowTaraImpurezaPurchaseKey = QStringLiteral("coupon_show_tara_impureza_purchase");
    static inline const QString kShowTaraImpurezaSaleKey = QStringLiteral("coupon_show_tara_impureza_sale");
    static inline const QString kRestrictedPrintEssentialsKey = QStringLiteral("coupon_restricted_print_essentials");
    static inline const QString kPrintAuthQrOnlyKey = QStringLiteral("coupon_print_auth_qr_only");
    static inline const QString kShowSaldoDevedorKey = QStringLiteral("coupon_show_saldo_devedor_apos_abatimento");
    static inline const QString kRequirePixOnPurchaseFinalizeKey =
        QStringLiteral("coupon_require_pix_on_purchase_finalize");
    static inline const QString kLastPurchaseReceiptActionKey = QStringLiteral("coupon_last_purchase_receipt_action");
    static inline const QString kLastSaleReceiptActionKey = QStringLiteral("coupon_last_sale_receipt_action");
    static inline const QString kEscPosHostKey = QStringLiteral("coupon_escpos_host");
    static inline const QString kEscPosPortKey = QStringLiteral("coupon_escpos_port");
    static inline const QString kCashPurchaseFinalizeReceiptKey = QStringLiteral("cash_purchase_finalize_receipt");
    static inline const QString kOperationsPurchaseFinalizeReceiptKey = QStringLiteral("ops_purchase_finalize_receipt");
    static inline const QString kOperationsSaleFinalizeReceiptKey = QStringLiteral("ops_sale_finalize_receipt");
    static inline const QString kWindowsBackgroundScannerKey = QStringLiteral("cash_windows_background_scanner");
    static inline const QString kCashActiveKey = QStringLiteral("cash_active");
    static inline const QString kCashModeKey = QStringLiteral("cash_mode");
    static inline const QString kCashOperationModeKey = QStringLiteral("cash_operation_mode");
    static constexpr int kDefaultEscPosPort = 9100;

    // -- printer and format --
    // The saved printer id as stored; none when absent or empty. An empty or
    // absent id given to the setter deletes the key.
    static QCoro::Task<std::optional<QString>> getDefaultPrinterId();
    static QCoro::Task<> setDefaultPrinterId(std::optional<QString> id);
    static std::optional<QString> cachedDefaultPrinterId();
    static Notifier<std::optional<QString>> &printerNotifier();
    // The default paper format: a stored "a4", "mm80" or "mm58" exactly;
    // anything else keeps the cached format (a4 at start).
    static QCoro::Task<CouponFormat> getDefaultPrintFormat();
    static QCoro::Task<> setDefaultPrintFormat(CouponFormat format);
    static CouponFormat cachedDefaultPrintFormat();
    static Notifier<CouponFormat> &formatNotifier();

    // -- per format --
    // The layout of a format: a stored JSON object read by
    // CouponLayoutSettings::fromJson; the format's defaults otherwise.
    static QCoro::Task<CouponLayoutSettings> getLayoutSettings(CouponFormat format);
    static QCoro::Task<> setLayoutSettings(CouponFormat format, CouponLayoutSettings settings);
    // Never reads the file: the format's defaults until its getter or setter ran.
    static CouponLayoutSettings cachedLayoutFor(CouponFormat format);
    static Notifier<CouponLayoutSettings> &layoutNotifier(CouponFormat format);
    // The template of a format: the exact name of a variant; another stored
    // text gives standard, an absent one keeps the cached variant.
    static QCoro::Task<CouponTemplateVariant> getTemplateForFormat(CouponFormat format);
    static QCoro::Task<> setTemplateForFormat(CouponFormat format, CouponTemplateVariant variant);
    static CouponTemplateVariant cachedTemplateFor(CouponFormat format);
    static Notifier<CouponTemplateVariant> &templateNotifier(CouponFormat format);

    // -- footer --
    // The current tenant's custom footer, trimmed; "" when there is none.
    static QCoro::Task<QString> getCustomFooterMessage();
    // Both trim the text; an empty one deletes the tenant's key. The company
    // profile load hands over the service's footer through the second.
    static QCoro::Task<> setCustomFooterMessage(QString message);
    static QCoro::Task<> syncFooterFromTenant(QString message);
    static QString cachedCustomFooterMessage();
    // The configuration key of the current tenant's footer.
    static QString customFooterKey();

    // -- what receipts print --
    // The PIX QR carries the order's transaction id: on when absent or blank,
    // else only for "true".
    static QCoro::Task<bool> getPixQrIncludeOrderTxid();
    static QCoro::Task<> setPixQrIncludeOrderTxid(bool value);
    static bool cachedPixQrIncludeOrderTxid();
    // The PIX QR carries the total: only "true".
    static QCoro::Task<bool> getPixQrIncludeAmount();
    static QCoro::Task<> setPixQrIncludeAmount(bool value);
    static bool cachedPixQrIncludeAmount();
    // Thermal receipts cut after the footer and print the PIX block apart.
    static QCoro::Task<bool> getEscPosPixAfterFooterCut();
    static QCoro::Task<> setEscPosPixAfterFooterCut(bool value);
    static bool cachedEscPosPixAfterFooterCut();
    // Thermal receipts cut before the term of responsibility.
    static QCoro::Task<bool> getEscPosCutBeforeTermo();
    static QCoro::Task<> setEscPosCutBeforeTermo(bool value);
    static bool cachedEscPosCutBeforeTermo();
    // Purchase receipts end with the term of responsibility.
    static QCoro::Task<bool> getPrintTermoResponsabilidade();
    static QCoro::Task<> setPrintTermoResponsabilidade(bool value);
    static bool cachedPrintTermoResponsabilidade();
    // The custom term text, trimmed; "" for the built-in text.
    static QCoro::Task<QString> getTermoResponsabilidadeTexto();
    static QCoro::Task<> setTermoResponsabilidadeTexto(QString text);
    static QString cachedTermoResponsabilidadeTexto();
    // Purchase / sale receipts print each line's tare or impurity: "true" or
    // "1"; switching off deletes the key.
    static QCoro::Task<bool> getShowTaraImpurezaOnPurchase();
    static QCoro::Task<> setShowTaraImpurezaOnPurchase(bool value);
    static bool cachedShowTaraImpurezaOnPurchase();
    static QCoro::Task<bool> getShowTaraImpurezaOnSale();
    static QCoro::Task<> setShowTaraImpurezaOnSale(bool value);
    static bool cachedShowTaraImpurezaOnSale();
    // Restricted purchases print only the essentials: "true" or "1".
    static QCoro::Task<bool> getRestrictedPrintEssentials();
    static QCoro::Task<> setRestrictedPrintEssentials(bool value);
    static bool cachedRestrictedPrintEssentials();
    // Receipts print only the order number, date and QR: "true" or "1".
    static QCoro::Task<bool> getPrintAuthQrOnly();
    static QCoro::Task<> setPrintAuthQrOnly(bool value);
    static bool cachedPrintAuthQrOnly();
    // The debt left after an offset: on unless "false", "0" or "off";
    // switching on deletes the key.
    static QCoro::Task<bool> getShowSaldoDevedorAposAbatimento();
    static QCoro::Task<> setShowSaldoDevedorAposAbatimento(bool value);
    static bool cachedShowSaldoDevedorAposAbatimento();
    // Finalizing a purchase requires the payee's PIX data: only "true".
    static QCoro::Task<bool> getRequirePixOnPurchaseFinalize();
    static QCoro::Task<> setRequirePixOnPurchaseFinalize(bool value);
    static bool cachedRequirePixOnPurchaseFinalize();

    // -- finalizing --
    // The receipt choice remembered by the purchase / sale finalize, as
    // stored; none when absent. Read anew each time.
    static QCoro::Task<std::optional<QString>> getLastPurchaseReceiptAction();
    static QCoro::Task<> setLastPurchaseReceiptAction(QString action);
    static QCoro::Task<std::optional<QString>> getLastSaleReceiptAction();
    static QCoro::Task<> setLastSaleReceiptAction(QString action);
    // "imprimir", "nao_imprimir" or "perguntar" (anything else).
    static QString normalizePurchaseFinalizeReceipt(const QString &text);
    // What the cash desk does with the receipt after a purchase's payment.
    static QCoro::Task<QString> getPurchaseFinalizeReceipt();
    static QCoro::Task<> setPurchaseFinalizeReceipt(QString value);
    static QString cachedPurchaseFinalizeReceipt();
    // What the operation screen does after finalizing a purchase / a sale.
    static QCoro::Task<QString> getOperationsPurchaseFinalizeReceipt();
    static QCoro::Task<> setOperationsPurchaseFinalizeReceipt(QString value);
    static QString cachedOperationsPurchaseFinalizeReceipt();
    static QCoro::Task<QString> getOperationsSaleFinalizeReceipt();
    static QCoro::Task<> setOperationsSaleFinalizeReceipt(QString value);
    static QString cachedOperationsSaleFinalizeReceipt();

    // -- cash desk --
    // The background scanner is on: only "true". Read anew each time.
    static QCoro::Task<bool> getWindowsBackgroundScannerEnabled();
    static QCoro::Task<> setWindowsBackgroundScannerEnabled(bool value);
    // Read anew each time: active (on when absent or blank, else "true"
    // only), the mode and the operation mode (trimmed; their defaults when
    // empty).
    static QCoro::Task<CashLocalConfig> getCashLocalConfig();
    // Writes the three keys in one rewrite; throws UserFacingException when
    // the file cannot be written.
    static QCoro::Task<> setCashLocalConfig(bool active, QString mode, QString operationMode);

    // -- the network receipt printer (coupon_preferences_printer.cpp) --
    // The stored host, trimmed ("" when none), and port (9100 when the stored
    // one is not 1 to 65535). Read once.
    static QCoro::Task<QString> getEscPosHost();
    static QCoro::Task<int> getEscPosPort();
    // Keeps the trimmed host (an empty one deletes its key) and the port (9100
    // when not 1 to 65535).
    static QCoro::Task<> setEscPosConfig(QString host, int port);
    // The configured host with its port, else a target read from the saved
    // printer id; none when neither gives one.
    static QCoro::Task<std::optional<EscPosTarget>> resolveEscPosTarget();
    // A target read from a printer id: a URI with a host ("tcp://h:p"), a
    // "host:port", or a bare network host with port 9100; else none.
    static std::optional<EscPosTarget> parseEscPosTargetFromPrinterId(const std::optional<QString> &id);
    // "localhost", a dotted four-group address, or a host name of letters,
    // digits, ".", "_" and "-" starting with a letter or digit.
    static bool looksLikeNetworkHost(const QString &text);

    // -- memory --
    // Loads every value the receipt builder reads synchronously.
    static QCoro::Task<> loadReceiptBuilderSettings();
    // Forgets every value in memory and reads them again from the
    // configuration store, publishing what it holds (after a failed batch
    // write put the store back).
    static QCoro::Task<> reloadFromStore();
};

}  // namespace qv
