#pragma once

#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QTabBar;
class QVBoxLayout;

namespace qv {

class ScreenTitleBar;
class SettingsShortcutCard;

// "Configurações": the hub of shortcut cards that reaches every settings
// screen, in two tabs, "Operações" and "Experiência". It holds and writes no
// setting and checks no right of its own: each card pushes its screen as a
// full page, which owns its data and its checks, and closing it comes back to
// the hub on the same tab. Entering the hub again starts on "Operações" with
// fresh tab bodies.
class SettingsScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Configurações");
    static inline const QString kTabOperations = QStringLiteral("Operações");
    static inline const QString kTabExperience = QStringLiteral("Experiência");
    static inline const QString kTipsTitle = QStringLiteral("Dicas de uso");
    static inline const QString kTipsText = QStringLiteral(
        "As personalizações são salvas por dispositivo. Utilize esta seção para alinhar a experiência visual e as "
        "integrações com equipes de campo e com o portal administrativo.");

    explicit SettingsScreen(QWidget *parent = nullptr);
    // With the fiscal-document module's switch given (the build's otherwise).
    SettingsScreen(bool nfeModuleEnabled, QWidget *parent);
    ~SettingsScreen() override;

    QTabBar *tabBar() const { return m_tabBar; }
    TabIndexedStackBody *body() const { return m_body; }
    // The cards of a tab (0 "Operações", 1 "Experiência"), once it was shown.
    QList<SettingsShortcutCard *> cards(int tab) const;

    // Pushes the page over the hub and waits until it is closed.
    QCoro::Task<> openSettings(QWidget *page);

protected:
    void rebuildTabs() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildOperationsTab();
    QWidget *buildExperienceTab();
    SettingsShortcutCard *makeCard(const struct SettingsHubTarget &target, QWidget *parent);
    void updateFrame();

    bool m_nfeModuleEnabled = false;
    ScreenTitleBar *m_titleBar = nullptr;
    QTabBar *m_tabBar = nullptr;
    QPointer<TabIndexedStackBody> m_body;
    QVBoxLayout *m_layout = nullptr;
    int m_openPages = 0;
};

}  // namespace qv
