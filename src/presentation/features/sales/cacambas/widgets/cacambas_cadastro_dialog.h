#pragma once

// The create and edit dialog of a dumpster: code (in capitals while typed),
// model, dimensions, tare, status and the pin colour among the ten swatches.
// "Salvar" checks the form and sends it from inside the dialog: a refusal is
// shown in the dialog with every field kept, a success closes it, reports
// its message and reloads the screen's lists. While the request runs both
// buttons are disabled and a second press sends nothing.
#include "presentation/features/sales/cacambas/state/cacambas_registry_rules.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QAbstractButton>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {

class CacambasController;
class FormTextField;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

// One circular swatch of the pin colours (34 px): a black ring 2.5 px wide
// when chosen, a white ring 1 px wide otherwise.
class CacambaCorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiametro = 34;
    CacambaCorSwatch(QColor cor, QWidget *parent = nullptr);
    QColor cor() const { return m_cor; }
    QSize sizeHint() const override { return {kDiametro, kDiametro}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_cor;
};

class CacambaCadastroDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    enum class Modo { cadastro, edicao };

    CacambaCadastroDialog(CacambasController &controller, Modo modo, cacambas::FormularioCacamba formulario,
                          QWidget *parent = nullptr);

    // "Salvar".
    QCoro::Task<> salvar();

    // What the dialog holds now.
    cacambas::FormularioCacamba formulario() const;
    bool isSaving() const { return m_saving; }
    Modo modo() const { return m_modo; }

    // The controls (tests).
    FormTextField *codigoField() const { return m_codigo; }
    FormTextField *modeloField() const { return m_modelo; }
    FormTextField *medidasField() const { return m_medidas; }
    FormTextField *taraField() const { return m_tara; }
    QComboBox *statusCombo() const { return m_status; }
    QLabel *erroLabel() const { return m_erro; }
    const QList<CacambaCorSwatch *> &swatches() const { return m_swatches; }
    QuarvDialogPrimaryButton *salvarButton() const { return m_salvar; }
    QuarvDialogSecondaryButton *cancelarButton() const { return m_cancelar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setSaving(bool saving);
    void escolherCor(const QColor &cor);
    void mostrarErro(const QString &mensagem);

    QPointer<CacambasController> m_controller;
    Modo m_modo;
    cacambas::FormularioCacamba m_inicial;
    QColor m_cor;
    bool m_saving = false;

    FormTextField *m_codigo = nullptr;
    FormTextField *m_modelo = nullptr;
    FormTextField *m_medidas = nullptr;
    FormTextField *m_tara = nullptr;
    QComboBox *m_status = nullptr;
    QLabel *m_erro = nullptr;
    QList<CacambaCorSwatch *> m_swatches;
    QuarvDialogPrimaryButton *m_salvar = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvProgressRing *m_progresso = nullptr;
};

// "Cadastrar caçamba" over `context` (a tap outside does not close it);
// completes true once a dumpster was created.
QCoro::Task<bool> showCadastrarCacambaDialog(QWidget *context, CacambasController &controller);

// "Editar caçamba" of a registry row; a row without an id above 0 only tells
// "Não foi possível identificar a caçamba para edição.". Completes true once
// the change was stored.
QCoro::Task<bool> showEditarCacambaDialog(QWidget *context, CacambasController &controller, QJsonObject row);

}  // namespace qv
