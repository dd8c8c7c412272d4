#pragma once

#include "presentation/features/sales/widgets/sales_window_top_bar.h"
#include "presentation/shell/drawer_entry_tile.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <chrono>

class QAbstractButton;
class QScrollArea;

namespace qv {

class DrawerBrandHeader;

// The operation window's drawer: over its host, a panel with the brand header
// (and "Ler cupom" for the cash desk), the user and the unit, then the
// features the user's role and rights allow, in their fixed order. Views of
// the window open in it, the other features by their route; every entry
// closes the drawer first.
class SalesWindowDrawer : public DrawerScrim {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 304;
    static constexpr std::chrono::milliseconds kLerCupomDelay{220};

    // The context's hooks act for the window; the drawer covers host.
    SalesWindowDrawer(SalesWindowBarContext context, QWidget *host);

    void open();
    void dismiss();
    bool isOpen() const { return !isHidden(); }

    // The entries now listed, in order, and one of them by title.
    QStringList entryTitles() const { return m_titles; }
    DrawerEntryTile *entry(const QString &title) const;
    DrawerBrandHeader *brandHeader() const { return m_brand; }
    QWidget *panel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildHeader(const std::optional<UserAccount> &user);
    void layoutOverHost();
    void lerCupom();
    void act(QString path);

    SalesWindowBarContext m_context;
    QPointer<QWidget> m_host;
    QWidget *m_panel = nullptr;
    QScrollArea *m_scroll = nullptr;
    DrawerBrandHeader *m_brand = nullptr;
    QStringList m_titles;
};

}  // namespace qv
