#pragma once

// What the stock widgets' tests share: stock lines made in one line, and a
// shown window to put a widget in.
#include "async_helpers.h"
#include "widget_helpers.h"

#include "domain/entities/inventory_item.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

inline InventoryItem materialLine(const QString &code, const QString &name, double quantity,
                               const QString &unit = QStringLiteral("kg"), double gain = 0) {
    InventoryItem item;
    item.code = code;
    item.name = name;
    item.unit = unit;
    item.quantity = quantity;
    item.stockGainToday = gain;
    return item;
}

// `count` lines "Material 00" .. named in order, with quantities count .. 1
// (so the list as loaded is sorted by name and the first is the largest).
inline QList<InventoryItem> numberedMaterials(int count) {
    QList<InventoryItem> items;
    for (int i = 0; i < count; ++i) {
        items.append(materialLine(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')),
                               QStringLiteral("Material %1").arg(i, 2, 10, QLatin1Char('0')), count - i));
    }
    return items;
}

// A top-level window holding one widget, shown and exposed.
class InventoryWidgetHost {
public:
    explicit InventoryWidgetHost(QSize size = {900, 700}) : window(std::make_unique<QWidget>()) {
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        window->resize(size);
    }
    template <typename W>
    W *hold(W *widget) {
        layout->addWidget(widget);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pumpEvents();
        return widget;
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
};

}  // namespace qv::test
