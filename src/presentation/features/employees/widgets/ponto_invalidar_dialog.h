#pragma once

#include "domain/entities/ponto_categoria_invalidacao.h"
#include "presentation/features/employees/state/ponto_invalidar_form.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace qv {

class FormTextField;
class QuarvDialogPrimaryButton;

// Asks why a punch is invalidated (a category and a reason) or why it is made
// active again (a reason). With a consistency warning the user must tick
// that they are aware of it before the primary button acts.
class PontoInvalidarDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    PontoInvalidarDialog(bool reativacao, PontoCategoriaInvalidacao categoriaInicial,
                         std::optional<QString> avisoConsistencia, QWidget *parent = nullptr);

    // The action of the primary button: closes with the answer, or does
    // nothing while the form may not act.
    void confirmar();

    // The shown state (tests).
    const PontoInvalidarForm &form() const { return m_form; }
    QComboBox *categoriaCombo() const { return m_categoria; }
    FormTextField *motivoField() const { return m_motivo; }
    QLabel *motivoLabel() const { return m_motivoLabel; }
    QCheckBox *cienteCheck() const { return m_ciente; }
    QuarvDialogPrimaryButton *confirmarButton() const { return m_confirmar; }

private:
    QWidget *buildForm(const std::optional<QString> &aviso);
    void render();

    PontoInvalidarForm m_form;
    QComboBox *m_categoria = nullptr;
    QLabel *m_motivoLabel = nullptr;
    FormTextField *m_motivo = nullptr;
    QCheckBox *m_ciente = nullptr;
    QuarvDialogPrimaryButton *m_confirmar = nullptr;
};

// Opens the dialog over the context's window; the answer of its primary
// button, or none when it was cancelled or closed otherwise.
QCoro::Task<std::optional<PontoInvalidarResultado>> mostrarDialogoInvalidarPontoRegistro(
    QWidget *context, bool reativacao,
    PontoCategoriaInvalidacao categoriaInicial = PontoCategoriaInvalidacao::duplicata,
    std::optional<QString> avisoConsistencia = std::nullopt);

// HR's confirmation that an invalidation is right: the trimmed note (possibly
// empty) of "Confirmar", or none when cancelled or closed.
QCoro::Task<std::optional<QString>> mostrarDialogoConfirmarInvalidacaoRh(QWidget *context);

}  // namespace qv
