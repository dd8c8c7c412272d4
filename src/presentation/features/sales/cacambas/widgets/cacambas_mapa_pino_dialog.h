#pragma once

// The pin picker: a dialog in which the user places the point of a delivery
// address on the map, by typing an address or a postal code (with live
// suggestions and a full search over the public geocoders) or by tapping the
// map. It answers the chosen point with the address found for it. The same
// dialog shows a stored address read-only.
#include "presentation/features/sales/cacambas/controller/cacambas_geocoding_service.h"
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"
#include "utils/map/map_tile_source.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QAction;

namespace qv {
class FormTextField;
class MapTileView;
class MapViewTypeSelector;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;
}  // namespace qv

namespace qv::cacambas {

// What the picker answers on "Usar este pino": the pin, and the address the
// reverse geocoding found for it (none when no service gave one).
struct MapaPinoResultado {
    GeoPoint posicao;
    std::optional<EnderecoGeocodificado> endereco;
};

struct MapaPinoOpcoes {
    bool allowSelection = true;  // false: read-only, the dialog always answers none
    QString title = QStringLiteral("Selecionar pino no mapa");
};

// The picker's content, shown in a dialog route by pickCoordinatesOnMap. Its
// state lives only while it is open; every change goes through applyState,
// which does nothing once the dialog has closed or its screen has gone.
//
// Searches (live suggestions and the full search) share one sequence: a run
// overtaken by a newer one sends nothing more and its outcome is dropped, so
// older suggestions never replace newer ones. The reverse geocoding of a
// tapped point is overtaken by the next tap the same way.
struct CacambasMapaPinoLiveRunEnd;

class CacambasMapaPinoDialog : public QWidget {
    Q_OBJECT
public:
    struct Abertura {
        QString query;
        QString cep;
        GeoPoint pin;
        bool hasPoint = false;
        MapaPinoOpcoes opcoes;
        bool desktop = true;
    };

    CacambasMapaPinoDialog(CacambasGeocodingService service, Abertura abertura, QWidget *context,
                           std::shared_ptr<std::optional<MapaPinoResultado>> resultado, QWidget *parent = nullptr);
    ~CacambasMapaPinoDialog() override;

    QSize sizeHint() const override;
    // The desktop dialog takes its own size (the map fills it), not its
    // wrapped texts' height for a width.
    bool hasHeightForWidth() const override { return !m_desktop && QWidget::hasHeightForWidth(); }

    // The operations of the open dialog.
    bool canUpdateDialog() const;
    QString composeQuery() const;
    QCoro::Task<> runLiveSuggestions(QString text);
    QCoro::Task<> runSearch(bool silent = false);
    QCoro::Task<> aplicarSugestaoEndereco(QJsonObject item);
    QCoro::Task<> atualizarEnderecoDoPino(GeoPoint point);
    // "Usar este pino".
    QCoro::Task<> confirmar();
    // A tap on the map (selection mode only).
    void tocarMapa(GeoPoint point);
    // Set once the dialog has closed: timers stopped, every run dropped.
    void marcarFechado();

    // State, for the owner and tests.
    GeoPoint pin() const { return m_pin; }
    bool hasPoint() const { return m_hasPoint; }
    bool isSelection() const { return m_opcoes.allowSelection; }
    bool isDesktop() const { return m_desktop; }
    bool isSearching() const { return m_searching; }
    // Live-suggestion runs that ended, applied, dropped or overtaken.
    int liveRunsEnded() const { return m_liveRunsEnded; }
    bool isResolvingPin() const { return m_resolvingPin; }
    bool isClosed() const { return m_closed; }
    const std::optional<QString> &message() const { return m_message; }
    const QList<QJsonObject> &suggestions() const { return m_suggestions; }
    MapViewType viewType() const { return m_viewType; }

    // The controls (tests).
    QLineEdit *searchEdit() const;
    QLineEdit *cepEdit() const;
    QAction *buscarAgoraAction() const { return m_buscarAgora; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QLabel *coordinatesLabel() const { return m_coordinates; }
    QListWidget *suggestionList() const { return m_suggestionList; }
    MapTileView *mapView() const { return m_map; }
    MapViewTypeSelector *viewTypeSelector() const { return m_selector; }
    QuarvDialogPrimaryButton *usarPinoButton() const { return m_usar; }
    QuarvDialogSecondaryButton *closeButton() const { return m_fechar; }
    QTimer &typingTimer() { return m_typingTimer; }
    QTimer &pinTimer() { return m_pinTimer; }

Q_SIGNALS:
    // After every applied change (tests wait on it).
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct CacambasMapaPinoLiveRunEnd;
    int m_liveRunsEnded = 0;
    void buildLayout(const QString &title);
    QWidget *buildBody();
    void applyState(const std::function<void()> &change);
    void render();
    void firstFrame();
    void moverMapa(GeoPoint point);
    void placeSelector();
    void fechar();
    std::function<bool()> searchStillWanted(int generation) const;

    CacambasGeocodingService m_service;
    MapaPinoOpcoes m_opcoes;
    bool m_desktop = true;
    QPointer<QWidget> m_context;
    bool m_hadContext = false;
    std::shared_ptr<std::optional<MapaPinoResultado>> m_resultado;

    GeoPoint m_pin;
    bool m_hasPoint = false;
    MapViewType m_viewType = MapViewType::padrao;
    bool m_searching = false;
    bool m_resolvingPin = false;
    bool m_confirming = false;
    std::optional<QString> m_message;
    QList<QJsonObject> m_suggestions;
    bool m_closed = false;
    bool m_firstFrameDone = false;
    int m_searchGeneration = 0;
    int m_pinGeneration = 0;
    QString m_pendingLiveText;
    GeoPoint m_pendingPinPoint;
    QTimer m_typingTimer;
    QTimer m_pinTimer;

    FormTextField *m_cepField = nullptr;
    FormTextField *m_searchField = nullptr;
    QAction *m_buscarAgora = nullptr;
    QuarvProgressRing *m_searchRing = nullptr;
    QLabel *m_messageLabel = nullptr;
    QListWidget *m_suggestionList = nullptr;
    MapTileView *m_map = nullptr;
    int m_marker = 0;
    MapViewTypeSelector *m_selector = nullptr;
    QLabel *m_coordinates = nullptr;
    QuarvDialogPrimaryButton *m_usar = nullptr;
    QuarvProgressRing *m_usarRing = nullptr;
    QuarvDialogSecondaryButton *m_fechar = nullptr;
};

// Opens the picker over `context`; completes when it closes, with the chosen
// pin, or none when the user closed it without confirming.
QCoro::Task<std::optional<MapaPinoResultado>> pickCoordinatesOnMap(QWidget *context, QString query, QString cep,
                                                                   std::optional<GeoPoint> initialPoint,
                                                                   MapaPinoOpcoes opcoes = {});

}  // namespace qv::cacambas
