#pragma once

#include "core/state/notifier.h"
#include "utils/receipts/coupon_format.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The three settings of the scale-operator section: the printer of its
// tickets, their paper format (58 or 80 mm) and whether its items are
// photographed with the DVR. Kept in the local configuration file, read once
// per process and then served from memory; each value is published through its
// notifier so open screens follow a change. Nothing here throws: a failed read
// gives the defaults, a failed write keeps the new value for this run only.
class BalanceiroPrinterPreferences {
public:
    static inline const QString kPrinterIdKey = QStringLiteral("balanceiro_printer_id");
    static inline const QString kPrintFormatKey = QStringLiteral("balanceiro_print_format");
    static inline const QString kUseDvrKey = QStringLiteral("balanceiro_use_dvr");

    // Reads the three keys the first time (printer, format, use-DVR flag) and
    // publishes them; later calls do nothing.
    static QCoro::Task<> ensureLoaded();

    // Each setter caches and publishes the value first, then writes it.
    static QCoro::Task<> setUseDvr(bool useDvr);
    // mm80 stays mm80; every other format is stored as mm58.
    static QCoro::Task<> setFormat(CouponFormat format);
    // Trimmed; blank or none removes the key (no printing).
    static QCoro::Task<> setPrinterId(std::optional<QString> printerId);

    // The cached values (defaults until loaded or set).
    static std::optional<QString> printerId();
    static CouponFormat format();
    static bool useDvr();
    static bool isLoaded();

    static Notifier<std::optional<QString>> &printerNotifier();
    static Notifier<CouponFormat> &formatNotifier();
    static Notifier<bool> &useDvrNotifier();

private:
    // "mm80" gives mm80, any other text mm58.
    static CouponFormat parseFormat(const QString &text);
};

}  // namespace qv
