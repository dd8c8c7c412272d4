#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTabBar;
class QVariantAnimation;

namespace qv {

// One tab of the offline shell's header: a rounded box with an icon and a
// label; the selected one in bright white with a white border 2 wide.
class OfflineHeaderTabButton : public QAbstractButton {
    Q_OBJECT
public:
    OfflineHeaderTabButton(QuarvIcon icon, const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QuarvIcon m_icon;
    bool m_selected = false;
    // 0 = not selected, 1 = selected; the background fades between them.
    qreal m_fill = 0;
    QVariantAnimation *m_animation = nullptr;
};

// The two tabs "Compra" and "Pedidos" of the offline shell, following the
// shell's tab controller; a click moves the controller to that tab.
class OfflineHeaderTabBar : public QWidget {
    Q_OBJECT
public:
    explicit OfflineHeaderTabBar(QTabBar *controller, QWidget *parent = nullptr);

    OfflineHeaderTabButton *button(int index) const;

private:
    void sync();

    QPointer<QTabBar> m_controller;
    OfflineHeaderTabButton *m_purchase = nullptr;
    OfflineHeaderTabButton *m_orders = nullptr;
};

// The "OFFLINE" badge: large, heavy, widely spaced white letters in a white box.
class OfflineModeBadge : public QWidget {
    Q_OBJECT
public:
    static inline const QString kText = QStringLiteral("OFFLINE");
    explicit OfflineModeBadge(QWidget *parent = nullptr);
};

}  // namespace qv
