#pragma once

#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/administracao/state/perfil_editor_session.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QToolButton;

namespace qv {

class PerfilEditorForm;
class QuarvDialogPrimaryButton;

// The profile editor as a full page (narrow windows): an app bar with the
// title, a close button and "Salvar", and the form under it.
class PerfilEditorPage : public QWidget {
    Q_OBJECT
public:
    PerfilEditorPage(std::shared_ptr<PerfilEditorSession> session, PerfisDataSource dataSource,
                     QWidget *parent = nullptr);

    // Pushes the page over the window of context; true when it saved.
    static QCoro::Task<bool> push(QWidget *context, std::shared_ptr<PerfilEditorSession> session,
                                  PerfisDataSource dataSource);

    bool isSaving() const { return m_saving; }
    PerfilEditorForm *form() const { return m_form; }
    QToolButton *closeButton() const { return m_close; }
    // Null for a read-only profile.
    QuarvDialogPrimaryButton *saveButton() const { return m_save; }

private:
    QCoro::Task<> salvar();
    void setSaving(bool saving);

    std::shared_ptr<PerfilEditorSession> m_session;
    PerfisDataSource m_dataSource;
    PerfilEditorForm *m_form = nullptr;
    QToolButton *m_close = nullptr;
    QuarvDialogPrimaryButton *m_save = nullptr;
    QWidget *m_ring = nullptr;
    bool m_saving = false;
};

}  // namespace qv
