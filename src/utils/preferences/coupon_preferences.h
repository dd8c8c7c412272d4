#pragma once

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

// The receipt settings kept on this computer: the tenant's custom receipt
// footer, which the company profile hands over whenever it is read from the
// service, and the switches the receipt builder reads. Each value is read once
// per session and then served from memory; the receipt builder reads the
// memory synchronously, so callers load the values before they build.
class CouponPreferences {
public:
    static inline const QString kCustomFooterMessageKey = QStringLiteral("coupon_custom_footer_message");
    static inline const QString kPrintAuthQrOnlyKey = QStringLiteral("coupon_print_auth_qr_only");
    static inline const QString kRestrictedPrintEssentialsKey = QStringLiteral("coupon_restricted_print_essentials");
    static inline const QString kShowTaraImpurezaPurchaseKey = QStringLiteral("coupon_show_tara_impureza_purchase");
    static inline const QString kShowTaraImpurezaSaleKey = QStringLiteral("coupon_show_tara_impureza_sale");
    static inline const QString kShowSaldoDevedorKey = QStringLiteral("coupon_show_saldo_devedor_apos_abatimento");
    static inline const QString kEscPosPixAfterFooterCutKey = QStringLiteral("coupon_escpos_pix_after_footer_cut");
    static inline const QString kEscPosCutBeforeTermoKey = QStringLiteral("coupon_escpos_cut_before_termo");
    static inline const QString kPrintTermoResponsabilidadeKey = QStringLiteral("coupon_print_termo_responsabilidade");
    static inline const QString kTermoResponsabilidadeTextoKey = QStringLiteral("coupon_termo_responsabilidade_texto");
    // The layout of a format is kept as JSON under this prefix and the
    // format's name ("coupon_layout_mm80").
    static inline const QString kLayoutKeyPrefix = QStringLiteral("coupon_layout_");
    static inline const QString kLastPurchaseReceiptActionKey = QStringLiteral("coupon_last_purchase_receipt_action");
    static inline const QString kOperationsPurchaseFinalizeReceiptKey = QStringLiteral("ops_purchase_finalize_receipt");
    static inline const QString kRequirePixOnPurchaseFinalizeKey =
        QStringLiteral("coupon_require_pix_on_purchase_finalize");
    static inline const QString kPixQrIncludeAmountKey = QStringLiteral("coupon_pix_qr_include_amount");
    static inline const QString kPixQrIncludeOrderTxidKey = QStringLiteral("coupon_pix_qr_include_order_txid");

    // Keeps the trimmed text as the custom footer of the current tenant (the
    // key, "__" and the trimmed client code in the local configuration file;
    // the bare key without a client code), or deletes it when the text is
    // empty. Never fails.
    static QCoro::Task<> syncFooterFromTenant(QString message);

    // The footer kept by the last sync of this run, if any.
    static std::optional<QString> cachedCustomFooter();
    // The configuration key of the current tenant's footer.
    static QString customFooterKey();

    // The tenant's custom footer, trimmed; empty when there is none or it
    // cannot be read. Read once, then from memory.
    static QCoro::Task<QString> getCustomFooterMessage();
    // Receipts reduced to the order and its authentication QR (default off).
    static QCoro::Task<bool> getPrintAuthQrOnly();
    // Restricted receipts reduced to the essentials (default off).
    static QCoro::Task<bool> getRestrictedPrintEssentials();
    // Purchase / sale receipts show each line's tare or impurity: "true" or
    // "1" (default off).
    static QCoro::Task<bool> getShowTaraImpurezaOnPurchase();
    static QCoro::Task<bool> getShowTaraImpurezaOnSale();
    // The layout of a format: the saved JSON, or the format's defaults when
    // there is none or it cannot be read. Never fails.
    static QCoro::Task<CouponLayoutSettings> getLayoutSettings(CouponFormat format);
    // Keeps the layout of a format (in memory, then in the file).
    static QCoro::Task<> saveLayoutSettings(CouponFormat format, CouponLayoutSettings settings);

    // Whether paid receipts show the debt left after an offset: on unless
    // stored as "false", "0" or "off" (also on when it cannot be read).
    static QCoro::Task<bool> getShowSaldoDevedorAposAbatimento();

    // Thermal receipts cut after the footer and print the PIX block apart
    // (default off).
    static QCoro::Task<bool> getEscPosPixAfterFooterCut();
    // Thermal receipts cut before the term of responsibility (default off).
    static QCoro::Task<bool> getEscPosCutBeforeTermo();
    // Purchase receipts end with the term of responsibility (default off).
    static QCoro::Task<bool> getPrintTermoResponsabilidade();
    // The custom text of the term, trimmed; empty for the default text.
    static QCoro::Task<QString> getTermoResponsabilidadeTexto();

    // -- finalizing a purchase --
    // The receipt action chosen the last time the finalize dialog asked
    // ("printReceipt", "viewOnly" or "none"); none when absent, blank or
    // unreadable. Read anew each time.
    static QCoro::Task<std::optional<QString>> getLastPurchaseReceiptAction();
    // Keeps it for the next finalize; a failure to write is only logged.
    static QCoro::Task<> setLastPurchaseReceiptAction(QString action);
    // What finalizing a purchase does with its receipt: "imprimir",
    // "nao_imprimir" or "perguntar" (anything else, also absent or
    // unreadable). Read once.
    static QCoro::Task<QString> getOperationsPurchaseFinalizeReceipt();
    // A payee is required to finalize a purchase: only a stored "true" (any
    // case, trimmed). Read once; the setter keeps memory and file in step.
    static QCoro::Task<bool> getRequirePixOnPurchaseFinalize();
    static QCoro::Task<> setRequirePixOnPurchaseFinalize(bool required);
    // The payee's PIX QR on receipts carries the amount: "true" or "1"
    // (default off). Read once.
    static QCoro::Task<bool> getPixQrIncludeAmount();
    // The QR carries the order's transaction id: on unless stored as
    // "false", "0" or "off" (also on when blank or unreadable). Read once.
    static QCoro::Task<bool> getPixQrIncludeOrderTxid();

    // Loads every value above that the receipt builder reads synchronously.
    static QCoro::Task<> loadReceiptBuilderSettings();

    // What the receipt builder reads: the values in memory, the defaults
    // (off, no custom footer) before they are loaded.
    static QString cachedCustomFooterMessage();
    static bool cachedPrintAuthQrOnly();
    static bool cachedRestrictedPrintEssentials();
    static bool cachedShowTaraImpurezaOnPurchase();
    static bool cachedShowTaraImpurezaOnSale();
    static bool cachedShowSaldoDevedorAposAbatimento();

    // -- where receipts print (coupon_preferences_printer.cpp) --
    static inline const QString kPreferredFormatKey = QStringLiteral("coupon_preferred_format");
    static inline const QString kPreferredPrinterKey = QStringLiteral("coupon_preferred_printer");
    static inline const QString kTemplateKeyPrefix = QStringLiteral("coupon_template_");
    static inline const QString kEscPosHostKey = QStringLiteral("coupon_escpos_host");
    static inline const QString kEscPosPortKey = QStringLiteral("coupon_escpos_port");
    static constexpr int kDefaultEscPosPort = 9100;

    // The saved default paper format (exactly "a4", "mm80" or "mm58"; a4
    // otherwise). Read once.
    static QCoro::Task<CouponFormat> getDefaultPrintFormat();
    // The saved PDF template of a format (standard otherwise). Read once per
    // format.
    static QCoro::Task<CouponTemplateVariant> getTemplateForFormat(CouponFormat format);
    // The saved printer id as stored; none when absent or empty. Read anew
    // each time.
    static QCoro::Task<std::optional<QString>> getDefaultPrinterId();
    // The configured network printer: the stored host and port (9100 when the
    // stored port is not 1 to 65535), read once; "" when none.
    static QCoro::Task<QString> getEscPosHost();
    static QCoro::Task<int> getEscPosPort();
    // The network target of raw receipts: the configured host with its port,
    // else a target read from the saved printer id; none when neither gives
    // one.
    static QCoro::Task<std::optional<EscPosTarget>> resolveEscPosTarget();

    // A target read from a printer id: a URI with a host ("tcp://h:p"), a
    // "host:port", or a bare network host with port 9100; else none.
    static std::optional<EscPosTarget> parseEscPosTargetFromPrinterId(const std::optional<QString> &id);
    // "localhost", a dotted four-group address, or a host name of letters,
    // digits, ".", "_" and "-" starting with a letter or digit.
    static bool looksLikeNetworkHost(const QString &text);
};

}  // namespace qv
