#pragma once

// The bar of stock actions: tonal buttons in a wrapping row on a wide screen,
// one "Ações" button opening a menu of the enabled actions on a compact one.
#include "presentation/widgets/paint/quarv_icon.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace qv {

struct InventoryActionEntry {
    QuarvIcon icon;
    QString label;
    std::function<void()> run;
    bool enabled = true;
};

class InventoryActionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 8;

    explicit InventoryActionBar(QWidget *parent = nullptr);

    void setEntries(QList<InventoryActionEntry> entries);
    const QList<InventoryActionEntry> &entries() const { return m_entries; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    // The wide form's buttons, in the entries' order.
    QList<QAbstractButton *> entryButtons() const { return m_buttons; }
    // The compact form's "Ações" button.
    QPushButton *menuButton() const { return m_menuButton; }

private:
    void rebuild();
    void openMenu();

    QList<InventoryActionEntry> m_entries;
    bool m_compact = false;
    QList<QAbstractButton *> m_buttons;
    QPushButton *m_menuButton = nullptr;
    QWidget *m_wide = nullptr;
};

}  // namespace qv
