#pragma once

#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/administracao/state/perfil_editor_session.h"
#include "presentation/features/administracao/state/perfis_permissoes_screen_state.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class QuarvDialogPrimaryButton;

// Lists the tenant's access profiles and edits their name, description and
// permission codes: in a form dialog on wide windows, on a full page on narrow
// ones (at most 768 wide). The drivers' profile "coletas" is shown read-only
// and system profiles cannot be deleted.
class PerfisPermissoesScreen : public QWidget {
    Q_OBJECT
public:
    explicit PerfisPermissoesScreen(QWidget *parent = nullptr);

    // The administration's profiles tab: this screen when the logged-in user
    // may manage profiles, else a notice.
    static QWidget *createTab(QWidget *parent = nullptr);

    const PerfisPermissoesScreenState &state() const { return m_state; }

    static constexpr int kNarrowWidth = 768;
    static inline const QString kNoPermission = QStringLiteral("Sem permissão para gerenciar perfis.");

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> openEditor(std::optional<PerfilResumo> perfil);
    QCoro::Task<bool> showEditorDialog(std::shared_ptr<PerfilEditorSession> session);
    QCoro::Task<> salvarPerfil(QWidget *dialog, std::shared_ptr<PerfilEditorSession> session);
    QCoro::Task<> deletePerfil(PerfilResumo perfil);

    void setState(PerfisPermissoesScreenState state);
    void render();
    void rebuildRows();
    void arrangeHeader();
    bool isNarrow() const;

    PerfisDataSource m_dataSource;
    PerfisPermissoesScreenState m_state;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_listPage = nullptr;
    QBoxLayout *m_header = nullptr;
    QuarvDialogPrimaryButton *m_newButton = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};

}  // namespace qv
