/*
 * Shows a map dialog in which a person places a pin, or only looks at one, and returns the chosen
 * point with its address to the awaiting caller. pickCoordinatesOnMap settles the starting point,
 * shows the dialog and, once it has closed, reads the result from a shared slot. Inside the
 * dialog, state changes go through applyState, which changes fields and then redraws the controls
 * through render. Taps, typing and searches run as coroutines that can outlast their purpose, so
 * after waiting they check that the dialog is alive. Two counters, one for searches and one for
 * the pin, let newer work silence older work.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_pino_dialog.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/state/cacambas_mapa_pino_rules.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/map/map_tile_view.h"
#include "presentation/widgets/map/map_view_type_selector.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/documents/input_formatters.h"

#include <QPointer>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <exception>

namespace qv::cacambas {

using namespace Qt::StringLiterals;

namespace {

using PinoK = MapaPinoConstantes;

constexpr QRgb kMapaPinoVermelho = 0xFFD32F2F;
// Width of the content alone: the desktop dialog adds the margin on both sides, giving 820 + 2 *
// 24 = 868.
constexpr int kMapaPinoLargura = 820;
constexpr int kMapaPinoAltura = 620;
constexpr int kMapaPinoMargem = 24;
// Upper limit for the height of the suggestion list, so that a long list scrolls instead of
// pushing the map out of view.
constexpr int kMapaPinoListaMax = 150;
constexpr int kMapaPinoSeletorMargem = 10;

MapLatLon mapaPinoLatLon(GeoPoint point) { return MapLatLon{point.latitude, point.longitude}; }

}  // namespace

// Order matters here: buildLayout must create the fields, map and selector before they are filled,
// and the marker must exist before the first render. The result slot is shared with the caller,
// which reads it after the dialog has gone.
CacambasMapaPinoDialog::CacambasMapaPinoDialog(CacambasGeocodingService service, Abertura abertura,
                                               QWidget *context,
                                               std::shared_ptr<std::optional<MapaPinoResultado>> resultado,
                                               QWidget *parent)
    : QWidget(parent),
      m_service(std::move(service)),
      m_opcoes(std::move(abertura.opcoes)),
      m_desktop(abertura.desktop),
      m_context(context),
      m_hadContext(context != nullptr),
      m_resultado(std::move(resultado)),
      m_pin(abertura.pin),
      m_hasPoint(abertura.hasPoint) {
    setObjectName(u"cacambasMapaPinoDialog"_s);
    // Both timers are single-shot debounces: starting one that is already running restarts its
    // wait, so a burst of keystrokes or taps leads to one request for the last value.
    m_typingTimer.setSingleShot(true);
    m_typingTimer.setInterval(PinoK::kDebounceDigitacaoMs);
    m_typingTimer.setTimerType(Qt::PreciseTimer);
    m_pinTimer.setSingleShot(true);
    m_pinTimer.setInterval(PinoK::kDebouncePinoMs);
    m_pinTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_typingTimer, &QTimer::timeout, this, [this] {
        // The timer can fire after the dialog was hidden or its context went away; no request
        // starts then.
        if (canUpdateDialog() && isVisible()) {
            spawn(runLiveSuggestions(m_pendingLiveText));
        }
    });
    connect(&m_pinTimer, &QTimer::timeout, this, [this] {
        if (canUpdateDialog() && isVisible()) {
            spawn(atualizarEnderecoDoPino(m_pendingPinPoint));
        }
    });

    buildLayout(m_opcoes.title);
    // The two text fields exist only when selection is allowed, and they are created together, so
    // testing one covers both.
    if (m_cepField) {
        m_cepField->setText(abertura.cep.trimmed());
        m_searchField->setText(abertura.query.trimmed());
    }
    m_map->moveCamera(mapaPinoLatLon(m_pin), m_hasPoint ? PinoK::kZoomComPonto : PinoK::kZoomSemPonto);
    MapMarker marker;
    marker.position = mapaPinoLatLon(m_pin);
    marker.pixmap = MapTileView::pinPixmap(48, QColor::fromRgba(kMapaPinoVermelho), devicePixelRatioF());
    m_marker = m_map->addMarker(marker);
    render();
}

// Marks the dialog closed before its members are torn down, so canUpdateDialog already answers
// false to anything that runs during destruction.
CacambasMapaPinoDialog::~CacambasMapaPinoDialog() { m_closed = true; }

// On desktop this comes to 868 by 780: 820 + 48 wide, and 620 + 48 + 48 + 64 high. The compact
// layout asks for a huge size instead, so that it takes whatever room the window offers.
QSize CacambasMapaPinoDialog::sizeHint() const {
    if (!m_desktop) {
        return {QWIDGETSIZE_MAX / 2, QWIDGETSIZE_MAX / 2};
    }
    // The content area, the title above it and the buttons below.
    return {kMapaPinoLargura + 2 * kMapaPinoMargem, kMapaPinoAltura + 2 * kMapaPinoMargem + 48 + 64};
}

// ---- layout ------------------------------------------------------------------------

void CacambasMapaPinoDialog::buildLayout(const QString &title) {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    const bool selecao = m_opcoes.allowSelection;

    // The button reads as cancel while a point can be chosen and as close when the map is only
    // viewed; both lead to fechar, which leaves the result slot untouched.
    m_fechar = new QuarvDialogSecondaryButton(
        {.label = selecao ? MapaPinoTexts::cancelar : MapaPinoTexts::fechar, .onPressed = [this] { fechar(); }});
    m_fechar->setObjectName(u"mapaPinoFechar"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_fechar);
    if (selecao) {
        m_usar = new QuarvDialogPrimaryButton({.label = MapaPinoTexts::usarPino, .icon = QuarvIcon(QuarvGlyph::checkCircle)});
        m_usar->setObjectName(u"mapaPinoUsar"_s);
        // The ring is a child of the button and in no layout, so render has to position it by
        // hand.
        m_usarRing = new QuarvProgressRing(16, QColor(Qt::white), m_usar);
        m_usarRing->setStrokeWidth(2);
        m_usarRing->setVisible(false);
        buttons->addWidget(m_usar);
    }

    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(u"mapaPinoTitulo"_s);
    titleLabel->setFont(pixelFont(20, QFont::Bold));
    QWidget *body = buildBody();

    // The desktop branch returns early; from there to the end the code serves the compact layout
    // alone.
    if (m_desktop) {
        setMaximumWidth(kMapaPinoLargura + 2 * kMapaPinoMargem);
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(kMapaPinoMargem, kMapaPinoMargem, kMapaPinoMargem, kMapaPinoMargem);
        column->setSpacing(16);
        column->addWidget(titleLabel);
        column->addWidget(body, 1);
        column->addLayout(buttons);
        root->addWidget(new QuarvDialogFrame(inner));
        return;
    }
    // Compact: full screen on the finance background, a top bar with the
    // title and the buttons in a bottom bar.
    const FinancePalette palette = FinancePalette::of(this);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *topBar = new QWidget;
    topBar->setObjectName(u"mapaPinoBarraTopo"_s);
    // A plain QWidget does not paint its palette's window colour by itself; without this the
    // surface colour set below would not show.
    topBar->setAutoFillBackground(true);
    QPalette barPalette = topBar->palette();
    barPalette.setColor(QPalette::Window, palette.surface);
    barPalette.setColor(QPalette::WindowText, palette.text);
    topBar->setPalette(barPalette);
    auto *topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(16, 14, 16, 14);
    topLayout->addWidget(titleLabel);
    layout->addWidget(topBar);
    auto *bodyHolder = new QWidget;
    auto *bodyLayout = new QVBoxLayout(bodyHolder);
    bodyLayout->setContentsMargins(16, 12, 16, 12);
    bodyLayout->addWidget(body);
    layout->addWidget(bodyHolder, 1);
    auto *bottomBar = new QWidget;
    // The button row was built without a parent; setting it as this bar's layout gives its buttons
    // their parent. The zero margins from above suit the desktop column, so they are replaced
    // here.
    bottomBar->setLayout(buttons);
    buttons->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(bottomBar);
    root->addWidget(new FinanceScreenBackground(column));
}

// Creates the map, selector and coordinates in both modes, but the fields, message and suggestion
// list only for selection. render relies on this split: it tests the optional controls for null
// and uses the others directly.
QWidget *CacambasMapaPinoDialog::buildBody() {
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const bool selecao = m_opcoes.allowSelection;

    auto *intro = new QLabel(selecao ? MapaPinoTexts::introducaoSelecao : MapaPinoTexts::introducaoVisualizacao);
    intro->setObjectName(u"mapaPinoIntroducao"_s);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    if (selecao) {
        m_cepField = new FormTextField({.label = MapaPinoTexts::campoCep, .inputHints = Qt::ImhDigitsOnly});
        m_cepField->setObjectName(u"mapaPinoCep"_s);
        TextInputFormatting::attach(m_cepField->lineEdit(), &CepInputFormatter::formatEditUpdate);
        m_searchField = new FormTextField(
            {.label = MapaPinoTexts::campoBusca, .hint = MapaPinoTexts::dicaBusca, .icon = QuarvIcon(QuarvGlyph::search)});
        m_searchField->setObjectName(u"mapaPinoBusca"_s);
        QLineEdit *search = m_searchField->lineEdit();
        m_buscarAgora = search->addAction(QuarvIcon(QuarvGlyph::send).toQIcon(18, AppColors::current().primary),
                                          QLineEdit::TrailingPosition);
        m_buscarAgora->setToolTip(MapaPinoTexts::buscarAgora);
        m_buscarAgora->setText(MapaPinoTexts::buscarAgora);
        // The icon, and Enter in either field, start the same full search, not silent, so an empty
        // query gets a message.
        connect(m_buscarAgora, &QAction::triggered, this, [this] { spawn(runSearch(false)); });
        // Child of the line edit and outside any layout; the event filter installed below keeps it
        // at the right edge when the field is resized.
        m_searchRing = new QuarvProgressRing(16, QColor(), search);
        m_searchRing->setStrokeWidth(2);
        m_searchRing->setVisible(false);
        search->installEventFilter(this);
        // Only the person's own edits restart the debounce; texts the dialog
        // writes into the field (an address found) start no suggestions.
        connect(search, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_pendingLiveText = text;
            m_typingTimer.start();
        });
        connect(search, &QLineEdit::returnPressed, this, [this] { spawn(runSearch(false)); });
        connect(m_cepField->lineEdit(), &QLineEdit::returnPressed, this, [this] { spawn(runSearch(false)); });

        if (m_desktop) {
            auto *row = new QHBoxLayout;
            row->setSpacing(12);
            m_cepField->setFixedWidth(130);
            row->addWidget(m_cepField, 0, Qt::AlignTop);
            row->addWidget(m_searchField, 1, Qt::AlignTop);
            layout->addLayout(row);
        } else {
            layout->addWidget(m_cepField);
            layout->addWidget(m_searchField);
        }

        m_messageLabel = new QLabel;
        // Keeps markup in a message from being interpreted as rich text.
        m_messageLabel->setTextFormat(Qt::PlainText);
        m_messageLabel->setObjectName(u"mapaPinoMensagem"_s);
        m_messageLabel->setWordWrap(true);
        m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette red = m_messageLabel->palette();
        red.setColor(QPalette::WindowText, QColor::fromRgba(kMapaPinoVermelho));
        m_messageLabel->setPalette(red);
        m_messageLabel->setVisible(false);
        layout->addWidget(m_messageLabel);

        m_suggestionList = new QListWidget;
        m_suggestionList->setObjectName(u"mapaPinoSugestoes"_s);
        m_suggestionList->setMaximumHeight(kMapaPinoListaMax);
        m_suggestionList->setWordWrap(true);
        m_suggestionList->setTextElideMode(Qt::ElideRight);
        m_suggestionList->setUniformItemSizes(false);
        m_suggestionList->setFrameShape(QFrame::StyledPanel);
        m_suggestionList->setStyleSheet(u"QListWidget::item { border-bottom: 1px solid rgba(0,0,0,30); padding: 4px; }"_s);
        m_suggestionList->setVisible(false);
        connect(m_suggestionList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            // render adds one row per suggestion in the same order, so the row number is also the
            // index into m_suggestions. The range check covers an item that is no longer in the
            // list, for which row gives -1.
            const int row = m_suggestionList->row(item);
            if (row >= 0 && row < m_suggestions.size()) {
                spawn(aplicarSugestaoEndereco(m_suggestions.at(row)));
            }
        });
        layout->addWidget(m_suggestionList);
    }

    m_map = new MapTileView;
    m_map->setObjectName(u"mapaPinoMapa"_s);
    m_map->setMinimumHeight(160);
    layout->addWidget(m_map, 1);
    // Connected in view-only mode too; tocarMapa is what ignores the tap there.
    connect(m_map, &MapTileView::tapped, this,
            [this](MapLatLon point) { tocarMapa(GeoPoint{point.lat, point.lon}); });
    // The selector floats over the map as its child, not in a layout, so placeSelector must run
    // whenever the map changes size.
    m_selector = new MapViewTypeSelector(m_viewType, false, m_map);
    m_selector->setObjectName(u"mapaPinoSeletorTipo"_s);
    connect(m_selector, &MapViewTypeSelector::viewTypeChosen, this, [this](MapViewType type) {
        // The choice is only stored here; the render that follows passes it on to both the map and
        // the selector.
        applyState([this, type] { m_viewType = type; });
    });
    m_map->installEventFilter(this);

    m_coordinates = new QLabel;
    m_coordinates->setObjectName(u"mapaPinoCoordenadas"_s);
    m_coordinates->setFont(pixelFont(14, QFont::DemiBold));
    layout->addWidget(m_coordinates);
    return body;
}

// Only watches resizes to reposition the two floating children; the event itself goes on to its
// target, as the base class decides.
bool CacambasMapaPinoDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_map) {
            placeSelector();
        } else if (m_searchField && watched == m_searchField->lineEdit() && m_searchRing) {
            QLineEdit *search = m_searchField->lineEdit();
            // Leaves 10 pixels to the right of the 16-pixel ring and centres it vertically: in a
            // field 300 wide and 36 high it lands at x = 274, y = 10.
            m_searchRing->move(search->width() - 16 - 10, (search->height() - 16) / 2);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sizes the selector first, because its right-aligned position depends on its width: on a map 800
// wide, a selector of 200 goes to x = 800 - 200 - 10 = 590. Raising it keeps it above the map's
// other children.
void CacambasMapaPinoDialog::placeSelector() {
    m_selector->adjustSize();
    m_selector->move(m_map->width() - m_selector->width() - kMapaPinoSeletorMargem, kMapaPinoSeletorMargem);
    m_selector->raise();
}

// ---- state ---------------------------------------------------------------------------

bool CacambasMapaPinoDialog::canUpdateDialog() const {
    return !m_closed && (!m_hadContext || m_context);
}

// Runs the change, redraws and then announces it, all before returning, so callers may pass
// lambdas that capture locals by reference. Does nothing once the dialog may no longer be updated.
void CacambasMapaPinoDialog::applyState(const std::function<void()> &change) {
    if (!canUpdateDialog()) {
        return;
    }
    try {
        change();
    } catch (...) {
    }
    render();
    Q_EMIT stateChanged();
}

// Brings the controls in line with the fields and may be called at any time after construction. It
// changes no state of its own, so a new piece of state needs both a field and its drawing here.
void CacambasMapaPinoDialog::render() {
    if (m_messageLabel) {
        m_messageLabel->setText(m_message.value_or(QString()));
        m_messageLabel->setVisible(m_message.has_value());
    }
    if (m_suggestionList) {
        // The list is rebuilt from scratch on each render, so a selection or scroll position in it
        // does not last across state changes.
        m_suggestionList->clear();
        const QIcon place(MapTileView::pinPixmap(18, QColor::fromRgba(kMapaPinoVermelho), devicePixelRatioF()));
        for (int i = 0; i < m_suggestions.size(); ++i) {
            auto *row = new QListWidgetItem(place, rotuloSugestaoMapaPino(m_suggestions.at(i), i), m_suggestionList);
            row->setToolTip(row->text());
        }
        m_suggestionList->setVisible(!m_suggestions.isEmpty());
    }
    if (m_buscarAgora) {
        // The send icon and the ring share the right end of the field, so exactly one of them is
        // shown.
        m_buscarAgora->setVisible(!m_searching);
        m_searchRing->setVisible(m_searching);
    }
    m_coordinates->setText(m_resolvingPin ? MapaPinoTexts::buscandoPino : textoCoordenadasMapaPino(m_pin));
    if (m_usar) {
        // While busy the button gets an empty callback and no icon, and the ring shows in its
        // place. confirmar checks the same two flags itself, so the rule does not rest on the
        // button alone.
        const bool busy = m_resolvingPin || m_confirming;
        // The button keeps this callback beyond render, hence the guarded pointer instead of a
        // bare this.
        const QPointer<CacambasMapaPinoDialog> self(this);
        m_usar->setConfig({.label = MapaPinoTexts::usarPino,
                           .onPressed = busy ? std::function<void()>() : std::function<void()>([self] {
                               if (self) {
                                   spawn(self->confirmar());
                               }
                           }),
                           .icon = busy ? QuarvIcon() : QuarvIcon(QuarvGlyph::checkCircle)});
        // Centres the 16-pixel ring vertically: in a button 40 high, y = (40 - 16) / 2 = 12.
        m_usarRing->move(14, (m_usar->height() - 16) / 2);
        m_usarRing->setVisible(busy);
    }
    // Passed on only when it differs, since render also runs for changes that have nothing to do
    // with the map type.
    if (m_map->viewType() != m_viewType) {
        m_map->setViewType(m_viewType);
    }
    m_selector->setSelected(m_viewType);
    MapMarker marker;
    marker.position = mapaPinoLatLon(m_pin);
    marker.pixmap = MapTileView::pinPixmap(48, QColor::fromRgba(kMapaPinoVermelho), devicePixelRatioF());
    if (m_marker) {
        m_map->updateMarker(m_marker, marker);
    }
}

QLineEdit *CacambasMapaPinoDialog::searchEdit() const { return m_searchField ? m_searchField->lineEdit() : nullptr; }
QLineEdit *CacambasMapaPinoDialog::cepEdit() const { return m_cepField ? m_cepField->lineEdit() : nullptr; }

QString CacambasMapaPinoDialog::composeQuery() const {
    if (!m_searchField) {
        return {};
    }
    return composeMapaPinoQuery(m_searchField->text(), m_cepField->text());
}

void CacambasMapaPinoDialog::moverMapa(GeoPoint point) {
    m_map->moveCamera(mapaPinoLatLon(point), PinoK::kZoomComPonto);
}

// Ends pending work without closing the window: the timers stop, and raising both counters makes
// requests still under way drop their answers. It can run more than once for one closing, from
// fechar, from the route's finished signal and from pickCoordinatesOnMap, and repeating it does no
// harm.
void CacambasMapaPinoDialog::marcarFechado() {
    m_closed = true;
    m_typingTimer.stop();
    m_pinTimer.stop();
    ++m_searchGeneration;
    ++m_pinGeneration;
}

// Marks the dialog closed before asking the route to close, so a second press or a late callback
// finds m_closed set and returns.
void CacambasMapaPinoDialog::fechar() {
    if (m_closed) {
        return;
    }
    marcarFechado();
    closeQuarvDialog(this, QVariant(true));
}

// Can run several times before the first frame is handled. The unique connection prevents
// duplicate slots, and firstFrame itself turns away a second queued call.
void CacambasMapaPinoDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    placeSelector();
    if (m_firstFrameDone) {
        return;
    }
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
        connect(route, &QDialog::finished, this, &CacambasMapaPinoDialog::marcarFechado, Qt::UniqueConnection);
    }
    // After the first frame is drawn.
    QTimer::singleShot(0, this, [this] { firstFrame(); });
}

void CacambasMapaPinoDialog::firstFrame() {
    // A dialog hidden again before this queued call runs leaves the flag unset, so the next
    // showing tries once more.
    if (m_firstFrameDone || !canUpdateDialog() || !isVisible()) {
        return;
    }
    m_firstFrameDone = true;
    // Centres again now that the map has been laid out; the constructor moved the camera before
    // the dialog was shown.
    if (m_hasPoint) {
        moverMapa(m_pin);
    }
    if (!m_opcoes.allowSelection) {
        return;
    }
    // The silent full search alone: live suggestions started beside it would
    // be overtaken by it at once.
    if (!composeQuery().isEmpty()) {
        spawn(runSearch(true));
    }
}

// Returns a test that owns all it needs, so it may be called after the dialog is destroyed. A
// search that began as generation 3 gets false as soon as another search or the closing raises the
// counter to 4.
std::function<bool()> CacambasMapaPinoDialog::searchStillWanted(int generation) const {
    const QPointer<const CacambasMapaPinoDialog> self(this);
    return [self, generation] { return self && self->canUpdateDialog() && self->m_searchGeneration == generation; };
}

// ---- taps ----------------------------------------------------------------------------

void CacambasMapaPinoDialog::tocarMapa(GeoPoint point) {
    if (!m_opcoes.allowSelection || m_confirming || !canUpdateDialog()) {
        return;
    }
    applyState([this, point] { m_pin = point; });
    // Raised at the tap, not when the timer fires, so a lookup still running for the previous
    // point cannot write its address in the meantime.
    ++m_pinGeneration;
    m_pendingPinPoint = point;
    m_pinTimer.start();
}

// Looks up the address under the pin and writes it into the search field. It takes the generation
// without raising it, since tocarMapa already did so.
QCoro::Task<> CacambasMapaPinoDialog::atualizarEnderecoDoPino(GeoPoint point) {
    const QPointer<CacambasMapaPinoDialog> self(this);
    const int generation = m_pinGeneration;
    auto still = [self, generation] {
        return self && self->canUpdateDialog() && self->m_pinGeneration == generation;
    };
    applyState([this] { m_resolvingPin = true; });
    // The copy lives in the coroutine's own frame, so the service stays valid even if the dialog
    // is destroyed during the wait.
    const CacambasGeocodingService service = m_service;
    auto reverting = service.reverterGeocodificar(point, still);
    const std::optional<EnderecoGeocodificado> found = co_await std::move(reverting);
    // An outdated run leaves m_resolvingPin alone, as it now belongs to the lookup for the newer
    // tap.
    if (!self || !still()) {
        co_return;
    }
    applyState([this, &found] {
        m_resolvingPin = false;
        // Without an address the field keeps the text it had; only the busy state ends.
        if (found && !found->enderecoCompleto.isEmpty()) {
            m_searchField->setText(found->enderecoCompleto);
        }
    });
}

// ---- live suggestions ----------------------------------------------------------------

// Counts a live run's end however it ends (the dialog may be gone by then).
struct CacambasMapaPinoLiveRunEnd {
    QPointer<CacambasMapaPinoDialog> dialog;
    ~CacambasMapaPinoLiveRunEnd() {
        if (dialog) {
            ++dialog->m_liveRunsEnded;
        }
    }
};

// Asks the sources one after another and shows the first non-empty answer. It shares its counter
// with the full search, so starting either one makes the other's answer stale.
QCoro::Task<> CacambasMapaPinoDialog::runLiveSuggestions(QString text) {
    const QPointer<CacambasMapaPinoDialog> self(this);
    const CacambasMapaPinoLiveRunEnd ended{this};
    const QString typed = text.trimmed();
    // Raised before the length check, so deleting the text down to a few characters also cancels
    // the run for the longer text.
    const int generation = ++m_searchGeneration;
    if (typed.size() < PinoK::kMinimoSugestao) {
        applyState([this] {
            m_suggestions.clear();
            m_message.reset();
            m_searching = false;  // an overtaken run no longer clears it
        });
        co_return;
    }
    applyState([this] {
        m_searching = true;
        m_message.reset();
    });
    const std::function<bool()> still = searchStillWanted(generation);
    const CacambasGeocodingService service = m_service;
    QList<QJsonObject> items;
    bool failed = false;
    try {
        auto google = service.buscarSugestoesEnderecoGoogle(typed);
        items = co_await std::move(google);
        if (!self || !still()) {
            co_return;
        }
        // The next source is asked only when the previous one answered with nothing. An exception
        // leaves the whole chain and ends in the error message, without trying the remaining
        // sources.
        if (items.isEmpty()) {
            auto nominatim = service.fetchNominatim(typed, true);
            items = co_await std::move(nominatim);
            if (!self || !still()) {
                co_return;
            }
        }
        if (items.isEmpty()) {
            auto photon = service.fetchPhoton(typed);
            items = co_await std::move(photon);
        }
    } catch (...) {
        failed = true;
    }
    // Covers the last source and the exception path, which reach this point without a check of
    // their own.
    if (!self || !still()) {
        co_return;
    }
    applyState([this, &items, failed] {
        if (failed) {
            m_message = MapaPinoTexts::erroSugestoes;
            m_suggestions.clear();
        } else {
            // Taking more than the list holds is fine: mid then returns the whole list.
            m_suggestions = items.mid(0, PinoK::kMaximoSugestoes);
            if (m_suggestions.isEmpty()) {
                m_message = MapaPinoTexts::semSugestoes;
            }
        }
        m_searching = false;
    });
}

// ---- full search ---------------------------------------------------------------------

QCoro::Task<> CacambasMapaPinoDialog::runSearch(bool silent) {
    const QPointer<CacambasMapaPinoDialog> self(this);
    if (!m_searchField || !canUpdateDialog()) {
        co_return;
    }
    // The full search answers for the text as it is: suggestions still due
    // for it would only overtake it.
    m_typingTimer.stop();
    const int generation = ++m_searchGeneration;
    const std::function<bool()> still = searchStillWanted(generation);
    const CacambasGeocodingService service = m_service;
    // Both texts are read before the first wait, so the whole run works on one query even if the
    // person goes on typing.
    const QString cepField = m_cepField->text();
    const QString typed = m_searchField->text().trimmed();
    const QString digits = cepCompletoDoCampo(cepField);
    std::optional<QString> cepAddress;
    if (!digits.isEmpty()) {
        auto resolving = service.resolveAddressFromCep(digits);
        cepAddress = co_await std::move(resolving);
        if (!self || !still()) {
            co_return;
        }
    }
    const PlanoBuscaMapaPino plano = planejarBuscaMapaPino(cepField, typed, cepAddress);
    // setText does not emit textEdited, so filling in the field here does not start live
    // suggestions that would overtake this run.
    if (plano.preencherBusca) {
        applyState([this, &plano] { m_searchField->setText(plano.typedText); });
    }
    if (plano.candidates.isEmpty()) {
        applyState([this, silent, &cepField] {
            if (!silent) {
                m_message = mensagemBuscaVaziaMapaPino(cepField);
            }
            m_searching = false;  // an overtaken run no longer clears it
        });
        co_return;
    }
    applyState([this, silent] {
        m_searching = true;
        if (!silent) {
            m_message.reset();
        }
    });

    std::optional<BuscaEnderecoResultado> found;
    // Kept for after the handler, so that the staleness check comes first and an overtaken search
    // does not show its failure.
    std::exception_ptr error;
    try {
        auto searching = service.buscarEndereco(plano.primaryText, plano.candidates, still);
        found = co_await std::move(searching);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || !still()) {
        co_return;
    }
    if (error) {
        const FalhaBuscaMapaPino falha = falhaDaBuscaMapaPino(error);
        debugPrint(falha.linhaDebug);
        applyState([this, &falha] {
            m_message = falha.mensagem;
            m_suggestions.clear();
            m_searching = false;
        });
        co_return;
    }
    if (!found) {
        co_return;
    }
    if (found->itens.isEmpty()) {
        debugPrint(QStringLiteral("[MapaBusca] sem resultados. ultima_tentativa=") + found->ultimoCandidato +
                   QStringLiteral(" candidatos=") + QString::number(found->candidatosTentados));
        applyState([this, &plano] {
            m_message = mensagemSemResultadosMapaPino(plano);
            m_suggestions.clear();
            m_searching = false;
        });
        co_return;
    }
    const AvaliacaoBuscaMapaPino avaliacao = avaliarResultadosMapaPino(found->itens, plano);
    debugPrint(QStringLiteral("[MapaBusca] resultado_ordenado score_top=") + QString::number(avaliacao.scoreTopo) +
               QStringLiteral(" total=") + QString::number(avaliacao.ordenados.size()));
    // Pin and camera move only when the evaluation yields a point; otherwise the ranked results
    // are listed and the pin stays where it is.
    if (avaliacao.moverPara) {
        applyState([this, &avaliacao] { m_pin = *avaliacao.moverPara; });
        moverMapa(*avaliacao.moverPara);
    }
    applyState([this, &avaliacao] {
        m_suggestions = avaliacao.ordenados;
        m_message = avaliacao.mensagem;
        m_searching = false;
    });
}

// ---- a chosen suggestion -------------------------------------------------------------

QCoro::Task<> CacambasMapaPinoDialog::aplicarSugestaoEndereco(QJsonObject item) {
    const QPointer<CacambasMapaPinoDialog> self(this);
    const CacambasGeocodingService service = m_service;
    std::optional<GeoPoint> point;
    const QString placeId = item.value(u"place_id"_s).toString().trimmed();
    if (!placeId.isEmpty()) {
        auto asking = service.coordenadasGooglePlaceId(placeId);
        point = co_await std::move(asking);
        if (!self) {
            co_return;
        }
    }
    // Falls back to coordinates in the item itself, both when it has no place id and when the
    // lookup by id found nothing. If neither gives a point, the choice changes nothing.
    if (!point) {
        point = pontoDoItemMapaPino(item);
    }
    if (!point || !canUpdateDialog()) {
        co_return;
    }
    const QString name = item.value(u"display_name"_s).toString().trimmed();
    applyState([this, &point, &name] {
        // The person's choice ends any search still running.
        ++m_searchGeneration;
        // The search just cancelled will return without clearing this flag, so it has to be
        // cleared here or the ring would keep turning.
        m_searching = false;
        m_pin = *point;
        if (!name.isEmpty()) {
            m_searchField->setText(name);
        }
        m_suggestions.clear();
        m_message.reset();
    });
    moverMapa(*point);
}

// ---- confirming ----------------------------------------------------------------------

QCoro::Task<> CacambasMapaPinoDialog::confirmar() {
    if (!m_opcoes.allowSelection || m_confirming || m_resolvingPin || !canUpdateDialog()) {
        co_return;
    }
    const QPointer<CacambasMapaPinoDialog> self(this);
    applyState([this] { m_confirming = true; });
    // Fixes the point before the wait, so the address returned belongs to the point returned even
    // if m_pin changes meanwhile.
    const GeoPoint pin = m_pin;
    const CacambasGeocodingService service = m_service;
    auto reverting = service.reverterGeocodificar(pin, [self] { return self && self->canUpdateDialog(); });
    std::optional<EnderecoGeocodificado> found = co_await std::move(reverting);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    // Must be written before fechar, because closing lets pickCoordinatesOnMap go on and read the
    // slot. A missing address does not stop the choice: the point is returned without one.
    if (m_resultado) {
        *m_resultado = MapaPinoResultado{pin, std::move(found)};
    }
    fechar();
}

// ---- opening -------------------------------------------------------------------------

QCoro::Task<std::optional<MapaPinoResultado>> pickCoordinatesOnMap(QWidget *context, QString query, QString cep,
                                                                   std::optional<GeoPoint> initialPoint,
                                                                   MapaPinoOpcoes opcoes) {
    const QPointer<QWidget> shown(context);
    CacambasGeocodingService service;
    CacambasMapaPinoDialog::Abertura abertura;
    abertura.query = query.trimmed();
    abertura.cep = cep.trimmed();
    abertura.opcoes = std::move(opcoes);
    if (initialPoint) {
        abertura.pin = *initialPoint;
        abertura.hasPoint = true;
    } else {
        // Starts from the default point with hasPoint still false, which gives the map its other
        // zoom level; the lookup from postal code and query replaces it when it finds something.
        abertura.pin = MapaPinoConstantes::kPontoPadrao;
        auto locating = service.geocodificarConsultaEndereco(abertura.cep, abertura.query);
        const std::optional<GeoPoint> found = co_await std::move(locating);
        // The raw pointer tells only whether a context was given; the guarded one tells whether it
        // still exists. Past this check the context may be used again.
        if (context && !shown) {
            co_return std::nullopt;
        }
        if (found) {
            abertura.pin = *found;
            abertura.hasPoint = true;
        }
    }
    QWidget *window = context ? context->window() : nullptr;
    // Without a window the threshold width itself stands in for the missing one.
    abertura.desktop = CacambasScreen::ehLayoutDesktop(window ? window->width() : CacambasScreen::kDesktopFrom);
    // Both flags are copied out before abertura is moved into the dialog, since they are needed
    // afterwards.
    const bool desktop = abertura.desktop;
    const bool selecao = abertura.opcoes.allowSelection;

    // Shared ownership keeps the slot readable here even if the dialog has been deleted by the
    // time the route ends.
    auto resultado = std::make_shared<std::optional<MapaPinoResultado>>();
    auto *dialog = new CacambasMapaPinoDialog(std::move(service), std::move(abertura), context, resultado);
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = false;
    if (!desktop) {
        route.insets = QMargins(0, 0, 0, 0);
    }
    const QPointer<CacambasMapaPinoDialog> alive(dialog);
    auto showing = showQuarvDialogRoute(context, dialog, route);
    co_await std::move(showing);
    // If the dialog still exists after the route has ended, this stops its timers and drops its
    // running requests.
    if (alive) {
        alive->marcarFechado();
    }
    if (!selecao) {
        co_return std::nullopt;
    }
    // Still empty unless confirmar filled it, so cancelling gives the caller no value.
    co_return *resultado;
}

}  // namespace qv::cacambas
