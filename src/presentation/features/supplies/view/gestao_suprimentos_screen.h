#pragma once

// "Gestão de Suprimentos e Despesas" at the route "/supplies": three tabs,
// the expenses of a period, the supply items with stock and the history of
// withdrawals. Inside the application shell it has no title bar of its own
// (the shell's shows the title); alone, its title bar carries the tab bar.
// The labels follow the window's width (short below 600 px) without losing
// the chosen tab. Each tab loads when it first comes into view; the
// expenses and withdrawals tabs keep their state from then on, while the
// items tab is made anew, and so loads again, each time it comes into view.
#include <QWidget>

class QTabBar;

namespace qv {

class ScreenTitleBar;
class TabIndexedStackBody;

class GestaoSuprimentosScreen : public QWidget {
    Q_OBJECT
public:
    enum Tab { despesas = 0, itens = 1, retiradas = 2 };

    explicit GestaoSuprimentosScreen(QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabs; }
    ScreenTitleBar *titleBar() const { return m_titleBar; }
    int currentTab() const;
    void setCurrentTab(int tab);
    // The body of a tab; null before the tab first came into view, and for the
    // items tab while another is shown.
    QWidget *tabBody(int tab) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateLabels();
    void paintStrip(bool inShell);

    ScreenTitleBar *m_titleBar = nullptr;
    QWidget *m_strip = nullptr;
    QTabBar *m_tabs = nullptr;
    TabIndexedStackBody *m_bodies = nullptr;
    bool m_compact = false;
};

}  // namespace qv
