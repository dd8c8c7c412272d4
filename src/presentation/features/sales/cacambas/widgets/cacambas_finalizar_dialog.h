#pragma once

// "Finalizar alocação": records the pick-up of an allocated dumpster, with
// its pick-up date-time (now at opening) and a note. "Finalizar" sends from
// inside the dialog: busy while the request runs (a second press sends
// nothing), a failure told in the dialog with the values kept, a success
// closes it, reports it and reloads the screen's lists. Each press writes the
// "[CacambaFinalizar] tentativa ..." debug line; a failure writes its own.
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;

namespace qv {

class CacambasController;
class CacambasDataHoraField;
class FormTextField;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

class CacambaFinalizarDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    // The ids sent: an allocation id or a dumpster id of 0 is not sent.
    CacambaFinalizarDialog(CacambasController &controller, qint64 alocacaoId, qint64 cacambaId,
                           QWidget *parent = nullptr);

    // "Finalizar".
    QCoro::Task<> finalizar();

    qint64 alocacaoId() const { return m_alocacaoId; }
    qint64 cacambaId() const { return m_cacambaId; }
    QDateTime dataRetirada() const;
    QString observacao() const;
    bool isSaving() const { return m_saving; }

    // The controls (tests).
    CacambasDataHoraField *retiradaField() const { return m_retirada; }
    FormTextField *observacaoField() const { return m_observacao; }
    QLabel *erroLabel() const { return m_erro; }
    QuarvDialogPrimaryButton *finalizarButton() const { return m_finalizar; }
    QuarvDialogSecondaryButton *cancelarButton() const { return m_cancelar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setSaving(bool saving);
    void mostrarErro(const QString &mensagem);

    QPointer<CacambasController> m_controller;
    qint64 m_alocacaoId = 0;
    qint64 m_cacambaId = 0;
    bool m_saving = false;

    CacambasDataHoraField *m_retirada = nullptr;
    FormTextField *m_observacao = nullptr;
    QLabel *m_erro = nullptr;
    QuarvDialogPrimaryButton *m_finalizar = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvProgressRing *m_progresso = nullptr;
};

// The pick-up flow of a row (a row of the allocated list, or the one the
// map's panel shows): the allocation id of alocacao_id, id_alocacao, id and
// the dumpster id of cacamba_id, id_cacamba, cacambaId; one of the two
// suffices, with neither it only tells why. The map calls it after closing
// itself.
QCoro::Task<> finalizarAlocacaoCacamba(QWidget *context, QPointer<CacambasController> controller, QJsonObject row);

}  // namespace qv
