/*
 * Shows allocated dumpsters on a map beside or above a panel that describes the focused one and
 * offers its actions. The rows, the focus, the route line, the status and the error live in the
 * dialog object, and render() draws map and panel from them. Changes such as a tapped marker go
 * through applyState, which refuses them once the dialog is closed, then renders and emits
 * stateChanged. A width that crosses the desktop limit makes construirLayout build a new panel and
 * selector around the same map, after which the panel has to be rendered again. Colour changes
 * reach the screen through the controller's changed signal.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog_parts.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_alocacao_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/map/map_tile_view.h"
#include "presentation/widgets/map/map_view_type_selector.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::cacambas {

using namespace Qt::StringLiterals;

namespace {

using MapaOpAcao = CacambasMapaOperacionalDialog::Acao;

// Distances in logical pixels: the first two frame the desktop surface, the others hold the type
// selector and the close button off the edges of the map area.
constexpr int kMapaOpMargemDesktop = 10;
constexpr int kMapaOpRaioDesktop = 12;
constexpr int kMapaOpSeletorDesktop = 12;
constexpr int kMapaOpSeletorCompacto = 8;
constexpr int kMapaOpFecharMargem = 16;

MapLatLon mapaOpLatLon(GeoPoint p) { return MapLatLon{p.latitude, p.longitude}; }

// Rebuilds style and icon only when the colours or the running state differ from the last call,
// since renderPainel comes here on each draw. compacto is not part of the key because a panel
// keeps one layout for its whole life and construirLayout replaces the buttons with it.
void mapaOpEstiloBotao(MapaOpBotao &b, const QColor &cor, const QColor &texto, bool running, bool compacto) {
    const QString key = cor.name(QColor::HexArgb) + texto.name(QColor::HexArgb) + (running ? u"1"_s : u"0"_s);
    if (key == b.aparencia) {
        return;
    }
    b.aparencia = key;
    const QString radius = compacto ? u"8px"_s : u"10px"_s;
    const QString align = compacto ? u"center"_s : u"left"_s;
    const QString padding = compacto ? u"4px 6px"_s : u"8px 14px"_s;
    QString style;
    if (b.contorno) {
        // The multi-argument arg() fills all places in one pass, so %1 can serve twice.
        // Translucent colours are written as #AARRGGBB, which style sheets accept; plain name()
        // would drop the alpha.
        style = u"QPushButton { background: transparent; color: %1; border: 1.5px solid %1; border-radius: %2;"
                u" padding: %3; text-align: %4; font-weight: 600; }"
                u" QPushButton:hover { background: %5; }"
                u" QPushButton:disabled { color: %6; border-color: %6; }"_s.arg(
                    cor.name(), radius, padding, align, mapaOpAlpha(cor, 0.08).name(QColor::HexArgb),
                    mapaOpAlpha(cor, 0.4).name(QColor::HexArgb));
    } else {
        style = u"QPushButton { background: %1; color: %2; border: none; border-radius: %3; padding: %4;"
                u" text-align: %5; font-weight: 600; }"
                u" QPushButton:hover { background: %6; }"
                u" QPushButton:disabled { background: %7; color: %8; }"_s.arg(
                    cor.name(), texto.name(), radius, padding, align, cor.lighter(110).name(),
                    mapaOpAlpha(cor, 0.45).name(QColor::HexArgb), mapaOpAlpha(texto, 0.8).name(QColor::HexArgb));
    }
    b.button->setStyleSheet(style);
    const QColor iconColor = b.contorno ? cor : texto;
    if (running) {
        // An empty picture of the icon's size keeps the text where it was while the ring turns in
        // the icon's place.
        QPixmap blank(b.iconSize, b.iconSize);
        blank.fill(Qt::transparent);
        b.button->setIcon(QIcon(blank));
    } else {
        b.button->setIcon(QuarvIcon(b.glyph).toQIcon(b.iconSize, iconColor));
    }
    b.button->setIconSize(QSize(b.iconSize, b.iconSize));
    b.ring->setColor(b.contorno ? cor : QColor(Qt::white));
}

// Lays the ring over the icon by hand. In the wide layout the icon starts after the style's 14px
// left padding: with a 20px icon and a 16px ring, x is 14 + 2 = 16. In the compact one icon, a 4px
// gap and text are centred together: a 100px button with a 16px icon, 50px of text and a 14px ring
// gives (100 - 70) / 2 + 1 = 16. The floor of 2 keeps the ring inside when the text is wider than
// the button.
void mapaOpPosicionarAnel(MapaOpBotao &b, bool compacto) {
    const int d = b.ring->width();
    int x = 14 + (b.iconSize - d) / 2;
    if (compacto) {
        const int content = b.iconSize + 4 + b.button->fontMetrics().horizontalAdvance(b.button->text());
        x = std::max(2, (b.button->width() - content) / 2 + (b.iconSize - d) / 2);
    }
    b.ring->move(x, (b.button->height() - d) / 2);
}

}  // namespace

// ---- construction ------------------------------------------------------------------

CacambasMapaOperacionalDialog::CacambasMapaOperacionalDialog(QPointer<CacambasController> controller,
                                                             std::shared_ptr<const CacambasRotasService> rotas,
                                                             QList<QJsonObject> linhas, int indiceInicial,
                                                             QWidget *context, QWidget *parent)
    : QWidget(parent),
      m_controller(std::move(controller)),
      m_rotas(std::move(rotas)),
      m_context(context),
      m_hadContext(context != nullptr),
      m_linhas(std::move(linhas)) {
    setObjectName(u"cacambasMapaOperacionalDialog"_s);
    m_umaLinha = modoUmaLinhaMapaOperacional(static_cast<int>(m_linhas.size()));
    m_focado = indiceInicialMapaOperacional(indiceInicial, static_cast<int>(m_linhas.size()));
    QWidget *window = context ? context->window() : nullptr;
    // With no window to measure, kDesktopFrom stands in for the width. This is only the first
    // choice: resizeEvent decides again from the dialog's own width.
    m_desktop = CacambasScreen::ehLayoutDesktop(window ? window->width() : CacambasScreen::kDesktopFrom);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The surface must stay a direct child of a widget with a QVBoxLayout, because construirLayout
    // reaches the outer margins through m_surface->parentWidget()->layout().
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_surface = new MapaOpCaixa;
    m_surface->setObjectName(u"mapaOpSuperficie"_s);
    holderLayout->addWidget(m_surface);
    root->addWidget(new FinanceScreenBackground(holder));
    m_surfaceLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_surface);
    m_surfaceLayout->setSpacing(0);

    m_mapArea = new QWidget;
    m_mapArea->setObjectName(u"mapaOpAreaMapa"_s);
    auto *mapLayout = new QVBoxLayout(m_mapArea);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    m_map = new MapTileView;
    m_map->setObjectName(u"mapaOpMapa"_s);
    m_map->setMinimumSize(120, 120);
    mapLayout->addWidget(m_map);
    // The selector and the close button float over the map outside any layout, so each resize of
    // this area has to place them again.
    m_mapArea->installEventFilter(this);
    // The key is the row index that renderMapa stores in each dumpster marker; a marker without a
    // key changes nothing.
    connect(m_map, &MapTileView::markerTapped, this, [this](int, const QVariant &key) {
        if (key.isValid()) {
            focusIndex(key.toInt());
        }
    });

    m_fecharDesktop = new QPushButton(MapaOpT::fechar, m_mapArea);
    m_fecharDesktop->setObjectName(u"mapaOpFechar"_s);
    m_fecharDesktop->setCursor(Qt::PointingHandCursor);
    {
        const QColor erro = AppColors::current().error;
        m_fecharDesktop->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(18, erro));
        m_fecharDesktop->setStyleSheet(
            u"QPushButton { background: %1; color: %2; border: 1.5px solid %2; border-radius: 10px;"
            u" padding: 8px 14px; font-weight: 600; }"_s.arg(AppColors::current().surface.name(), erro.name()));
    }
    connect(m_fecharDesktop, &QPushButton::clicked, this, [this] { fechar(); });

    // Needs at least one row, and a position in the first one. The camera starts on that first
    // row, whichever row has the focus.
    const GeoPoint inicio = *posicaoLinhaMapaOperacional(m_linhas.first());
    m_map->moveCamera(mapaOpLatLon(inicio), MapaOpK::kZoomInicial);

    // The layout comes before the first render, because renderPainel returns at once while there
    // is no panel.
    construirLayout();
    if (m_controller) {
        // Marker colours come from the controller's state, so a change there repaints map and
        // panel. The dialog's own state is untouched, hence no stateChanged.
        connect(m_controller.data(), &NotifierBase::changed, this, [this] {
            if (canUpdateDialog()) {
                renderMapa();
                renderPainel();
            }
        });
    }
    render();
}

CacambasMapaOperacionalDialog::~CacambasMapaOperacionalDialog() { m_closed = true; }

// About 8.4 million pixels each way, far beyond a screen: the dialog asks for all the room its
// holder can give.
QSize CacambasMapaOperacionalDialog::sizeHint() const { return {QWIDGETSIZE_MAX / 2, QWIDGETSIZE_MAX / 2}; }

// Runs at construction and each time the width crosses the desktop limit. It leaves the new panel
// without its row data, so the caller must render afterwards.
void CacambasMapaOperacionalDialog::construirLayout() {
    // The panel of the other layout goes; the map stays with its camera.
    if (m_painel) {
        // deleteLater only acts once control is back in the event loop, so the old panel is hidden
        // first to keep it from showing beside the new one. The reset drops the struct that points
        // into it.
        m_painel->root->hide();
        m_painel->root->deleteLater();
        m_painel.reset();
    }
    if (m_selector) {
        m_selector->deleteLater();
        m_selector = nullptr;
    }
    // Taking the map area out of the layout neither deletes nor reparents it, so camera, markers
    // and route line survive. It is added again below, after the panel on desktop and before it in
    // the compact layout, which sets their order on screen.
    m_surfaceLayout->removeWidget(m_mapArea);
    const FinancePalette palette = FinancePalette::of(this);
    if (m_desktop) {
        m_surfaceLayout->setDirection(QBoxLayout::LeftToRight);
        static_cast<MapaOpCaixa *>(m_surface)->setAparencia(palette.surface, palette.border, 1, kMapaOpRaioDesktop, 4);
        const int m = kMapaOpMargemDesktop;
        static_cast<QVBoxLayout *>(m_surface->parentWidget()->layout())->setContentsMargins(m, m, m, m);
        m_surfaceLayout->setContentsMargins(5, 5, 5, 5);
        QWidget *panel = construirPainelDesktop();
        m_surfaceLayout->addWidget(panel);
        m_surfaceLayout->addWidget(m_mapArea, 1);
    } else {
        m_surfaceLayout->setDirection(QBoxLayout::TopToBottom);
        static_cast<MapaOpCaixa *>(m_surface)->setAparencia(palette.surface, Qt::transparent, 0, 0, 0);
        static_cast<QVBoxLayout *>(m_surface->parentWidget()->layout())->setContentsMargins(0, 0, 0, 0);
        m_surfaceLayout->setContentsMargins(0, 0, 0, 0);
        QWidget *panel = construirPainelCompacto();
        m_surfaceLayout->addWidget(m_mapArea, 1);
        m_surfaceLayout->addWidget(panel);
    }
    m_fecharDesktop->setVisible(m_desktop);
    // Built anew each time because the compact form is fixed in its constructor.
    m_selector = new MapViewTypeSelector(m_viewType, !m_desktop, m_mapArea);
    m_selector->setObjectName(u"mapaOpSeletorTipo"_s);
    connect(m_selector, &MapViewTypeSelector::viewTypeChosen, this,
            [this](MapViewType type) { applyState([this, type] { m_viewType = type; }); });
    // A child created when its parent is already visible stays hidden until shown, which is the
    // case after a resize.
    m_selector->show();
    posicionarSobreMapa();
}

// ---- wiring of the actions -----------------------------------------------------------

bool CacambasMapaOperacionalDialog::eventFilter(QObject *watched, QEvent *event) {
    // Resizes are only observed here and still reach the widget itself.
    if (event->type() == QEvent::Resize) {
        if (watched == m_mapArea) {
            posicionarSobreMapa();
        } else if (m_painel) {
            for (MapaOpBotao &b : m_painel->acoes) {
                if (watched == b.button) {
                    // The ring is in no layout, so it has to follow its button, above all in the
                    // compact layout, where its place depends on the button's width.
                    mapaOpPosicionarAnel(b, m_painel->compacto);
                }
            }
        }
    } else if (event->type() == QEvent::Paint && m_painel && watched == m_painel->root) {
        // The panel's border: right of the desktop panel, top of the compact one.
        auto *panel = static_cast<QWidget *>(watched);
        QPainter p(panel);
        // A strip one pixel thick: for a desktop panel of 360 by 700 it is the column x = 359, for
        // a compact panel the row y = 0.
        p.fillRect(m_painel->compacto ? QRect(0, 0, panel->width(), 1) : QRect(panel->width() - 1, 0, 1, panel->height()),
                   FinancePalette::of(this).border);
        // The panel's own paint event is dropped; its children still paint, as each gets its own
        // event.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Puts the selector in the top right corner and the close button in the bottom right one. On a
// desktop map area of 800 by 600, a selector 120 wide goes to x = 800 - 120 - 12 = 668, y = 12,
// and a button of 90 by 36 to x = 694, y = 548.
void CacambasMapaOperacionalDialog::posicionarSobreMapa() {
    // There is no selector before the first construirLayout or in the middle of a rebuild, and a
    // resize can arrive then.
    if (!m_selector) {
        return;
    }
    const int margem = m_desktop ? kMapaOpSeletorDesktop : kMapaOpSeletorCompacto;
    // The size is settled first, because the position is counted back from the right edge. raise()
    // then keeps the control above the map, its sibling.
    m_selector->adjustSize();
    m_selector->move(m_mapArea->width() - m_selector->width() - margem, margem);
    m_selector->raise();
    m_fecharDesktop->adjustSize();
    m_fecharDesktop->move(m_mapArea->width() - m_fecharDesktop->width() - kMapaOpFecharMargem,
                          m_mapArea->height() - m_fecharDesktop->height() - kMapaOpFecharMargem);
    m_fecharDesktop->raise();
}

void CacambasMapaOperacionalDialog::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Measured on the dialog itself. Crossing the limit replaces the panel, so it has to be filled
    // again; within the compact layout only the panel's height follows the dialog's.
    const bool desktop = CacambasScreen::ehLayoutDesktop(width());
    if (desktop != m_desktop) {
        m_desktop = desktop;
        construirLayout();
        render();
        Q_EMIT stateChanged();
    } else if (m_painel && m_painel->compacto) {
        m_painel->root->setFixedHeight(alturaPainelInferiorMapaMobile(height()));
    }
}

void CacambasMapaOperacionalDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    posicionarSobreMapa();
    // The route is looked up here because it encloses the dialog only once the dialog has been
    // placed in it. Listening to finished also catches closings that do not go through fechar.
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
        // A dialog can be shown more than once, and UniqueConnection keeps this to one connection.
        // It works with a member function but not with a lambda, so marcarFechado has to remain a
        // method.
        connect(route, &QDialog::finished, this, &CacambasMapaOperacionalDialog::marcarFechado, Qt::UniqueConnection);
    }
}

// ---- state ---------------------------------------------------------------------------

bool CacambasMapaOperacionalDialog::canUpdateDialog() const { return !m_closed && (!m_hadContext || m_context); }


// The way to change what is shown: the change runs, both halves are drawn, and only then do
// listeners hear of it. When the dialog is closed, or the context it was opened with is gone, the
// change itself is skipped too.
void CacambasMapaOperacionalDialog::applyState(const std::function<void()> &change) {
    if (!canUpdateDialog()) {
        return;
    }
    change();
    render();
    Q_EMIT stateChanged();
}

// Only sets the flag: from here on canUpdateDialog is false, so late results and controller
// changes no longer touch the widgets.
void CacambasMapaOperacionalDialog::marcarFechado() { m_closed = true; }

void CacambasMapaOperacionalDialog::fechar() {
    if (m_closed) {
        return;
    }
    // Marked before closing, so that a second press, or the finished signal raised by the closing,
    // finds the dialog already closed.
    marcarFechado();
    closeQuarvDialog(this, QVariant(true));
}

QString CacambasMapaOperacionalDialog::titulo() const {
    return tituloMapaOperacional(static_cast<int>(m_linhas.size()), m_linhas.at(m_focado));
}

// The default marker colour is used for an index outside the list, for a row without a positive
// colour key, and when the controller is gone.
QColor CacambasMapaOperacionalDialog::corDaLinha(int index) const {
    if (index < 0 || index >= m_linhas.size()) {
        return QColor::fromRgba(kCorMarcadorPadrao);
    }
    const QJsonObject &row = m_linhas.at(index);
    if (alocacao::chaveCor(row) <= 0 || !m_controller) {
        return QColor::fromRgba(kCorMarcadorPadrao);
    }
    return QColor::fromRgba(corMarcadorDaLinha(m_controller->state().coresMarcadores, row));
}

void CacambasMapaOperacionalDialog::moverCamera(GeoPoint point, double zoom) {
    m_map->moveCamera(mapaOpLatLon(point), zoom);
}

// ---- drawing -------------------------------------------------------------------------

QPixmap CacambasMapaOperacionalDialog::pixmapMarcador(const QString &rotulo, const QColor &cor, bool focado,
                                                      qreal dpr) {
    // The marker is a box of kTamanhoMarcador centred on its position; the
    // picture holds only the part of the box that is painted (the label and
    // the truck), so the map blends no transparent pixels for it.
    const QSize box = kTamanhoMarcador;
    const QFont font = pixelFont(13, QFont::Bold);
    const QFontMetrics metrics(font);
    // Eliding at box - 20 leaves room for 8px of padding on each side and 2px to each edge. In a
    // box 120 wide the text takes at most 100 and the label at most 116.
    const QString shown = metrics.elidedText(rotulo, Qt::ElideRight, box.width() - 20);
    const int labelWidth = std::min(box.width() - 4, metrics.horizontalAdvance(shown) + 16);
    const int icon = focado ? 34 : 30;
    // One spare pixel on each side for smoothed edges. With a box of 120 and 40px of text, the
    // label is 56 and the picture 58 wide, cut from the box at left = 31.
    const int width = std::max(labelWidth, icon) + 2;
    const int left = (box.width() - width) / 2;
    // Allocated in physical pixels; the ratio set next lets the drawing below work in logical
    // ones.
    QPixmap pixmap(QSize(width, box.height()) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The rest is drawn in box coordinates, and this shift brings the kept part to x = 0.
    p.translate(-left, 0);
    p.setFont(font);
    const QRectF label((box.width() - labelWidth) / 2.0, 2, labelWidth, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(label.translated(0, 1.5), 8, 8);
    p.setBrush(focado ? mapaOpAlpha(cor, 0.92) : QColor(0, 0, 0, 222));
    p.drawRoundedRect(label, 8, 8);
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter, shown);
    // The truck and its shadow, drawn once per colour and size.
    static QHash<QString, QPixmap> trucks;
    // The cache is shared by all instances and lasts as long as the program, so everything that
    // alters the picture belongs in the key: colour, size and pixel ratio.
    const QString key = cor.name(QColor::HexArgb) + QString::number(icon) + u'@' + QString::number(dpr);
    auto truck = trucks.find(key);
    if (truck == trucks.end()) {
        QPixmap drawn(QSize(icon, icon + 2) * dpr);
        drawn.setDevicePixelRatio(dpr);
        drawn.fill(Qt::transparent);
        QPainter tp(&drawn);
        tp.setRenderHint(QPainter::Antialiasing);
        const QuarvIcon glyph(QuarvGlyph::localShipping);
        glyph.paint(&tp, QRectF(0, 1.5, icon, icon), QColor(0, 0, 0, 70));
        glyph.paint(&tp, QRectF(0, 0, icon, icon), cor);
        tp.end();
        truck = trucks.insert(key, drawn);
    }
    // The label ends at 26, so the focused truck of 34 starts at 28 and the other, of 30, at 30.
    // Both are centred at height 45, and a change of focus makes the truck grow without moving it.
    p.drawPixmap(QPointF((box.width() - icon) / 2.0, label.bottom() + 2 + (focado ? 0 : 2)), *truck);
    p.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

// Same build as a dumpster marker, but it keeps the whole box, so it needs no cut and no shift.
// The label ends at 26 and the icon covers 30 to 60.
QPixmap CacambasMapaOperacionalDialog::pixmapMarcadorEmpresa(qreal dpr) {
    const QSize size = kTamanhoMarcadorEmpresa;
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = pixelFont(13, QFont::Bold);
    p.setFont(font);
    const int boxWidth = QFontMetrics(font).horizontalAdvance(MapaOpT::empresa) + 16;
    const QRectF box((size.width() - boxWidth) / 2.0, 2, boxWidth, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kCorRotuloEmpresa));
    p.drawRoundedRect(box, 8, 8);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, MapaOpT::empresa);
    const QRectF iconRect((size.width() - 30) / 2.0, box.bottom() + 4, 30, 30);
    QuarvIcon(QuarvGlyph::business).paint(&p, iconRect, QColor::fromRgba(kCorRota));
    return pixmap;
}

void CacambasMapaOperacionalDialog::render() {
    renderMapa();
    renderPainel();
}

// Compares the wanted state with what was last drawn and touches the map only where they differ,
// so it can run after any change. The exception is the company marker, whose picture is made again
// on each run.
void CacambasMapaOperacionalDialog::renderMapa() {
    if (m_map->viewType() != m_viewType) {
        m_map->setViewType(m_viewType);
    }
    if (m_selector) {
        m_selector->setSelected(m_viewType);
    }
    // The route line, one path under the markers.
    if (m_linhaRota != m_linhaDesenhada) {
        m_linhaDesenhada = m_linhaRota;
        if (m_linhaRota.isEmpty()) {
            // An id of 0 means that nothing is on the map; it goes back to 0 after removal so that
            // the next route adds a new line instead of updating a removed one.
            if (m_polilinha) {
                m_map->removePolyline(m_polilinha);
                m_polilinha = 0;
            }
        } else {
            MapPolyline line;
            line.points.reserve(m_linhaRota.size());
            for (const GeoPoint &p : std::as_const(m_linhaRota)) {
                line.points.append(mapaOpLatLon(p));
            }
            line.color = QColor::fromRgba(kCorRota);
            line.width = 4;
            if (m_polilinha) {
                m_map->updatePolyline(m_polilinha, line);
            } else {
                m_polilinha = m_map->addPolyline(line);
            }
        }
    }
    // The dumpster markers; only those whose picture changed are drawn again.
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QJsonObject &row = m_linhas.at(i);
        const QString rotulo = codigoMarcadorMapaOperacional(row);
        const QColor cor = corDaLinha(i);
        const bool focado = i == m_focado;
        // Everything the picture depends on in this row, with a separator so that label and colour
        // cannot run together. Moving the focus from row 2 to row 5 changes these two strings
        // only, so just two markers are updated.
        const QString aparencia = rotulo + u'\x1f' + cor.name(QColor::HexArgb) + (focado ? u"\x1f1"_s : u"\x1f0"_s);
        if (m_aparenciaMarcador.value(i) == aparencia && m_marcadores.contains(i)) {
            continue;
        }
        m_aparenciaMarcador.insert(i, aparencia);
        // Rows with the same label, colour and focus share one picture, and a row that regains the
        // focus finds its earlier one.
        auto cached = m_pixmaps.find(aparencia);
        if (cached == m_pixmaps.end()) {
            cached = m_pixmaps.insert(aparencia, pixmapMarcador(rotulo, cor, focado, dpr));
        }
        MapMarker marker;
        // Relies on each row having a position; the list handed to the constructor must hold no
        // others.
        marker.position = mapaOpLatLon(*posicaoLinhaMapaOperacional(row));
        marker.pixmap = *cached;
        // The box's centre stands on the position.
        marker.anchor = QPointF(cached->deviceIndependentSize().width() / 2.0, kTamanhoMarcador.height() / 2.0);
        marker.tappable = true;
        // The tap handler turns this index back into a row, so the order of m_linhas must not
        // change while the markers stand.
        marker.key = i;
        // The focused marker lies above its neighbours where they overlap, and below the company's
        // 3.
        marker.zValue = focado ? 2 : 1;
        // value() gives 0 for a row that has no marker yet, which leads to addMarker; after that
        // the same id is updated.
        if (const int id = m_marcadores.value(i)) {
            m_map->updateMarker(id, marker);
        } else {
            m_marcadores.insert(i, m_map->addMarker(marker));
        }
    }
    // The company marker, above the dumpsters.
    if (m_posicaoEmpresa) {
        MapMarker marker;
        marker.position = mapaOpLatLon(*m_posicaoEmpresa);
        marker.pixmap = pixmapMarcadorEmpresa(dpr);
        marker.zValue = 3;
        if (m_marcadorEmpresa) {
            m_map->updateMarker(m_marcadorEmpresa, marker);
        } else {
            m_marcadorEmpresa = m_map->addMarker(marker);
        }
    } else if (m_marcadorEmpresa) {
        // Reached after focusIndex has cleared the company position, so the marker goes together
        // with the old route.
        m_map->removeMarker(m_marcadorEmpresa);
        m_marcadorEmpresa = 0;
    }
}

// Fills the current panel from the focused row. The two layouts do not have the same widgets, so
// those missing from one are tested for or set only in the branch of their layout.
void CacambasMapaOperacionalDialog::renderPainel() {
    if (!m_painel) {
        return;
    }
    MapaOpPainelWidgets &w = *m_painel;
    const AppColors &theme = AppColors::current();
    const FinancePalette palette = FinancePalette::of(this);
    const QJsonObject &row = m_linhas.at(m_focado);
    const QColor cor = corDaLinha(m_focado);
    const bool compacto = w.compacto;
    const QString traco = compacto ? MapaOpT::travessao : MapaOpT::traco;

    w.titulo->setText(titulo());
    w.titulo->update();
    const int linhas = static_cast<int>(m_linhas.size());
    // The two buttons exist together or not at all, so testing one is enough.
    if (w.anterior) {
        w.anterior->setEnabled(podeAnteriorMapaOperacional(m_umaLinha, m_focado));
        w.proximo->setEnabled(podeProximoMapaOperacional(m_umaLinha, m_focado, linhas));
    }

    w.disco->setCor(cor);
    w.codigo->setText(compacto ? codigoCompactoMapaOperacional(row) : codigoMarcadorMapaOperacional(row));
    w.codigo->update();
    const QString modelo = alocacao::modelo(row);
    w.modelo->setText(modelo);
    w.pilulaModelo->setAparencia(mapaOpAlpha(cor, 0.16), mapaOpAlpha(cor, 0.6), 1, compacto ? 8 : 12);
    w.pilulaModelo->setVisible(!modelo.isEmpty());
    if (w.cabecalho) {
        w.cabecalho->setAparencia(mapaOpSobre(cor, palette.surface, 0.06), mapaOpAlpha(cor, 0.65), 2, 14);
    }
    if (w.idAlocacao) {
        const qint64 id = alocacao::id(row);
        w.idAlocacao->setText(id > 0 ? MapaOpT::idAlocacao + QString::number(id) : QString());
        w.idAlocacao->setVisible(id > 0);
    }
    const QString cliente = alocacao::nomeCliente(row);
    w.cliente->setText(cliente.isEmpty() ? traco : cliente);
    w.cliente->update();

    if (compacto) {
        w.enderecoCompacto->setText(resumoEnderecoMapaCompacto(row));
        w.entrega->setText(valorOuTracoMapaOperacional(formatDateTimeCurto(row.value(u"data_entrega"_s))));
        w.coleta->setText(valorOuTracoMapaOperacional(formatDateTimeCurto(row.value(u"previsao_coleta"_s))));
        w.coordenadas->setText(MapaOpT::coordenadasCompacto + textoCoordenadasMapaOperacional(row));
        w.rota->setText(MapaOpT::rotaCompacto + m_status);
    } else {
        const EnderecoDesktopMapaOperacional end = enderecoDesktopMapaOperacional(row);
        w.enderecoLocal->setText(end.local);
        w.enderecoLocal->setVisible(!end.local.isEmpty());
        w.enderecoRua->setText(end.rua);
        w.enderecoBairro->setText(end.bairro);
        w.enderecoBairro->setVisible(!end.bairro.isEmpty());
        w.referencia->setText(MapaOpT::referencia + end.referencia);
        w.caixaReferencia->setVisible(!end.referencia.isEmpty());
        w.entrega->setText(valorOuTracoMapaOperacional(formatDateTime(row.value(u"data_entrega"_s))));
        w.coleta->setText(valorOuTracoMapaOperacional(formatDateTime(row.value(u"previsao_coleta"_s))));
        w.coordenadas->setText(textoCoordenadasMapaOperacional(row));
        w.rota->setText(m_status);
    }
    w.entrega->update();
    w.coleta->update();
    // Measured against the clock at the moment of drawing.
    w.tempo->setText(valorOuTracoMapaOperacional(formatTempoAlocada(row, Clock::current().now())));
    w.tempo->update();
    w.coordenadas->update();
    w.linhaRota->setVisible(!m_status.isEmpty());
    // An error counts as present when the optional holds a value, even an empty text. Where the
    // label has a box around it the box is hidden with it, otherwise the label alone.
    w.erro->setText(m_erro.value_or(QString()));
    if (w.caixaErro) {
        w.caixaErro->setVisible(m_erro.has_value());
    } else {
        w.erro->setVisible(m_erro.has_value());
    }

    const AcoesHabilitadasMapaOperacional enabled =
        acoesHabilitadasMapaOperacional(m_execucao, alocacao::chaveCor(row));
    // These arrays and the panel's acoes run in parallel, in the order of the Acao values: index 3
    // is the pin colour, index 4 the pick-up. A new action needs its place in all of them, in the
    // loop's limit and in the switch. The last two have no running state, so their rings stay
    // hidden.
    const bool habilitadas[] = {enabled.rotaCacamba, enabled.rotaEmpresa, enabled.compartilhar, enabled.corPino,
                                enabled.finalizar};
    const bool running[] = {m_execucao.rotaCacamba, m_execucao.rotaEmpresa, m_execucao.compartilhando, false, false};
    const QColor cores[] = {QColor::fromRgba(kCorRota), QColor::fromRgba(kCorBotaoEmpresa),
                            QColor::fromRgba(kCorCompartilhar), cor, theme.error};
    const QColor textos[] = {Qt::white, Qt::white, Qt::white, Qt::white, theme.onError};
    for (int i = 0; i < 5; ++i) {
        MapaOpBotao &b = w.acoes[static_cast<size_t>(i)];
        mapaOpEstiloBotao(b, cores[i], textos[i], running[i], compacto);
        b.button->setEnabled(habilitadas[i]);
        b.ring->setVisible(running[i]);
        // Placed after the styling, since the compact position is worked out from the button's
        // font and text.
        mapaOpPosicionarAnel(b, compacto);
        // One connection per button: the action of its slot.
        if (!b.button->property("mapaOpLigado").toBool()) {
            // renderPainel runs many times over the same buttons, and without this mark each run
            // would add a connection, so one press would start the action several times. The
            // buttons of a rebuilt panel do not carry it and are connected once in their turn.
            b.button->setProperty("mapaOpLigado", true);
            const QPointer<CacambasMapaOperacionalDialog> self(this);
            connect(b.button, &QPushButton::clicked, this, [self, i] {
                if (!self) {
                    return;
                }
                switch (static_cast<MapaOpAcao>(i)) {
                case MapaOpAcao::rotaCacamba:
                    // The route and share actions are coroutines, so spawn starts them and the
                    // click returns without waiting for the end.
                    spawn(self->tracarRotaAteCacambaExterna());
                    break;
                case MapaOpAcao::rotaEmpresa:
                    spawn(self->tracarRotaAteEmpresa());
                    break;
                case MapaOpAcao::compartilhar:
                    spawn(self->compartilharCacambaExterna());
                    break;
                case MapaOpAcao::corPino:
                    self->escolherCorMarcador();
                    break;
                case MapaOpAcao::finalizar:
                    self->finalizar();
                    break;
                }
            });
        }
    }
}

// ---- accessors -------------------------------------------------------------------------

QLabel *CacambasMapaOperacionalDialog::tituloLabel() const { return m_painel ? m_painel->titulo : nullptr; }
// Like the other panel accessors, gives null without a panel. The widget belongs to the current
// layout, so ask again after a resize that may have replaced it.
QAbstractButton *CacambasMapaOperacionalDialog::anteriorButton() const {
    return m_painel ? m_painel->anterior : nullptr;
}
QAbstractButton *CacambasMapaOperacionalDialog::proximoButton() const {
    return m_painel ? m_painel->proximo : nullptr;
}
QAbstractButton *CacambasMapaOperacionalDialog::fecharCompactoButton() const {
    return m_painel ? m_painel->fecharCompacto : nullptr;
}
QPushButton *CacambasMapaOperacionalDialog::botaoAcao(Acao acao) const {
    // Works by position: the Acao values must match the order in which the panel's buttons are
    // stored.
    return m_painel ? m_painel->acoes[static_cast<size_t>(acao)].button : nullptr;
}
QuarvProgressRing *CacambasMapaOperacionalDialog::anelAcao(Acao acao) const {
    return m_painel ? m_painel->acoes[static_cast<size_t>(acao)].ring : nullptr;
}
QWidget *CacambasMapaOperacionalDialog::painel() const { return m_painel ? m_painel->root : nullptr; }

QString CacambasMapaOperacionalDialog::textoPainel() const {
    QStringList texts;
    if (!m_painel) {
        return {};
    }
    for (QLabel *label : m_painel->root->findChildren<QLabel *>()) {
        // Visibility is judged relative to the panel, so the text is the same before the dialog is
        // on screen, while labels hidden by renderPainel are left out.
        if (label->isVisibleTo(m_painel->root) && !label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts.join(u'\n');
}

// ---- focus -----------------------------------------------------------------------------

void CacambasMapaOperacionalDialog::focusIndex(int index) {
    // A row outside the list, one without a position, or a closed dialog leaves focus and camera
    // as they are.
    if (index < 0 || index >= m_linhas.size() || !canUpdateDialog()) {
        return;
    }
    const std::optional<GeoPoint> point = posicaoLinhaMapaOperacional(m_linhas.at(index));
    if (!point) {
        return;
    }
    // The route, the company position, the status and the error belong to the row that had the
    // focus, so they go with it, even when the same row is tapped again. The higher m_geracaoFoco
    // tells this focus from the previous one; the index alone could not.
    applyState([this, index] {
        m_focado = index;
        ++m_geracaoFoco;
        m_linhaRota.clear();
        m_posicaoEmpresa.reset();
        m_status.clear();
        m_erro.reset();
    });
    // The camera is no part of the rendered state, so it is moved separately, after the markers
    // show the new focus.
    moverCamera(*point, MapaOpK::kZoomFoco);
}

}  // namespace qv::cacambas
