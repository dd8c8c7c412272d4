#pragma once

#include "domain/entities/dvr_config.h"
#include "domain/entities/pesagem_camera_operacional.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace qv {

class ClockTimer;
class DvrStreamView;
class PesagemCameraMiniatura;

// The truck weighing screen's four cameras of the weighing area, 2 by 2, on
// the channels of the DVR in use, with the camera of the ticket's step marked.
//
// The panel keeps the DVR in use, its password, a restart counter and whether
// the live views may run. The views start 280 ms after every scheduling, which
// first releases all four, so at most four thumbnails and one enlarged view
// play at once. A DVR without a password starts none; without a DVR the panel
// offers only "Configurar DVR". Every view goes with the panel.
class PesagemCamerasPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kEsperaStreams{280};
    static constexpr int kEspacoGrade = 6;

    explicit PesagemCamerasPanel(QWidget *parent = nullptr);
    ~PesagemCamerasPanel() override;

    // Where the panel's notices go (the screen's own); without one they are
    // snack bars of 4 s.
    void setMensageiro(std::function<void(const QString &)> mensageiro) { m_mensageiro = std::move(mensageiro); }

    // The panel's state.
    const std::optional<DvrConfig> &dvr() const { return m_dvr; }
    const std::optional<QString> &senha() const { return m_senha; }
    int reinicio() const { return m_reinicio; }
    bool streamsProntos() const { return m_streamsProntos; }
    bool dvrCarregado() const { return m_dvrCarregado; }
    PesagemCameraOperacional cameraDestacada() const { return m_destacada; }

    // The controls (tests and the screen's benchmark).
    PesagemCameraMiniatura *miniatura(PesagemCameraOperacional camera) const;
    QPushButton *botaoConfigurarDvr() const { return m_configurar; }
    // The thumbnails' live views now running (none while the flag is off).
    QList<DvrStreamView *> viewsAtivas() const;

    // Marks the camera of the ticket's step; the views are kept.
    void setCameraDestacada(PesagemCameraOperacional camera);

    // Reads the active DVR and its password; with both, schedules the views.
    QCoro::Task<> carregarDvr();
    // Releases the four views and starts them again after the next frame and
    // 280 ms.
    void agendarStreams();
    // "Configurar DVR": the DVR registration; a saved DVR replaces the one in
    // use, raises the restart counter and schedules the views.
    QCoro::Task<> abrirCadastroDvr();
    // The camera enlarged, or the DVR registration when there is no DVR.
    QCoro::Task<> expandirCamera(PesagemCameraOperacional camera);

Q_SIGNALS:
    // The camera button of a thumbnail.
    void capturarPedido(PesagemCameraOperacional camera);
    // After every change of the state above.
    void estadoAlterado();

private:
    void render();
    void liberarStreams();
    void iniciarStreams();
    void mensagem(const QString &texto);

    std::optional<DvrConfig> m_dvr;
    std::optional<QString> m_senha;
    int m_reinicio = 0;
    bool m_streamsProntos = false;
    bool m_dvrCarregado = false;
    PesagemCameraOperacional m_destacada = PesagemCameraOperacional::entradaFrontal;
    quint64 m_agendamento = 0;
    // Raised by every DVR saved here, so a reading begun before gives way.
    quint64 m_versaoDvr = 0;
    std::function<void(const QString &)> m_mensageiro;

    QStackedWidget *m_corpo = nullptr;
    QWidget *m_semDvr = nullptr;
    QPushButton *m_configurar = nullptr;
    QWidget *m_grade = nullptr;
    QList<PesagemCameraMiniatura *> m_miniaturas;
    ClockTimer *m_espera = nullptr;
};

}  // namespace qv
