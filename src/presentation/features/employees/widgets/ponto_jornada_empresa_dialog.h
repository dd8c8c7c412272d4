#pragma once

#include "domain/entities/ponto_jornada_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QList>

#include <qcoro/qcorotask.h>

class QToolButton;

namespace qv {

class PontoHorarioSemanaEditor;

// The company's working week on the time clock: per weekday whether it is
// worked, its times and break, and the tolerance of the punch checks.
// "Salvar" sends the whole journey, its top-level times taken from the first
// working day; a refusal keeps every edit.
class PontoJornadaEmpresaDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    PontoJornadaEmpresaDialog(PontoJornadaConfig jornada, SalesLocalDataSource client, QWidget *parent = nullptr);

    // Shown state (tests).
    bool isSaving() const { return m_saving; }
    const QList<PontoJornadaDiaConfig> &dias() const { return m_dias; }
    int toleranciaMinutos() const { return m_tolerancia; }
    PontoHorarioSemanaEditor *editor() const { return m_editor; }

    // The user's actions, as the controls run them.
    void aplicarHorarioPadraoATodos();
    QCoro::Task<> salvar();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

private:
    void buildForm();
    void setDias(QList<PontoJornadaDiaConfig> dias);
    void renderEstado();

    PontoJornadaConfig m_jornada;
    SalesLocalDataSource m_client;
    QList<PontoJornadaDiaConfig> m_dias;
    int m_tolerancia = 15;
    bool m_saving = false;

    QToolButton *m_copiar = nullptr;
    PontoHorarioSemanaEditor *m_editor = nullptr;
};

// Opens the dialog over the root window (a click outside does not close it):
// true once the journey was saved, false when it was cancelled.
QCoro::Task<bool> mostrarDialogoJornadaEmpresa(QWidget *context, SalesLocalDataSource client,
                                               PontoJornadaConfig jornada);

}  // namespace qv
