#include "utils/preferences/price_table_color_preferences.h"

#include "core/logging/logger.h"
#include "core/storage/secure_store.h"

#include <exception>

namespace qv {

QString PriceTableColorPreferences::keyFor(const QString &tableName) { return kKeyPrefix + tableName.trimmed(); }

QCoro::Task<std::optional<QColor>> PriceTableColorPreferences::getColor(QString tableName) {
    try {
        const std::optional<QString> stored = SecureStore::instance().read(keyFor(tableName));
        if (!stored || stored->trimmed().isEmpty()) {
            co_return std::nullopt;
        }
        bool ok = false;
        const quint32 argb = stored->trimmed().toUInt(&ok, 16);
        if (!ok) {
            co_return std::nullopt;
        }
        co_return QColor::fromRgba(argb);
    } catch (...) {
        debugPrint(QStringLiteral("PriceTableColorPreferences.getColor: ") +
                   describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<> PriceTableColorPreferences::setColor(QString tableName, QColor color) {
    try {
        SecureStore::instance().write(keyFor(tableName), QString::number(color.rgba(), 16));
    } catch (...) {
        debugPrint(QStringLiteral("PriceTableColorPreferences.setColor: ") +
                   describeException(std::current_exception()));
    }
    co_return;
}

QCoro::Task<> PriceTableColorPreferences::removeColor(QString tableName) {
    try {
        SecureStore::instance().remove(keyFor(tableName));
    } catch (...) {
        debugPrint(QStringLiteral("PriceTableColorPreferences.removeColor: ") +
                   describeException(std::current_exception()));
    }
    co_return;
}

}  // namespace qv
