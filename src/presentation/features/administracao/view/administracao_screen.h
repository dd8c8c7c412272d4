#pragma once

#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QPointer>
#include <QWidget>

class QTabBar;
class QVBoxLayout;

namespace qv {

class AuditLogController;
class AuditLogTab;

// The administration section of the operation window: the tabs "Auditoria"
// (the service's audit log), "Usuários", "Perfis" and "Organização". The log
// loads once after the first frame when the audit tab is current and the
// user may view it, and again on every return to that tab. A change of the
// session re-reads the rights of the audit and profile tabs.
class AdministracaoScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    explicit AdministracaoScreen(QWidget *parent = nullptr);
    ~AdministracaoScreen() override;

    static inline const QString kTitulo = QStringLiteral("Administração");

    QTabBar *tabBar() const { return m_tabs; }
    TabIndexedStackBody *body() const { return m_body; }
    AuditLogController *auditLog() const { return m_auditLog; }
    // The audit tab's page, once built.
    AuditLogTab *auditTab() const;

protected:
    void rebuildTabs() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildBody();
    void onTabChanged(int index);
    void agendarCargaInicial();
    void tentarCarregarAuditoria();
    void onSessionChanged();

    QTabBar *m_tabs = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<TabIndexedStackBody> m_body;
    AuditLogController *m_auditLog = nullptr;
    bool m_cargaAgendada = false;
    // The first load waits for the hub's first show.
    bool m_cargaAoMostrar = false;
};

}  // namespace qv
