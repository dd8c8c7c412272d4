#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

class QScrollArea;

namespace qv {

struct AppColors;
struct DrawerEntry;
struct ThemeSettings;
class MonochromeVisualBuildContext;

// What one drawer row shows.
struct DrawerEntryLook {
    QString title;
    QString subtitle;  // empty: none
    QString trailing;  // key label, empty: none
    QuarvGlyph icon;
    QRgb legacyColor;  // the icon's colour in the classic drawer look
    bool betaSeal = false;

    // What an entry of the drawers' table shows.
    static DrawerEntryLook of(const DrawerEntry &entry);
};

// One row of a side drawer: icon, title (with the store's beta seal),
// subtitle and key label. A selected row is drawn highlighted.
class DrawerEntryTile : public QAbstractButton {
    Q_OBJECT
public:
    // The subtitles' colour in the classic drawer look.
    static constexpr QRgb kLegacySubtitleColor = 0xFFFF9800;

    DrawerEntryTile(const DrawerEntryLook &entry, const MonochromeVisualBuildContext &look, bool legacyColors,
                    QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_hover;
    QColor m_selectedColor;
    bool m_selected = false;
};

// Covers a screen while its drawer is open: dims what is behind and calls
// onDismiss on a tap outside the drawer's panel (a child of the scrim) or on Escape.
class DrawerScrim : public QWidget {
    Q_OBJECT
public:
    explicit DrawerScrim(std::function<void()> onDismiss, QWidget *parent = nullptr);

    // The drawer's panel on the scrim (taps on it do not reach the scrim)
    // and the scrolling list filling it, named as given.
    struct Panel {
        QWidget *panel = nullptr;
        QScrollArea *list = nullptr;
    };
    Panel addPanel(const QString &panelName, const QString &listName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onDismiss;
};

// The tenant code as a rounded pill with a small badge (objectName "tenantChip",
// its text "tenantChipLabel"). With a background the pill is filled with it.
QWidget *buildTenantCodeChip(const QString &label, const AppColors &colors, QWidget *parent,
                             const QColor &background = {});

// The drawers' panel colour: the theme's drawer background when it sets one,
// else the surface colour.
QColor drawerPanelColor();
// The theme settings a drawer is drawn with: the branch look over the user's
// when the unit in use is a branch.
ThemeSettings drawerThemeSettings();

}  // namespace qv
