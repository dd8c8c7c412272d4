#pragma once

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The colour of each price table, in the secure store under
// "price_table_color_" and the trimmed table name, as the colour's 32-bit ARGB
// number in lower-case hexadecimal without padding (ff388e3c).
class PriceTableColorPreferences {
public:
    static inline const QString kKeyPrefix = QStringLiteral("price_table_color_");

    static QString keyFor(const QString &tableName);
    // The stored colour; none when nothing is stored, the value is empty or not
    // hexadecimal, or the store fails.
    static QCoro::Task<std::optional<QColor>> getColor(QString tableName);
    // Stores the colour; a failing store is ignored.
    static QCoro::Task<> setColor(QString tableName, QColor color);
    // Forgets the table's colour; a failing store is ignored.
    static QCoro::Task<> removeColor(QString tableName);
};

}  // namespace qv
