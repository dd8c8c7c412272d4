#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct CaixaPriceDivergenceTexts {
    static inline const QString kTitle = QStringLiteral("Preços divergem do vigente");
    static inline const QString kOnlyOrderFlag = QStringLiteral("Abra Ver materiais para conferir os preços.");
    static constexpr int kCardsShown = 8;
    // The message for a table.
    static QString message(const QString &tableName);
};

// Tells the cashier that the purchase's prices differ from the table in
// force; the payment goes on with the order's values. Completes when closed.
QCoro::Task<> showCaixaPriceDivergenceDialog(QWidget *context, QJsonObject lookup);

}  // namespace qv
