#pragma once

// "Loja de recuperados" at the route "/produtos-recuperados": up to three tabs
// chosen once by the user's rights when the screen opens ("Venda",
// "Movimentações", "Catálogo"); a user without any of the store's rights sees
// only a text saying so. Inside the application shell a band holds the tab bar
// and the beta notice; alone, a title bar carries the title and the seal.
// Re-entering the store goes back to the first tab with fresh tab bodies.
#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTabBar;
class QVBoxLayout;

namespace qv {

class ScreenTitleBar;

class ProdutosRecuperadosScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    enum class TabKind { venda, historico, catalogo };
    struct TabDef {
        TabKind kind;
        QString title;
    };

    static inline const QString kTitulo = QStringLiteral("Loja de recuperados");
    static inline const QString kSemPermissao = QStringLiteral(
        "Seu perfil pode acessar o menu, mas não possui permissões para operar na Loja de recuperados.\n\n"
        "Peça ao administrador para marcar as permissões desejadas em Administração → Perfis.");

    explicit ProdutosRecuperadosScreen(QWidget *parent = nullptr);
    ~ProdutosRecuperadosScreen() override;

    const QList<TabDef> &visibleTabs() const { return m_tabs; }
    // Null for a user without any of the store's rights.
    QTabBar *tabBar() const { return m_tabBar; }
    TabIndexedStackBody *tabBody() const { return m_tabBody; }
    ScreenTitleBar *titleBar() const { return m_titleBar; }

protected:
    void rebuildTabs() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTab(TabKind kind);
    void applyShellPlacement();

    QList<TabDef> m_tabs;
    ScreenTitleBar *m_titleBar = nullptr;
    QWidget *m_band = nullptr;
    QTabBar *m_tabBar = nullptr;
    QVBoxLayout *m_bodyHolder = nullptr;
    QPointer<TabIndexedStackBody> m_tabBody;
};

}  // namespace qv
