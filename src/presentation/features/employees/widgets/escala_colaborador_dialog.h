#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class PontoHorarioSemanaEditor;

// One employee's weekly shift schedule: the stored one when the service has
// one with days, else the company journey's week. HR edits each day's hours
// and may give a working day a daily rate of its own; "Salvar" sends the
// whole schedule and closes with true, a refusal keeps every edit. A failed
// load edits the company's week, silently.
class EscalaColaboradorDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    EscalaColaboradorDialog(qint64 codigoFuncionario, QString nome, PontoJornadaConfig jornada,
                            SalesLocalDataSource client, QWidget *parent = nullptr);

    // Shown state (tests).
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const PontoEscalaConfig &escala() const { return m_escala; }
    const QList<PontoJornadaDiaConfig> &diasEditor() const { return m_diasEditor; }
    const QHash<int, PontoEscalaDiaConfig> &valoresDiarios() const { return m_valores; }
    PontoHorarioSemanaEditor *editor() const { return m_editor; }

    // The user's actions, as the controls run them.
    void copiarPadraoEmpresa();
    void escolherModo(int diaSemana, const QString &modo);
    void digitarValor(int diaSemana, const QString &texto);
    QCoro::Task<> salvar();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

private:
    QCoro::Task<> carregar();
    void syncDiasEditor();
    void setDiasEditor(QList<PontoJornadaDiaConfig> dias);
    QWidget *buildForm();
    void renderValores();
    QWidget *valorDiariaDia(QWidget *parent, const PontoJornadaDiaConfig &dia);
    void renderValorHora(int diaSemana);
    // The message the day's typed rate stands under, none while it reads.
    std::optional<QString> erroValorDoDia(int diaSemana) const;
    void renderEstado();

    qint64 m_codigo = 0;
    QString m_nome;
    PontoJornadaConfig m_jornada;
    SalesLocalDataSource m_client;
    bool m_loading = true;
    bool m_saving = false;
    PontoEscalaConfig m_escala;
    QList<PontoJornadaDiaConfig> m_diasEditor;
    QHash<int, PontoEscalaDiaConfig> m_valores;
    // A rate field's text by weekday, from its first display on; what is saved
    // is the rate in m_valores.
    QHash<int, QString> m_textosValor;

    QStackedWidget *m_pilha = nullptr;
    QWidget *m_usarPadrao = nullptr;
    PontoHorarioSemanaEditor *m_editor = nullptr;
    QVBoxLayout *m_valoresLayout = nullptr;
    QWidget *m_valoresBox = nullptr;
    QHash<int, QLabel *> m_valorHora;
};

// Opens the dialog over the root window (a click outside does not close it):
// true once the schedule was saved, none when it was cancelled.
QCoro::Task<std::optional<bool>> mostrarDialogoEscalaColaborador(QWidget *context, qint64 codigoFuncionario,
                                                                 SalesLocalDataSource client,
                                                                 PontoJornadaConfig jornada, QString nome);

}  // namespace qv
