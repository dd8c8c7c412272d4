#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/controller/cacambas_rotas_service.h"
#include "presentation/features/sales/cacambas/state/cacambas_alocacao_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/state/cacambas_rotas_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cor_marcador_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizar_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/map/map_tile_view.h"
#include "presentation/widgets/map/map_view_type_selector.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::cacambas {

using namespace Qt::StringLiterals;

namespace {

using MapaOpK = MapaOperacionalConstantes;
using MapaOpT = MapaOperacionalTexts;
using MapaOpAcao = CacambasMapaOperacionalDialog::Acao;

constexpr int kMapaOpMargemDesktop = 10;
constexpr int kMapaOpRaioDesktop = 12;
constexpr int kMapaOpSeletorDesktop = 12;
constexpr int kMapaOpSeletorCompacto = 8;
constexpr int kMapaOpFecharMargem = 16;
constexpr QRgb kMapaOpVerdeEntrega = 0xFF43A047;
constexpr QRgb kMapaOpVerdeEntregaCompacto = 0xFF388E3C;
constexpr QRgb kMapaOpLaranjaColeta = 0xFFF57C00;

MapLatLon mapaOpLatLon(GeoPoint p) { return MapLatLon{p.latitude, p.longitude}; }

QColor mapaOpAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// The colour laid over the surface at an opacity.
QColor mapaOpSobre(const QColor &cor, const QColor &base, double alpha) {
    return QColor::fromRgbF(static_cast<float>(base.redF() + (cor.redF() - base.redF()) * alpha),
                            static_cast<float>(base.greenF() + (cor.greenF() - base.greenF()) * alpha),
                            static_cast<float>(base.blueF() + (cor.blueF() - base.blueF()) * alpha));
}

bool mapaOpTemaEscuro() { return AppColors::current().surface.lightnessF() < 0.5; }

// A rounded box painted in a fill and a border (cards, chips, pills, the
// surface); an optional soft shadow under it.
class MapaOpCaixa : public QWidget {
public:
    explicit MapaOpCaixa(QWidget *parent = nullptr) : QWidget(parent) {}
    void setAparencia(QColor fill, QColor border, qreal borderWidth, qreal radius, int sombra = 0) {
        m_fill = fill;
        m_border = border;
        m_borderWidth = borderWidth;
        m_radius = radius;
        m_sombra = sombra;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF box = QRectF(rect()).adjusted(m_sombra, m_sombra, -m_sombra, -m_sombra);
        for (int i = m_sombra; i > 0; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 10));
            p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), m_radius + i, m_radius + i);
        }
        const qreal half = m_borderWidth / 2;
        box = box.adjusted(half, half, -half, -half);
        p.setBrush(m_fill);
        p.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
        p.drawRoundedRect(box, m_radius, m_radius);
    }

private:
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    qreal m_borderWidth = 0;
    qreal m_radius = 0;
    int m_sombra = 0;
};

// A disc in a colour with an icon and, optionally, a glow around it.
class MapaOpDisco : public QWidget {
public:
    MapaOpDisco(int diameter, QuarvGlyph glyph, bool glow, QWidget *parent = nullptr)
        : QWidget(parent), m_diameter(diameter), m_glyph(glyph), m_glow(glow) {
        const int margin = glow ? 6 : 0;
        setFixedSize(diameter + 2 * margin, diameter + 2 * margin);
    }
    void setCor(const QColor &cor) {
        if (cor != m_cor) {
            m_cor = cor;
            update();
        }
    }
    QColor cor() const { return m_cor; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF all(rect());
        const QRectF disc(all.center() - QPointF(m_diameter / 2.0, m_diameter / 2.0), QSizeF(m_diameter, m_diameter));
        p.setPen(Qt::NoPen);
        if (m_glow) {
            for (int i = 6; i > 0; i -= 2) {
                p.setBrush(mapaOpAlpha(m_cor, 0.45 * (7 - i) / 14.0));
                p.drawEllipse(disc.adjusted(-i, -i, i, i));
            }
        }
        p.setBrush(m_cor);
        p.drawEllipse(disc);
        const qreal icon = m_diameter * 0.55;
        QuarvIcon(m_glyph).paint(&p, QRectF(disc.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                                 Qt::white);
    }

private:
    int m_diameter;
    QuarvGlyph m_glyph;
    bool m_glow;
    QColor m_cor = QColor::fromRgba(kCorMarcadorPadrao);
};

// One line of text cut with an ellipsis at the label's width (text() keeps
// the whole text).
class MapaOpRotuloLinha : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        p.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    }
};

// At most `lines` lines of wrapped text; the rest is cut.
void mapaOpLimitarLinhas(QLabel *label, int lines) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines);
}

QLabel *mapaOpRotulo(const QString &text, int px, int weight, const QColor &color, QWidget *parent = nullptr) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(px, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

void mapaOpCorTexto(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    if (pal.color(QPalette::WindowText) != color) {
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    }
}

QPixmap mapaOpIconePixmap(QuarvGlyph glyph, int size, const QColor &color) {
    return QuarvIcon(glyph).pixmap(size, color);
}

QLabel *mapaOpIcone(QuarvGlyph glyph, int size, const QColor &color) {
    auto *label = new QLabel;
    label->setFixedSize(size, size);
    label->setPixmap(mapaOpIconePixmap(glyph, size, color));
    return label;
}

// An action button: filled or outlined in a colour, its icon, and a progress
// ring that takes the icon's place while the action runs.
struct MapaOpBotao {
    QPushButton *button = nullptr;
    QuarvProgressRing *ring = nullptr;
    QuarvGlyph glyph = QuarvGlyph::info;
    bool contorno = false;
    int iconSize = 22;
    QString aparencia;
};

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
        QPixmap blank(b.iconSize, b.iconSize);
        blank.fill(Qt::transparent);
        b.button->setIcon(QIcon(blank));
    } else {
        b.button->setIcon(QuarvIcon(b.glyph).toQIcon(b.iconSize, iconColor));
    }
    b.button->setIconSize(QSize(b.iconSize, b.iconSize));
    b.ring->setColor(b.contorno ? cor : QColor(Qt::white));
}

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

// The panel's controls of the current layout.
struct MapaOpPainelWidgets {
    QWidget *root = nullptr;
    QScrollArea *scroll = nullptr;
    QLabel *titulo = nullptr;
    QAbstractButton *anterior = nullptr;
    QAbstractButton *proximo = nullptr;
    QAbstractButton *fecharCompacto = nullptr;
    MapaOpCaixa *cabecalho = nullptr;
    MapaOpDisco *disco = nullptr;
    QLabel *codigo = nullptr;
    MapaOpCaixa *pilulaModelo = nullptr;
    QLabel *modelo = nullptr;
    QLabel *idAlocacao = nullptr;
    MapaOpCaixa *cartaoCliente = nullptr;
    QLabel *cliente = nullptr;
    MapaOpCaixa *cartaoEndereco = nullptr;
    QLabel *enderecoLocal = nullptr;
    QLabel *enderecoRua = nullptr;
    QLabel *enderecoBairro = nullptr;
    MapaOpCaixa *caixaReferencia = nullptr;
    QLabel *referencia = nullptr;
    QLabel *enderecoCompacto = nullptr;
    QLabel *entrega = nullptr;
    QLabel *coleta = nullptr;
    QLabel *tempo = nullptr;
    QLabel *coordenadas = nullptr;
    QWidget *linhaRota = nullptr;
    QLabel *rota = nullptr;
    MapaOpCaixa *caixaErro = nullptr;
    QLabel *erro = nullptr;
    std::array<MapaOpBotao, 5> acoes{};
    bool compacto = false;
};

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
    m_desktop = CacambasScreen::ehLayoutDesktop(window ? window->width() : CacambasScreen::kDesktopFrom);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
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
    m_mapArea->installEventFilter(this);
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

    const GeoPoint inicio = *posicaoLinhaMapaOperacional(m_linhas.first());
    m_map->moveCamera(mapaOpLatLon(inicio), MapaOpK::kZoomInicial);

    construirLayout();
    if (m_controller) {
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

QSize CacambasMapaOperacionalDialog::sizeHint() const { return {QWIDGETSIZE_MAX / 2, QWIDGETSIZE_MAX / 2}; }

void CacambasMapaOperacionalDialog::construirLayout() {
    // The panel of the other layout goes; the map stays with its camera.
    if (m_painel) {
        m_painel->root->hide();
        m_painel->root->deleteLater();
        m_painel.reset();
    }
    if (m_selector) {
        m_selector->deleteLater();
        m_selector = nullptr;
    }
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
    m_selector = new MapViewTypeSelector(m_viewType, !m_desktop, m_mapArea);
    m_selector->setObjectName(u"mapaOpSeletorTipo"_s);
    connect(m_selector, &MapViewTypeSelector::viewTypeChosen, this,
            [this](MapViewType type) { applyState([this, type] { m_viewType = type; }); });
    m_selector->show();
    posicionarSobreMapa();
}

QWidget *CacambasMapaOperacionalDialog::construirPainelDesktop() {
    const AppColors &theme = AppColors::current();
    const FinancePalette palette = FinancePalette::of(this);
    m_painel = std::make_unique<MapaOpPainelWidgets>();
    MapaOpPainelWidgets &w = *m_painel;
    w.compacto = false;

    auto *panel = new MapaOpCaixa;
    panel->setObjectName(u"mapaOpPainel"_s);
    w.root = panel;
    panel->setFixedWidth(MapaOpK::kLarguraPainel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);
    // The border on the right.
    panel->setAparencia(Qt::transparent, Qt::transparent, 0, 0);
    panel->installEventFilter(this);

    // Header: the title and the navigation.
    auto *header = new QWidget;
    header->setObjectName(u"mapaOpTopo"_s);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 12);
    headerLayout->setSpacing(10);
    w.titulo = new MapaOpRotuloLinha;
    w.titulo->setObjectName(u"mapaOpTitulo"_s);
    w.titulo->setFont(pixelFont(18, QFont::Bold));
    mapaOpCorTexto(w.titulo, palette.text);
    headerLayout->addWidget(w.titulo);
    if (!m_umaLinha) {
        auto *nav = new QHBoxLayout;
        nav->setSpacing(8);
        auto *anterior = new QPushButton(MapaOpT::anterior);
        anterior->setObjectName(u"mapaOpAnterior"_s);
        anterior->setIcon(QuarvIcon(QuarvGlyph::chevronLeft).toQIcon(18, theme.primary));
        auto *proximo = new QPushButton(MapaOpT::proximo);
        proximo->setObjectName(u"mapaOpProximo"_s);
        proximo->setIcon(QuarvIcon(QuarvGlyph::chevronRight).toQIcon(18, theme.primary));
        proximo->setLayoutDirection(Qt::RightToLeft);
        for (QPushButton *b : {anterior, proximo}) {
            b->setCursor(Qt::PointingHandCursor);
            b->setMinimumHeight(36);
            b->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                             u" border-radius: 8px; padding: 6px 10px; font-weight: 600; }"
                             u" QPushButton:disabled { color: %3; border-color: %3; }"_s.arg(
                                 theme.primary.name(), theme.outline.name(),
                                 mapaOpAlpha(palette.textMuted, 0.5).name(QColor::HexArgb)));
            nav->addWidget(b, 1);
        }
        connect(anterior, &QPushButton::clicked, this, [this] { focusIndex(m_focado - 1); });
        connect(proximo, &QPushButton::clicked, this, [this] { focusIndex(m_focado + 1); });
        w.anterior = anterior;
        w.proximo = proximo;
        headerLayout->addLayout(nav);
    }
    column->addWidget(header);
    auto *headerLine = new QWidget;
    headerLine->setFixedHeight(1);
    headerLine->setAutoFillBackground(true);
    {
        QPalette pal = headerLine->palette();
        pal.setColor(QPalette::Window, palette.border);
        headerLine->setPalette(pal);
    }
    column->addWidget(headerLine);

    // The scrolling body.
    w.scroll = new QScrollArea;
    w.scroll->setObjectName(u"mapaOpCorpo"_s);
    w.scroll->setWidgetResizable(true);
    w.scroll->setFrameShape(QFrame::NoFrame);
    w.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    w.scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    // 1. The dumpster header card.
    w.cabecalho = new MapaOpCaixa;
    auto *cab = new QHBoxLayout(w.cabecalho);
    cab->setContentsMargins(12, 10, 12, 10);
    cab->setSpacing(10);
    w.disco = new MapaOpDisco(44, QuarvGlyph::localShipping, true);
    cab->addWidget(w.disco);
    auto *cabTexts = new QVBoxLayout;
    cabTexts->setSpacing(0);
    cabTexts->addWidget(mapaOpRotulo(MapaOpT::rotuloCacamba, 11, QFont::DemiBold, palette.textMuted));
    w.codigo = new MapaOpRotuloLinha;
    w.codigo->setObjectName(u"mapaOpCodigo"_s);
    w.codigo->setFont(pixelFont(22, QFont::Black));
    mapaOpCorTexto(w.codigo, palette.text);
    cabTexts->addWidget(w.codigo);
    cab->addLayout(cabTexts, 1);
    w.pilulaModelo = new MapaOpCaixa;
    auto *pill = new QHBoxLayout(w.pilulaModelo);
    pill->setContentsMargins(10, 4, 10, 4);
    w.modelo = mapaOpRotulo(QString(), 12, QFont::DemiBold, palette.text);
    w.modelo->setObjectName(u"mapaOpModelo"_s);
    pill->addWidget(w.modelo);
    cab->addWidget(w.pilulaModelo, 0, Qt::AlignVCenter);
    layout->addWidget(w.cabecalho);

    // 2. The client card.
    const bool escuro = mapaOpTemaEscuro();
    w.cartaoCliente = new MapaOpCaixa;
    w.cartaoCliente->setAparencia(mapaOpSobre(theme.primary, palette.surface, escuro ? 0.28 : 0.14), theme.primary,
                                  2, 12);
    auto *cli = new QHBoxLayout(w.cartaoCliente);
    cli->setContentsMargins(12, 10, 12, 10);
    cli->setSpacing(10);
    auto *personBox = new MapaOpCaixa;
    personBox->setFixedSize(36, 36);
    personBox->setAparencia(theme.primary, Qt::transparent, 0, 8);
    auto *personLayout = new QHBoxLayout(personBox);
    personLayout->setContentsMargins(7, 7, 7, 7);
    personLayout->addWidget(mapaOpIcone(QuarvGlyph::person, 22, theme.onPrimary));
    cli->addWidget(personBox);
    auto *cliTexts = new QVBoxLayout;
    cliTexts->setSpacing(0);
    cliTexts->addWidget(mapaOpRotulo(MapaOpT::rotuloCliente, 11, QFont::DemiBold, theme.primary));
    w.cliente = mapaOpRotulo(QString(), 15, QFont::Bold, palette.text);
    w.cliente->setObjectName(u"mapaOpCliente"_s);
    w.cliente->setWordWrap(true);
    cliTexts->addWidget(w.cliente);
    cli->addLayout(cliTexts, 1);
    layout->addWidget(w.cartaoCliente);

    // 3. The address card.
    const QColor terciaria = theme.tertiary.isValid() ? theme.tertiary : theme.secondary;
    w.cartaoEndereco = new MapaOpCaixa;
    w.cartaoEndereco->setAparencia(mapaOpSobre(terciaria, palette.surface, escuro ? 0.26 : 0.12), terciaria, 2, 12);
    auto *end = new QVBoxLayout(w.cartaoEndereco);
    end->setContentsMargins(12, 10, 12, 10);
    end->setSpacing(4);
    auto *endHead = new QHBoxLayout;
    endHead->setSpacing(6);
    auto *pin = new QLabel;
    pin->setPixmap(MapTileView::pinPixmap(18, terciaria, devicePixelRatioF()));
    endHead->addWidget(pin);
    endHead->addWidget(mapaOpRotulo(MapaOpT::rotuloEndereco, 11, QFont::DemiBold, terciaria), 1);
    end->addLayout(endHead);
    w.enderecoLocal = mapaOpRotulo(QString(), 14, QFont::Bold, palette.text);
    w.enderecoRua = mapaOpRotulo(QString(), 13, QFont::Normal, palette.text);
    w.enderecoBairro = mapaOpRotulo(QString(), 13, QFont::Normal, palette.textMuted);
    for (QLabel *l : {w.enderecoLocal, w.enderecoRua, w.enderecoBairro}) {
        l->setWordWrap(true);
        end->addWidget(l);
    }
    w.caixaReferencia = new MapaOpCaixa;
    w.caixaReferencia->setAparencia(mapaOpAlpha(terciaria, 0.10), mapaOpAlpha(terciaria, 0.35), 1, 8);
    auto *ref = new QHBoxLayout(w.caixaReferencia);
    ref->setContentsMargins(8, 6, 8, 6);
    w.referencia = mapaOpRotulo(QString(), 12, QFont::Normal, palette.text);
    w.referencia->setWordWrap(true);
    ref->addWidget(w.referencia);
    end->addWidget(w.caixaReferencia);
    layout->addWidget(w.cartaoEndereco);

    // 4. The chips.
    auto chip = [&](QuarvGlyph glyph, const QColor &cor, const QString &label, QLabel *&value) {
        auto *box = new MapaOpCaixa;
        box->setAparencia(mapaOpSobre(cor, palette.surface, 0.10), mapaOpAlpha(cor, 0.5), 1, 10);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(10, 8, 10, 8);
        l->setSpacing(8);
        l->addWidget(mapaOpIcone(glyph, 20, cor), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(mapaOpRotulo(label, 11, QFont::DemiBold, palette.textMuted));
        value = mapaOpRotulo(QString(), 13, QFont::Bold, palette.text);
        value->setWordWrap(true);
        texts->addWidget(value);
        l->addLayout(texts, 1);
        return box;
    };
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(chip(QuarvGlyph::calendarToday, QColor::fromRgba(kMapaOpVerdeEntrega), MapaOpT::entrega, w.entrega),
                     1);
    chips->addWidget(chip(QuarvGlyph::dateRange, QColor::fromRgba(kMapaOpLaranjaColeta), MapaOpT::coletaPrevista,
                          w.coleta),
                     1);
    layout->addLayout(chips);
    layout->addWidget(chip(QuarvGlyph::schedule, theme.secondary, MapaOpT::tempoAlocada, w.tempo));
    w.entrega->setObjectName(u"mapaOpEntrega"_s);
    w.coleta->setObjectName(u"mapaOpColeta"_s);
    w.tempo->setObjectName(u"mapaOpTempo"_s);

    // 5, 6. The detail lines.
    auto detalhe = [&](const QString &label, QLabel *&value) {
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(2, 0, 2, 0);
        l->setSpacing(6);
        auto *name = mapaOpRotulo(label, 12, QFont::DemiBold, palette.textMuted);
        name->setFixedWidth(100);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->addWidget(name, 0, Qt::AlignTop);
        value = mapaOpRotulo(QString(), 12, QFont::Normal, palette.text);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->addWidget(value, 1);
        return row;
    };
    layout->addWidget(detalhe(MapaOpT::coordenadas, w.coordenadas));
    w.coordenadas->setObjectName(u"mapaOpCoordenadas"_s);
    w.linhaRota = detalhe(MapaOpT::rota, w.rota);
    w.rota->setObjectName(u"mapaOpRota"_s);
    layout->addWidget(w.linhaRota);

    // 7. The error box.
    w.caixaErro = new MapaOpCaixa;
    w.caixaErro->setAparencia(theme.errorContainer, Qt::transparent, 0, 10);
    auto *err = new QHBoxLayout(w.caixaErro);
    err->setContentsMargins(10, 8, 10, 8);
    w.erro = mapaOpRotulo(QString(), 13, QFont::DemiBold, theme.onErrorContainer);
    w.erro->setObjectName(u"mapaOpErro"_s);
    w.erro->setWordWrap(true);
    err->addWidget(w.erro);
    layout->addWidget(w.caixaErro);

    // 8. The actions.
    layout->addSpacing(4);
    layout->addWidget(mapaOpRotulo(MapaOpT::acoes, 15, QFont::Bold, palette.text));
    const QString labels[] = {MapaOpT::rotaCacamba, MapaOpT::rotaEmpresa, MapaOpT::compartilhar, MapaOpT::corPino,
                              MapaOpT::finalizar};
    const QuarvGlyph glyphs[] = {QuarvGlyph::send, QuarvGlyph::business, QuarvGlyph::share, QuarvGlyph::palette,
                                 QuarvGlyph::checkCircle};
    const bool contornos[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        MapaOpBotao &b = w.acoes[static_cast<size_t>(i)];
        b.button = new QPushButton(labels[i]);
        b.button->setObjectName(u"mapaOpAcao%1"_s.arg(i));
        b.button->setCursor(Qt::PointingHandCursor);
        b.button->setMinimumHeight(50);
        b.glyph = glyphs[i];
        b.contorno = contornos[i];
        b.iconSize = 22;
        b.ring = new QuarvProgressRing(20, QColor(Qt::white), b.button);
        b.ring->setStrokeWidth(2);
        b.ring->setVisible(false);
        b.button->installEventFilter(this);
        layout->addWidget(b.button);
    }
    layout->addStretch(1);
    w.scroll->setWidget(body);
    column->addWidget(w.scroll, 1);
    return panel;
}

QWidget *CacambasMapaOperacionalDialog::construirPainelCompacto() {
    const AppColors &theme = AppColors::current();
    const FinancePalette palette = FinancePalette::of(this);
    m_painel = std::make_unique<MapaOpPainelWidgets>();
    MapaOpPainelWidgets &w = *m_painel;
    w.compacto = true;

    auto *panel = new MapaOpCaixa;
    panel->setObjectName(u"mapaOpPainel"_s);
    w.root = panel;
    panel->setAparencia(Qt::transparent, Qt::transparent, 0, 0);
    panel->installEventFilter(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 9, 12, 8);
    column->setSpacing(6);

    // 1. The fixed row.
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto nav = [&](QuarvGlyph glyph, const QString &name) {
        auto *b = new QToolButton;
        b->setObjectName(name);
        b->setFixedSize(36, 36);
        b->setIcon(QuarvIcon(glyph).toQIcon(20, theme.onPrimaryContainer));
        b->setIconSize(QSize(20, 20));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 8px; }"
                         u" QToolButton:disabled { background: %2; }"_s.arg(
                             theme.primaryContainer.name(), mapaOpAlpha(theme.primaryContainer, 0.4).name(QColor::HexArgb)));
        return b;
    };
    if (!m_umaLinha) {
        w.anterior = nav(QuarvGlyph::chevronLeft, u"mapaOpAnterior"_s);
        w.anterior->setToolTip(MapaOpT::anterior);
        connect(w.anterior, &QAbstractButton::clicked, this, [this] { focusIndex(m_focado - 1); });
        top->addWidget(w.anterior);
    }
    w.titulo = new MapaOpRotuloLinha;
    w.titulo->setObjectName(u"mapaOpTitulo"_s);
    w.titulo->setFont(pixelFont(16, QFont::Bold));
    w.titulo->setAlignment(Qt::AlignCenter);
    mapaOpCorTexto(w.titulo, palette.text);
    top->addWidget(w.titulo, 1);
    if (!m_umaLinha) {
        w.proximo = nav(QuarvGlyph::chevronRight, u"mapaOpProximo"_s);
        w.proximo->setToolTip(MapaOpT::proximo);
        connect(w.proximo, &QAbstractButton::clicked, this, [this] { focusIndex(m_focado + 1); });
        top->addWidget(w.proximo);
    }
    auto *close = new QToolButton;
    close->setObjectName(u"mapaOpFecharCompacto"_s);
    close->setToolTip(MapaOpT::fechar);
    close->setFixedSize(36, 36);
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, theme.error));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { fechar(); });
    w.fecharCompacto = close;
    top->addWidget(close);
    column->addLayout(top);

    // 2. The scrolling block.
    w.scroll = new QScrollArea;
    w.scroll->setObjectName(u"mapaOpCorpo"_s);
    w.scroll->setWidgetResizable(true);
    w.scroll->setFrameShape(QFrame::NoFrame);
    w.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w.scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(4);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    w.disco = new MapaOpDisco(34, QuarvGlyph::localShipping, false);
    head->addWidget(w.disco, 0, Qt::AlignTop);
    auto *headTexts = new QVBoxLayout;
    headTexts->setSpacing(0);
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(6);
    codeRow->addWidget(mapaOpRotulo(MapaOpT::rotuloCacamba, 10, QFont::DemiBold, palette.textMuted));
    w.codigo = new MapaOpRotuloLinha;
    w.codigo->setObjectName(u"mapaOpCodigo"_s);
    w.codigo->setFont(pixelFont(15, QFont::Black));
    mapaOpCorTexto(w.codigo, palette.text);
    codeRow->addWidget(w.codigo, 1);
    w.pilulaModelo = new MapaOpCaixa;
    auto *pill = new QHBoxLayout(w.pilulaModelo);
    pill->setContentsMargins(8, 2, 8, 2);
    w.modelo = mapaOpRotulo(QString(), 11, QFont::DemiBold, palette.text);
    w.modelo->setObjectName(u"mapaOpModelo"_s);
    pill->addWidget(w.modelo);
    codeRow->addWidget(w.pilulaModelo);
    headTexts->addLayout(codeRow);
    w.idAlocacao = mapaOpRotulo(QString(), 11, QFont::Normal, palette.textMuted);
    w.idAlocacao->setObjectName(u"mapaOpIdAlocacao"_s);
    headTexts->addWidget(w.idAlocacao);
    head->addLayout(headTexts, 1);
    layout->addLayout(head);

    auto *clientRow = new QHBoxLayout;
    clientRow->setSpacing(6);
    clientRow->addWidget(mapaOpRotulo(MapaOpT::rotuloCliente, 10, QFont::DemiBold, theme.primary));
    w.cliente = new MapaOpRotuloLinha;
    w.cliente->setObjectName(u"mapaOpCliente"_s);
    w.cliente->setFont(pixelFont(13, QFont::Bold));
    mapaOpCorTexto(w.cliente, palette.text);
    clientRow->addWidget(w.cliente, 1);
    layout->addLayout(clientRow);

    const QColor terciaria = theme.tertiary.isValid() ? theme.tertiary : theme.secondary;
    layout->addWidget(mapaOpRotulo(MapaOpT::rotuloEndereco, 10, QFont::DemiBold, terciaria));
    w.enderecoCompacto = mapaOpRotulo(QString(), 12, QFont::Normal, palette.text);
    w.enderecoCompacto->setObjectName(u"mapaOpEnderecoCompacto"_s);
    mapaOpLimitarLinhas(w.enderecoCompacto, 2);
    layout->addWidget(w.enderecoCompacto);

    auto mini = [&](const QColor &cor, const QString &label, QLabel *&value) {
        auto *box = new MapaOpCaixa;
        box->setAparencia(mapaOpSobre(cor, palette.surface, 0.10), mapaOpAlpha(cor, 0.45), 1, 8);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(8, 4, 8, 4);
        l->setSpacing(4);
        l->addWidget(mapaOpRotulo(label + u":"_s, 11, QFont::DemiBold, cor));
        value = new MapaOpRotuloLinha;
        value->setFont(pixelFont(11, QFont::Bold));
        mapaOpCorTexto(value, palette.text);
        l->addWidget(value, 1);
        return box;
    };
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(mini(QColor::fromRgba(kMapaOpVerdeEntregaCompacto), MapaOpT::entrega, w.entrega), 1);
    chips->addWidget(mini(QColor::fromRgba(kMapaOpLaranjaColeta), MapaOpT::coletaPrevista, w.coleta), 1);
    layout->addLayout(chips);
    layout->addWidget(mini(theme.secondary, MapaOpT::tempoAlocada, w.tempo));
    w.entrega->setObjectName(u"mapaOpEntrega"_s);
    w.coleta->setObjectName(u"mapaOpColeta"_s);
    w.tempo->setObjectName(u"mapaOpTempo"_s);

    w.coordenadas = new MapaOpRotuloLinha;
    w.coordenadas->setObjectName(u"mapaOpCoordenadas"_s);
    w.coordenadas->setFont(pixelFont(11, QFont::Normal));
    mapaOpCorTexto(w.coordenadas, palette.textMuted);
    layout->addWidget(w.coordenadas);
    w.rota = mapaOpRotulo(QString(), 12, QFont::DemiBold, palette.text);
    w.rota->setObjectName(u"mapaOpRota"_s);
    mapaOpLimitarLinhas(w.rota, 2);
    w.linhaRota = w.rota;
    layout->addWidget(w.rota);
    w.erro = mapaOpRotulo(QString(), 12, QFont::DemiBold, theme.error);
    w.erro->setObjectName(u"mapaOpErro"_s);
    mapaOpLimitarLinhas(w.erro, 2);
    layout->addWidget(w.erro);
    layout->addStretch(1);
    w.scroll->setWidget(body);
    column->addWidget(w.scroll, 1);

    // 3. The actions.
    column->addWidget(mapaOpRotulo(MapaOpT::acoes, 13, QFont::Bold, palette.text));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const QString labels[] = {MapaOpT::rotaCacambaCompacto, MapaOpT::rotaEmpresaCompacto,
                              MapaOpT::compartilharCompacto, MapaOpT::corPinoCompacto, MapaOpT::finalizarCompacto};
    const QuarvGlyph glyphs[] = {QuarvGlyph::send, QuarvGlyph::business, QuarvGlyph::share, QuarvGlyph::palette,
                                 QuarvGlyph::checkCircle};
    const bool contornos[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        MapaOpBotao &b = w.acoes[static_cast<size_t>(i)];
        b.button = new QPushButton(labels[i]);
        b.button->setObjectName(u"mapaOpAcao%1"_s.arg(i));
        b.button->setCursor(Qt::PointingHandCursor);
        b.button->setMinimumHeight(36);
        b.button->setMinimumWidth(40);
        b.button->setFont(pixelFont(12, QFont::DemiBold));
        b.glyph = glyphs[i];
        b.contorno = contornos[i];
        b.iconSize = 16;
        b.ring = new QuarvProgressRing(14, QColor(Qt::white), b.button);
        b.ring->setStrokeWidth(2);
        b.ring->setVisible(false);
        b.button->installEventFilter(this);
        grid->addWidget(b.button, i / 3, i % 3);
    }
    for (int c = 0; c < 3; ++c) {
        grid->setColumnStretch(c, 1);
    }
    column->addLayout(grid);
    panel->setFixedHeight(alturaPainelInferiorMapaMobile(height() > 0 ? height() : 600));
    return panel;
}

// ---- wiring of the actions -----------------------------------------------------------

bool CacambasMapaOperacionalDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_mapArea) {
            posicionarSobreMapa();
        } else if (m_painel) {
            for (MapaOpBotao &b : m_painel->acoes) {
                if (watched == b.button) {
                    mapaOpPosicionarAnel(b, m_painel->compacto);
                }
            }
        }
    } else if (event->type() == QEvent::Paint && m_painel && watched == m_painel->root) {
        // The panel's border: right of the desktop panel, top of the compact one.
        auto *panel = static_cast<QWidget *>(watched);
        QPainter p(panel);
        p.fillRect(m_painel->compacto ? QRect(0, 0, panel->width(), 1) : QRect(panel->width() - 1, 0, 1, panel->height()),
                   FinancePalette::of(this).border);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CacambasMapaOperacionalDialog::posicionarSobreMapa() {
    if (!m_selector) {
        return;
    }
    const int margem = m_desktop ? kMapaOpSeletorDesktop : kMapaOpSeletorCompacto;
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
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
        connect(route, &QDialog::finished, this, &CacambasMapaOperacionalDialog::marcarFechado, Qt::UniqueConnection);
    }
}

// ---- state ---------------------------------------------------------------------------

bool CacambasMapaOperacionalDialog::canUpdateDialog() const { return !m_closed && (!m_hadContext || m_context); }


void CacambasMapaOperacionalDialog::applyState(const std::function<void()> &change) {
    if (!canUpdateDialog()) {
        return;
    }
    change();
    render();
    Q_EMIT stateChanged();
}

void CacambasMapaOperacionalDialog::marcarFechado() { m_closed = true; }

void CacambasMapaOperacionalDialog::fechar() {
    if (m_closed) {
        return;
    }
    marcarFechado();
    closeQuarvDialog(this, QVariant(true));
}

QString CacambasMapaOperacionalDialog::titulo() const {
    return tituloMapaOperacional(static_cast<int>(m_linhas.size()), m_linhas.at(m_focado));
}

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
    const QString shown = metrics.elidedText(rotulo, Qt::ElideRight, box.width() - 20);
    const int labelWidth = std::min(box.width() - 4, metrics.horizontalAdvance(shown) + 16);
    const int icon = focado ? 34 : 30;
    const int width = std::max(labelWidth, icon) + 2;
    const int left = (box.width() - width) / 2;
    QPixmap pixmap(QSize(width, box.height()) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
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
    p.drawPixmap(QPointF((box.width() - icon) / 2.0, label.bottom() + 2 + (focado ? 0 : 2)), *truck);
    p.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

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
        const QString aparencia = rotulo + u'\x1f' + cor.name(QColor::HexArgb) + (focado ? u"\x1f1"_s : u"\x1f0"_s);
        if (m_aparenciaMarcador.value(i) == aparencia && m_marcadores.contains(i)) {
            continue;
        }
        m_aparenciaMarcador.insert(i, aparencia);
        auto cached = m_pixmaps.find(aparencia);
        if (cached == m_pixmaps.end()) {
            cached = m_pixmaps.insert(aparencia, pixmapMarcador(rotulo, cor, focado, dpr));
        }
        MapMarker marker;
        marker.position = mapaOpLatLon(*posicaoLinhaMapaOperacional(row));
        marker.pixmap = *cached;
        // The box's centre stands on the position.
        marker.anchor = QPointF(cached->deviceIndependentSize().width() / 2.0, kTamanhoMarcador.height() / 2.0);
        marker.tappable = true;
        marker.key = i;
        marker.zValue = focado ? 2 : 1;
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
        m_map->removeMarker(m_marcadorEmpresa);
        m_marcadorEmpresa = 0;
    }
}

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
    w.tempo->setText(valorOuTracoMapaOperacional(formatTempoAlocada(row, Clock::current().now())));
    w.tempo->update();
    w.coordenadas->update();
    w.linhaRota->setVisible(!m_status.isEmpty());
    w.erro->setText(m_erro.value_or(QString()));
    if (w.caixaErro) {
        w.caixaErro->setVisible(m_erro.has_value());
    } else {
        w.erro->setVisible(m_erro.has_value());
    }

    const AcoesHabilitadasMapaOperacional enabled =
        acoesHabilitadasMapaOperacional(m_execucao, alocacao::chaveCor(row));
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
        mapaOpPosicionarAnel(b, compacto);
        // One connection per button: the action of its slot.
        if (!b.button->property("mapaOpLigado").toBool()) {
            b.button->setProperty("mapaOpLigado", true);
            const QPointer<CacambasMapaOperacionalDialog> self(this);
            connect(b.button, &QPushButton::clicked, this, [self, i] {
                if (!self) {
                    return;
                }
                switch (static_cast<MapaOpAcao>(i)) {
                case MapaOpAcao::rotaCacamba:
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
        if (label->isVisibleTo(m_painel->root) && !label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts.join(u'\n');
}

// ---- focus -----------------------------------------------------------------------------

void CacambasMapaOperacionalDialog::focusIndex(int index) {
    if (index < 0 || index >= m_linhas.size() || !canUpdateDialog()) {
        return;
    }
    const std::optional<GeoPoint> point = posicaoLinhaMapaOperacional(m_linhas.at(index));
    if (!point) {
        return;
    }
    applyState([this, index] {
        m_focado = index;
        ++m_geracaoFoco;
        m_linhaRota.clear();
        m_posicaoEmpresa.reset();
        m_status.clear();
        m_erro.reset();
    });
    moverCamera(*point, MapaOpK::kZoomFoco);
}

// ---- route to the dumpster -------------------------------------------------------------

std::optional<CacambasMapaOperacionalDialog::AcaoIniciada> CacambasMapaOperacionalDialog::iniciarAcaoExterna(
    bool ExecucaoMapaOperacional::*executando) {
    if (m_execucao.rotaCacamba || m_execucao.compartilhando || !canUpdateDialog() || !m_rotas) {
        return std::nullopt;
    }
    AcaoIniciada acao{m_geracaoFoco, m_linhas.at(m_focado), m_rotas};
    applyState([this, executando] {
        m_execucao.*executando = true;
        m_erro.reset();
    });
    return acao;
}

QCoro::Task<> CacambasMapaOperacionalDialog::tracarRotaAteCacambaExterna() {
    const std::optional<AcaoIniciada> acao = iniciarAcaoExterna(&ExecucaoMapaOperacional::rotaCacamba);
    if (!acao) {
        co_return;
    }
    const QPointer<CacambasMapaOperacionalDialog> self(this);
    const quint64 geracao = acao->geracao;
    const QJsonObject row = acao->row;
    const std::shared_ptr<const CacambasRotasService> rotas = acao->rotas;
    auto montando = rotas->montarRotaExternaParaCacamba(row);
    const std::optional<RotaExternaCacamba> rota = co_await std::move(montando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    if (geracao != m_geracaoFoco) {
        applyState([this] { m_execucao.rotaCacamba = false; });
        co_return;
    }
    if (!rota) {
        applyState([this] {
            m_execucao.rotaCacamba = false;
            m_erro = MapaOpT::erroRotaCacamba;
        });
        co_return;
    }
    const double segundos = tempoEstimadoSegundosMapaOperacional(rota->distanciaMetros);
    applyState([this, &rota, segundos] {
        m_status = formatResumoRota(MapaOpT::rotuloSuaPosicao, rota->distanciaMetros, segundos);
    });
    QuarvConfirmActionOptions options;
    options.cancelLabel = MapaOpT::confirmarCancelar;
    auto perguntando =
        showConfirmActionDialog(this, MapaOpT::confirmarTitulo, mensagemConfirmacaoRotaCacamba(rota->distanciaMetros, segundos),
                                MapaOpT::confirmarAbrir, options);
    const bool abrir = co_await std::move(perguntando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    if (abrir) {
        auto abrindo = rotas->abrirLinkExterno(rota->link);
        co_await std::move(abrindo);
        if (!self || !self->canUpdateDialog()) {
            co_return;
        }
    }
    applyState([this] { m_execucao.rotaCacamba = false; });
}

// ---- route to the company ---------------------------------------------------------------

QCoro::Task<> CacambasMapaOperacionalDialog::tracarRotaAteEmpresa() {
    if (m_execucao.rotaEmpresa || !canUpdateDialog() || !m_rotas) {
        co_return;
    }
    const QPointer<CacambasMapaOperacionalDialog> self(this);
    const std::optional<GeoPoint> origem = posicaoLinhaMapaOperacional(m_linhas.at(m_focado));
    if (!origem) {
        applyState([this] { m_erro = MapaOpT::erroSemCoordenadas; });
        co_return;
    }
    const quint64 geracao = m_geracaoFoco;
    const std::shared_ptr<const CacambasRotasService> rotas = m_rotas;
    applyState([this] {
        m_execucao.rotaEmpresa = true;
        m_erro.reset();
        m_status.clear();
        m_linhaRota.clear();
        m_posicaoEmpresa.reset();
    });
    // Ends the run: the flag cleared, with an error for the row still focused.
    auto terminar = [this, geracao](std::optional<QString> erro) {
        applyState([this, geracao, &erro] {
            m_execucao.rotaEmpresa = false;
            if (geracao == m_geracaoFoco && erro) {
                m_erro = *erro;
            }
        });
    };

    std::optional<QJsonObject> empresa;
    if (m_controller) {
        SalesLocalDataSource dataSource = m_controller->dataSource();
        auto lendo = dataSource.getEmpresaLogada();
        empresa = co_await std::move(lendo);
        if (!self || !self->canUpdateDialog()) {
            co_return;
        }
    }
    if (geracao != m_geracaoFoco) {
        terminar(std::nullopt);
        co_return;
    }
    if (!empresa || empresa->isEmpty()) {
        terminar(MapaOpT::erroEmpresa);
        co_return;
    }
    auto localizando = rotas->posicaoEmpresa(*empresa);
    const std::optional<GeoPoint> destino = co_await std::move(localizando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    if (geracao != m_geracaoFoco) {
        terminar(std::nullopt);
        co_return;
    }
    if (!destino) {
        terminar(MapaOpT::erroEnderecoEmpresa);
        co_return;
    }
    auto tracando = rotas->tracarRota(*origem, *destino);
    const std::optional<RotaMapaResultado> rota = co_await std::move(tracando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    if (geracao != m_geracaoFoco) {
        terminar(std::nullopt);
        co_return;
    }
    if (!rota || rota->pontos.isEmpty()) {
        terminar(MapaOpT::erroRotaEmpresa);
        co_return;
    }
    QString rotulo = rotuloEmpresa(*empresa);
    if (rotulo.trimmed().isEmpty()) {
        rotulo = MapaOpT::rotuloEmpresaPadrao;
    }
    applyState([this, &rota, &destino, &rotulo] {
        m_linhaRota = rota->pontos;
        m_posicaoEmpresa = *destino;
        m_execucao.rotaEmpresa = false;
        m_status = formatResumoRota(rotulo, rota->distanciaMetros, rota->duracaoSegundos);
        m_erro.reset();
    });
    moverCamera(*origem, MapaOpK::kZoomRotaEmpresa);
}

// ---- share -------------------------------------------------------------------------------

QCoro::Task<> CacambasMapaOperacionalDialog::compartilharCacambaExterna() {
    const std::optional<AcaoIniciada> acao = iniciarAcaoExterna(&ExecucaoMapaOperacional::compartilhando);
    if (!acao) {
        co_return;
    }
    const QPointer<CacambasMapaOperacionalDialog> self(this);
    const quint64 geracao = acao->geracao;
    const QJsonObject row = acao->row;
    const std::shared_ptr<const CacambasRotasService> rotas = acao->rotas;
    auto compartilhando = rotas->compartilharCacambaViaWhatsApp(row);
    const bool aberto = co_await std::move(compartilhando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    applyState([this, aberto, geracao] {
        m_execucao.compartilhando = false;
        if (aberto && geracao == m_geracaoFoco) {
            m_status = MapaOpT::compartilhada;
        }
    });
}

// ---- marker colour and finish -----------------------------------------------------------

void CacambasMapaOperacionalDialog::escolherCorMarcador() {
    if (!canUpdateDialog() || !m_controller) {
        return;
    }
    const QJsonObject &row = m_linhas.at(m_focado);
    const qint64 id = alocacao::chaveCor(row);
    if (id <= 0) {
        return;
    }
    // The chooser saves the colour and reloads the screen; the markers follow
    // the screen's colour table.
    spawn(escolherCorMarcadorCacamba(this, *m_controller, id, alocacao::codigo(row), corDaLinha(m_focado)));
}

void CacambasMapaOperacionalDialog::finalizar() {
    if (!canUpdateDialog()) {
        return;
    }
    *m_linhaParaFinalizar = m_linhas.at(m_focado);
    fechar();
}

// ---- opening -----------------------------------------------------------------------------

QCoro::Task<> showMapaOperacionalDialog(QWidget *context, QPointer<CacambasController> controller,
                                        std::shared_ptr<const CacambasRotasService> rotas,
                                        std::optional<QList<QJsonObject>> itens, int indiceInicial) {
    const QPointer<QWidget> shown(context);
    if (!controller) {
        co_return;
    }
    const QList<QJsonObject> dados = itens ? *itens : controller->state().cacambasMapa;
    if (dados.isEmpty()) {
        controller->showMessage(MapaOpT::nenhumaCacamba);
        co_return;
    }
    QList<QJsonObject> linhas = linhasMapaOperacional(dados);
    if (linhas.isEmpty()) {
        controller->showMessage(MapaOpT::semCoordenadas);
        co_return;
    }
    auto *dialog = new CacambasMapaOperacionalDialog(controller, std::move(rotas), std::move(linhas), indiceInicial,
                                                     context);
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = false;
    route.insets = QMargins(0, 0, 0, 0);
    const QPointer<CacambasMapaOperacionalDialog> alive(dialog);
    const std::shared_ptr<const std::optional<QJsonObject>> saida = dialog->saidaFinalizar();
    auto showing = showQuarvDialogRoute(context, dialog, route);
    co_await std::move(showing);
    if (alive) {
        alive->marcarFechado();
    }
    const std::optional<QJsonObject> finalizar = *saida;
    if (!finalizar || (context && !shown) || !controller) {
        co_return;
    }
    auto finalizando = finalizarAlocacaoCacamba(context, controller, *finalizar);
    co_await std::move(finalizando);
}

}  // namespace qv::cacambas
