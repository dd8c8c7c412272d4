#pragma once

#include "domain/entities/desvio_batida.h"
#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_periodo_range.h"
#include "domain/entities/ponto_registro_metadados.h"
#include "domain/entities/tipo_batida_ponto.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

// The look of one punch row, left to the caller: the punch record, and the
// punch types, metadata and deviations of the listed punches by punch id.
using PontoRegistroRowBuilder = std::function<QWidget *(
    const QJsonObject &registro, const QHash<qint64, BatidaClassificada> &classificacao,
    const QHash<qint64, PontoRegistroMetadados> &metadados, const QHash<qint64, DesvioBatida> &desvios)>;

// Texts of the employee's punches sheet.
namespace RegistrosColaboradorTexts {
inline const QString kHojePrefixo = QStringLiteral("Hoje \u00B7 ");
inline const QString kSelecionarPeriodo = QStringLiteral("Selecionar periodo");
inline const QString kRegistrosSufixo = QStringLiteral(" registro(s)");
inline const QString kVazio = QStringLiteral("Nenhum registro no periodo selecionado.");
inline const QString kFechar = QStringLiteral("Fechar");
}  // namespace RegistrosColaboradorTexts

// The punches fetched per period, at most.
inline constexpr int kRegistrosColaboradorLimite = 500;

// The period's punches of an employee in the order the sheet lists them:
// newest first by "data_hora", records whose time does not read after all
// others (in the order they came). Without a code, only the records that
// belong to the reference are kept (the service then answers everybody's).
QList<QJsonObject> registrosDoColaboradorOrdenados(QList<QJsonObject> registros, const PontoColaboradorOpcao &colaborador);

// The period's label: "Hoje · " and the date while no range was picked and
// the period is today alone; else the period's short label (dd/MM/yyyy).
QString rotuloPeriodoRegistros(const PontoPeriodoRange &intervalo, bool personalizado, const QDate &hoje);

// One employee's time-clock punches over a period, today at first, newest
// first; the period button picks another range. The schedule the punches are
// measured against is read once, with the first load (the company's week
// when the service has none). A failed fetch lists nothing, silently.
class PontoRegistrosColaboradorSheet : public QWidget {
    Q_OBJECT
public:
    PontoRegistrosColaboradorSheet(PontoRegistroRowBuilder rowBuilder, PontoColaboradorOpcao colaborador,
                                   SalesLocalDataSource client, PontoJornadaConfig jornada, QWidget *parent = nullptr);

    // Shown state (tests).
    bool isLoading() const { return m_loading; }
    const QList<QJsonObject> &registros() const { return m_registros; }
    const std::optional<PontoEscalaConfig> &escala() const { return m_escala; }
    const PontoPeriodoRange &intervalo() const { return m_intervalo; }
    QString rotuloPeriodo() const;

    // The user's actions, as the controls run them.
    QCoro::Task<> selecionarPeriodo();
    QCoro::Task<> carregarRegistros();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> carregarEscala(qint64 codigo);
    void render();
    void placePeriodo();

    PontoRegistroRowBuilder m_rowBuilder;
    PontoColaboradorOpcao m_colaborador;
    SalesLocalDataSource m_client;
    PontoJornadaConfig m_jornada;
    bool m_loading = true;
    QList<QJsonObject> m_registros;
    std::optional<PontoEscalaConfig> m_escala;
    PontoPeriodoRange m_intervalo;
    std::optional<PickedDateRange> m_personalizado;

    QBoxLayout *m_periodoLayout = nullptr;
    QLabel *m_periodo = nullptr;
    QPushButton *m_selecionar = nullptr;
    QLabel *m_contagem = nullptr;
    QStackedWidget *m_corpo = nullptr;
    QWidget *m_lista = nullptr;
    QVBoxLayout *m_listaLayout = nullptr;
};

// Shows the sheet over the context's window; completes once it is closed.
QCoro::Task<> mostrarRegistrosColaboradorPonto(PontoRegistroRowBuilder rowBuilder, PontoColaboradorOpcao colaborador,
                                               QWidget *context, SalesLocalDataSource client,
                                               PontoJornadaConfig jornada);

}  // namespace qv
