/*
 * Builds the administration section as a tab bar over a stack of four pages, and decides when the
 * audit log loads. The log's controller belongs to the screen and not to a page, so rebuilding the
 * pages keeps its state. The first load is put off until the screen has been shown; returning to
 * the audit tab or gaining the right through a session change can start one later. Two flags carry
 * this: m_cargaAgendada marks a first load as arranged, and m_cargaAoMostrar hands it to
 * showEvent.
 */
#include "presentation/features/administracao/view/administracao_screen.h"

#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/administracao/controller/audit_log_controller.h"
#include "presentation/features/administracao/view/audit_log_tab.h"
#include "presentation/features/administracao/view/organizacao_compartilhamento_admin_screen.h"
#include "presentation/features/administracao/view/perfis_permissoes_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/users/view/user_management_settings_screen.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "utils/access/access_control.h"

#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

std::optional<UserAccount> adminSessionUser() { return AppScope::root().get<AuthController>().state().user; }

bool adminMayManageProfiles() { return accessControlProvider().canManageProfiles(adminSessionUser()); }

// The "Perfis" tab: the profiles screen while the user may manage profiles,
// else a notice; follows changes of the session.
class adminPerfisTabHolder : public QWidget {
public:
    explicit adminPerfisTabHolder(QWidget *parent = nullptr) : QWidget(parent) {
        setObjectName(u"perfisTabHolder"_s);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        // Fills the tab once up front, since the connection below reacts to later changes only.
        refresh();
        connect(&AppScope::root().get<AuthController>(), &NotifierBase::changed, this, [this] { refresh(); });
    }

private:
    // Swaps the page only when the right itself changes. Other session changes stop at the
    // comparison, so an open profiles screen isn't thrown away with what it shows.
    void refresh() {
        const int allowed = adminMayManageProfiles() ? 1 : 0;
        if (allowed == m_shown) {
            return;
        }
        m_shown = allowed;
        if (m_child) {
            m_child->hide();
            // Deferred deletion, because the session change may have been set off by code still
            // running inside this child.
            m_child->deleteLater();
        }
        if (allowed) {
            m_child = new PerfisPermissoesScreen(this);
        } else {
            QLabel *notice = plainTextLabel(PerfisPermissoesScreen::kNoPermission, 14,
                                            AppColors::current().onSurfaceVariant, this);
            notice->setAlignment(Qt::AlignCenter);
            m_child = notice;
        }
        m_layout->addWidget(m_child);
    }

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_child;
    // Starts at -1, which equals neither 0 (notice) nor 1 (screen), so the first refresh builds a
    // page.
    int m_shown = -1;
};

}  // namespace

AdministracaoScreen::AdministracaoScreen(QWidget *parent) : QWidget(parent), TabResetOnActivateMixin(this) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"administracaoScreen"_s);
    // The right is passed as a function, so it is worked out from the current session at each call
    // and not frozen at construction.
    m_auditLog = new AuditLogController(
        SalesLocalDataSource(), [] { return accessControlProvider().canViewAudit(adminSessionUser()); }, this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"administracaoTabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    const QColor ink = colors.onSurfaceVariant;
    // The order of the tabs must match the order of the builders in buildBody. Index 0 has to stay
    // the audit tab, as auditTab, onTabChanged and tentarCarregarAuditoria rely on it.
    m_tabs->addTab(QuarvIcon(QuarvGlyph::listAlt).toQIcon(18, ink), u"Auditoria"_s);
    m_tabs->addTab(QuarvIcon(QuarvGlyph::people).toQIcon(18, ink), u"Usuários"_s);
    m_tabs->addTab(QuarvIcon(QuarvGlyph::safety).toQIcon(18, ink), u"Perfis"_s);
    m_tabs->addTab(QuarvIcon(QuarvGlyph::share).toQIcon(18, ink), u"Organização"_s);
    m_layout->addWidget(m_tabs);
    buildBody();

    initTabResetOnActivate(m_tabs);
    // Connected after the tabs are added: QTabBar emits currentChanged when its first tab goes in,
    // which would otherwise start a load during construction.
    connect(m_tabs, &QTabBar::currentChanged, this, &AdministracaoScreen::onTabChanged);
    connect(&AppScope::root().get<AuthController>(), &NotifierBase::changed, this,
            &AdministracaoScreen::onSessionChanged);
    agendarCargaInicial();
}

AdministracaoScreen::~AdministracaoScreen() = default;

// Gives null when there is no body or no audit page in it, so callers have to test the result.
AuditLogTab *AdministracaoScreen::auditTab() const {
    return m_body ? qobject_cast<AuditLogTab *>(m_body->bodyAt(0)) : nullptr;
}

void AdministracaoScreen::buildBody() {
    AuditLogController *auditLog = m_auditLog;
    QList<TabIndexedStackBody::Builder> builders{
        [auditLog]() -> QWidget * { return new AuditLogTab(auditLog); },
        []() -> QWidget * { return new UserManagementSettingsScreen; },
        []() -> QWidget * { return new adminPerfisTabHolder; },
        []() -> QWidget * { return new OrganizacaoCompartilhamentoAdminScreen; },
    };
    // On a rebuild the old body is hidden at once and deleted later, so it doesn't show beside the
    // new one and may still be on the call stack.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new TabIndexedStackBody(m_tabs, std::move(builders), tabBodyResetKey(), this);
    m_body->setObjectName(u"administracaoBody"_s);
    m_layout->addWidget(m_body, 1);
}

void AdministracaoScreen::rebuildTabs() { buildBody(); }

// In the constructor the widget isn't visible yet, so the load is left to showEvent. When called
// later from onSessionChanged on a visible screen, a zero timer starts it from the event loop.
void AdministracaoScreen::agendarCargaInicial() {
    if (m_cargaAgendada) {
        return;
    }
    m_cargaAgendada = true;
    // After the frame being built: the hub shows before the request leaves.
    if (isVisible()) {
        QTimer::singleShot(0, this, &AdministracaoScreen::tentarCarregarAuditoria);
    } else {
        m_cargaAoMostrar = true;
    }
}

void AdministracaoScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Cleared before the timer is set, so hiding and showing the screen again doesn't load a
    // second time.
    if (m_cargaAoMostrar) {
        m_cargaAoMostrar = false;
        QTimer::singleShot(0, this, &AdministracaoScreen::tentarCarregarAuditoria);
    }
}

// On another tab it does nothing and leaves the load marked as arranged; onTabChanged calls it
// again when the user comes back. Without the right it clears the mark, so that onSessionChanged
// can arrange a new attempt.
void AdministracaoScreen::tentarCarregarAuditoria() {
    if (m_tabs->currentIndex() != 0) {
        return;
    }
    if (m_auditLog->mayView()) {
        m_auditLog->recarregar();
    } else {
        m_cargaAgendada = false;
    }
}

void AdministracaoScreen::onTabChanged(int index) {
    if (index == 0) {
        tentarCarregarAuditoria();
    }
}

void AdministracaoScreen::onSessionChanged() {
    if (AuditLogTab *tab = auditTab()) {
        tab->refreshRight();
    }
    const AuditLogState &s = m_auditLog->state();
    // A user without the right at first show leaves the mark cleared; when a session change grants
    // the right and nothing is loaded or loading, this arranges the load. Once a load has been
    // made, session changes don't repeat it.
    if (m_auditLog->mayView() && !s.carregou && !s.carregando && !m_cargaAgendada) {
        agendarCargaInicial();
    }
}

}  // namespace qv
