#pragma once

#include "domain/entities/employee.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "services/ponto/ponto_dispositivo_service.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace qv {


// The "Ponto" tab of an employee's details: how the employee is known to the
// yard's time clock, the active clock, and the history of sending the
// employee to clocks; with the actions to see the employee's punches, send
// the employee to the active clock, try a face capture and open the
// employee's schedule. Every send or capture is written to the service as a
// link between the employee and the clock, and those links are the history.
// On a window narrower than 900 px the actions live in a floating fan menu.
class EmployeePontoPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLarguraAmpla = 900;

    explicit EmployeePontoPanel(Employee employee, QWidget *parent = nullptr);

    const Employee &employee() const { return m_employee; }
    QString refPonto() const;
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool isWide() const { return m_wide; }
    const std::optional<PontoDispositivoConfig> &dispositivoAtivo() const { return m_ativo; }
    const QList<QJsonObject> &vinculos() const { return m_vinculos; }
    const std::optional<QString> &mensagem() const { return m_mensagem; }
    MobileFanFabMenu *fabMenu() const { return m_fab; }

    // The user's actions, as the controls run them.
    QCoro::Task<> carregar();
    QCoro::Task<> sincronizar();
    QCoro::Task<> capturarBiometria();
    QCoro::Task<> verRegistros();
    QCoro::Task<> abrirEscala();

    // The floating menu's actions of the narrow layout, in their order.
    QList<MobileFanFabAction> mobileFabActions();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> registrarVinculo(QString status, std::optional<bool> temBiometria = std::nullopt,
                                   std::optional<QString> ultimoErro = std::nullopt);
    QCoro::Task<PontoJornadaConfig> jornadaEmpresa();
    void buildConteudo();
    void render();
    void renderLargura();
    void posicionarFab();

    Employee m_employee;
    SalesLocalDataSource m_client;
    PontoDispositivoService m_dispositivos;
    bool m_loading = true;
    bool m_busy = false;
    bool m_wide = true;
    std::optional<PontoDispositivoConfig> m_ativo;
    QList<QJsonObject> m_vinculos;
    std::optional<QString> m_mensagem;

    QStackedWidget *m_pilha = nullptr;
    QLabel *m_matricula = nullptr;
    QLabel *m_dispositivo = nullptr;
    QWidget *m_botoes = nullptr;
    QWidget *m_espacoFab = nullptr;
    QPushButton *m_verRegistros = nullptr;
    QPushButton *m_enviar = nullptr;
    QPushButton *m_capturar = nullptr;
    QPushButton *m_escala = nullptr;
    QWidget *m_enviandoRing = nullptr;
    QLabel *m_mensagemLabel = nullptr;
    QWidget *m_historico = nullptr;
    QVBoxLayout *m_historicoLayout = nullptr;
    MobileFanFabMenu *m_fab = nullptr;
};

}  // namespace qv
