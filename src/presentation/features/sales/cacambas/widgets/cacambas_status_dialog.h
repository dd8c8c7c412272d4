#pragma once

// The "Alterar status" dialog of a registry row: one choice among
// "Disponível", "Manutenção" and "Alocada". "Salvar" sends the chosen status
// from inside the dialog (also when unchanged): a refusal is shown in the
// dialog, a success closes it, reports "Status atualizado." and reloads the
// screen's lists. While the request runs a second press sends nothing.
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QJsonObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;

namespace qv {

class CacambasController;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

class CacambaStatusDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    CacambaStatusDialog(CacambasController &controller, qint64 id, const QString &status, QWidget *parent = nullptr);

    // "Salvar".
    QCoro::Task<> salvar();
    bool isSaving() const { return m_saving; }

    QComboBox *statusCombo() const { return m_status; }
    QLabel *erroLabel() const { return m_erro; }
    QuarvDialogPrimaryButton *salvarButton() const { return m_salvar; }
    QuarvDialogSecondaryButton *cancelarButton() const { return m_cancelar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setSaving(bool saving);

    QPointer<CacambasController> m_controller;
    qint64 m_id = 0;
    bool m_saving = false;
    QComboBox *m_status = nullptr;
    QLabel *m_erro = nullptr;
    QuarvDialogPrimaryButton *m_salvar = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvProgressRing *m_progresso = nullptr;
};

// The status dialog of a row over `context`. A row without an id, or one whose
// status is locked by an allocation, only tells why (nothing opens).
// Completes true once the status was stored.
QCoro::Task<bool> showAlterarStatusCacambaDialog(QWidget *context, CacambasController &controller, QJsonObject row);

}  // namespace qv
