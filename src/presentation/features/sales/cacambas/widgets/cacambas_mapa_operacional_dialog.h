#pragma once

// The operational map: a full-screen dialog of the dumpster screen with the
// allocated dumpsters on the tile map, one marker each in its marker colour,
// and the focused dumpster's details and actions beside the map (desktop, from
// 900 px of width) or under it (compact). The actions trace a route from the
// device to the dumpster and hand it to the web maps page, trace and draw the
// driving route from the dumpster to the company, share the dumpster's
// location through the messaging link, change its marker colour, and finish
// its allocation (the map closes first, then the pick-up dialog opens).
//
// The dialog's state lives from opening to closing. An answer that arrives
// after the focus moved to another row only clears its action's running flag:
// a route, summary or share result is applied only to the row it was asked
// for. After every wait an action goes on only while the screen and the dialog
// still exist.
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_mapa_operacional_rules.h"
#include "utils/map/map_tile_source.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qv {
class CacambasController;
class MapTileView;
class MapViewTypeSelector;
class QuarvProgressRing;
}  // namespace qv

namespace qv::cacambas {

class CacambasRotasService;
struct MapaOpPainelWidgets;

class CacambasMapaOperacionalDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kCorRota = 0xFF1976D2;
    static constexpr QRgb kCorRotuloEmpresa = 0xFF1565C0;
    static constexpr QRgb kCorBotaoEmpresa = 0xFF303F9F;
    static constexpr QRgb kCorCompartilhar = 0xFF388E3C;
    static constexpr QSize kTamanhoMarcador{140, 66};
    static constexpr QSize kTamanhoMarcadorEmpresa{120, 64};

    // The five actions, in the panel's order.
    enum class Acao { rotaCacamba, rotaEmpresa, compartilhar, corPino, finalizar };

    // `linhas`: the rows with coordinates (at least one); `context`: the
    // screen (the dialog stops every action once it is gone).
    CacambasMapaOperacionalDialog(QPointer<CacambasController> controller,
                                  std::shared_ptr<const CacambasRotasService> rotas, QList<QJsonObject> linhas,
                                  int indiceInicial, QWidget *context, QWidget *parent = nullptr);
    ~CacambasMapaOperacionalDialog() override;

    QSize sizeHint() const override;

    // The operations of the open dialog.
    void focusIndex(int index);
    QCoro::Task<> tracarRotaAteCacambaExterna();
    QCoro::Task<> tracarRotaAteEmpresa();
    QCoro::Task<> compartilharCacambaExterna();
    void escolherCorMarcador();
    // Keeps the focused row for the pick-up and closes the dialog.
    void finalizar();
    void fechar();
    // Set once the dialog has closed: every action still running is dropped.
    void marcarFechado();
    bool canUpdateDialog() const;

    // State, for the owner and tests.
    const QList<QJsonObject> &linhas() const { return m_linhas; }
    bool umaLinha() const { return m_umaLinha; }
    int focado() const { return m_focado; }
    const QJsonObject &linhaFocada() const { return m_linhas.at(m_focado); }
    const QList<GeoPoint> &linhaRota() const { return m_linhaRota; }
    const std::optional<GeoPoint> &posicaoEmpresa() const { return m_posicaoEmpresa; }
    const QString &status() const { return m_status; }
    const std::optional<QString> &erro() const { return m_erro; }
    const ExecucaoMapaOperacional &execucao() const { return m_execucao; }
    MapViewType viewType() const { return m_viewType; }
    bool isDesktop() const { return m_desktop; }
    bool isClosed() const { return m_closed; }
    // The row "Finalizar" closed the dialog for.
    const std::optional<QJsonObject> &linhaParaFinalizar() const { return *m_linhaParaFinalizar; }
    // The same, kept past the dialog (the route may delete it on closing).
    std::shared_ptr<const std::optional<QJsonObject>> saidaFinalizar() const { return m_linhaParaFinalizar; }
    QString titulo() const;
    // The marker colour of a row, from the screen's colour table.
    QColor corDaLinha(int index) const;

    // The controls (tests).
    MapTileView *mapView() const { return m_map; }
    MapViewTypeSelector *viewTypeSelector() const { return m_selector; }
    QPushButton *fecharButton() const { return m_fecharDesktop; }
    QLabel *tituloLabel() const;
    QAbstractButton *anteriorButton() const;
    QAbstractButton *proximoButton() const;
    QAbstractButton *fecharCompactoButton() const;
    QPushButton *botaoAcao(Acao acao) const;
    QuarvProgressRing *anelAcao(Acao acao) const;
    QWidget *painel() const;
    // The texts the panel shows now, one a line.
    QString textoPainel() const;
    int marcadorDaLinha(int index) const { return m_marcadores.value(index); }
    int marcadorEmpresa() const { return m_marcadorEmpresa; }
    int polilinhaRota() const { return m_polilinha; }

    // A marker's picture: the label box over the truck icon in `cor`.
    static QPixmap pixmapMarcador(const QString &rotulo, const QColor &cor, bool focado, qreal dpr = 1.0);
    static QPixmap pixmapMarcadorEmpresa(qreal dpr = 1.0);

Q_SIGNALS:
    // After every applied change (tests wait on it).
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the route to the dumpster and the share take along across their
    // waits: the focus they started under, the row and the routes.
    struct AcaoIniciada {
        quint64 geracao = 0;
        QJsonObject row;
        std::shared_ptr<const CacambasRotasService> rotas;
    };
    // Starts one of the two (neither may run): its running flag on, the error
    // cleared; none when it may not start.
    std::optional<AcaoIniciada> iniciarAcaoExterna(bool ExecucaoMapaOperacional::*executando);
    void applyState(const std::function<void()> &change);
    void render();
    void renderPainel();
    void renderMapa();
    void construirLayout();
    QWidget *construirPainelDesktop();
    QWidget *construirPainelCompacto();
    void posicionarSobreMapa();
    void moverCamera(GeoPoint point, double zoom);

    QPointer<CacambasController> m_controller;
    std::shared_ptr<const CacambasRotasService> m_rotas;
    QPointer<QWidget> m_context;
    bool m_hadContext = false;

    QList<QJsonObject> m_linhas;
    bool m_umaLinha = false;
    int m_focado = 0;
    // Moves with every focus change: an answer asked under another value is
    // for a row no longer focused.
    quint64 m_geracaoFoco = 0;
    QList<GeoPoint> m_linhaRota;
    std::optional<GeoPoint> m_posicaoEmpresa;
    QString m_status;
    std::optional<QString> m_erro;
    ExecucaoMapaOperacional m_execucao;
    MapViewType m_viewType = MapViewType::padrao;
    bool m_desktop = true;
    bool m_closed = false;
    std::shared_ptr<std::optional<QJsonObject>> m_linhaParaFinalizar = std::make_shared<std::optional<QJsonObject>>();

    QWidget *m_surface = nullptr;
    QBoxLayout *m_surfaceLayout = nullptr;
    QWidget *m_mapArea = nullptr;
    MapTileView *m_map = nullptr;
    MapViewTypeSelector *m_selector = nullptr;
    QPushButton *m_fecharDesktop = nullptr;
    std::unique_ptr<MapaOpPainelWidgets> m_painel;

    QHash<int, int> m_marcadores;          // row -> marker id
    QHash<int, QString> m_aparenciaMarcador;  // row -> what its picture shows
    QHash<QString, QPixmap> m_pixmaps;
    int m_marcadorEmpresa = 0;
    int m_polilinha = 0;
    QList<GeoPoint> m_linhaDesenhada;
};

// Opens the operational map over the screen: the given rows, or the screen's
// map list when none are given. No rows: "Nenhuma caçamba para exibir no
// mapa."; none with coordinates: "A caçamba selecionada não possui
// coordenadas válidas para o mapa." (the screen's message bar, no dialog).
// Completes when the dialog closed, after the pick-up it was closed for.
QCoro::Task<> showMapaOperacionalDialog(QWidget *context, QPointer<CacambasController> controller,
                                        std::shared_ptr<const CacambasRotasService> rotas,
                                        std::optional<QList<QJsonObject>> itens, int indiceInicial = 0);

}  // namespace qv::cacambas
