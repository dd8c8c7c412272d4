/*
 * Draws one camera tile that switches between a progress page and a live view, with a label and
 * capture button floating over the bottom edge. setStream decides which page is shown and whether
 * a running view survives, by comparing keys. The tile forces its own height from its width on
 * resize, then rebuilds its rounded mask and puts the floating row back on top. A left click
 * released inside the tile asks for enlargement, while the button reports a capture.
 */
#include "presentation/features/pesagem/widgets/pesagem_camera_miniatura.h"

#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"
#include "presentation/features/pesagem/widgets/dvr_icones.h"
#include "presentation/widgets/finance/finance_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kRaio = 12;

// White bold text on one line, cut with an ellipsis, over a dark shadow so it
// reads on any picture.
class RotuloSombreado : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        // One pixel is given up on the right and bottom so that the shadow, drawn one pixel down
        // and right, still fits inside the label.
        const QRect area = contentsRect().adjusted(0, 0, -1, -1);
        const QString texto = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        p.setPen(QColor(0, 0, 0, 200));
        p.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, texto);
        p.setPen(Qt::white);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, texto);
    }
    // A minimum width of 0 lets the row shrink below the full text, which is then elided; QLabel's
    // own hint would hold the tile wide.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height() + 2}; }
};

}  // namespace

PesagemCameraMiniatura::PesagemCameraMiniatura(PesagemCameraOperacional camera, QWidget *parent)
    : QFrame(parent), m_camera(camera) {
    setObjectName(QStringLiteral("pesagemCameraMiniatura"));
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Frame));
    setCursor(Qt::PointingHandCursor);

    m_pilha = new QStackedLayout(this);
    m_pilha->setStackingMode(QStackedLayout::StackOne);

    m_carregando = new QWidget(this);
    m_carregando->setObjectName(QStringLiteral("pesagemCameraCarregando"));
    auto *coluna = new QVBoxLayout(m_carregando);
    coluna->addStretch();
    m_progresso = new QProgressBar(m_carregando);
    // An empty range makes the bar a busy indicator with no percentage.
    m_progresso->setRange(0, 0);
    m_progresso->setTextVisible(false);
    m_progresso->setFixedSize(48, 4);
    coluna->addWidget(m_progresso, 0, Qt::AlignHCenter);
    coluna->addStretch();
    m_pilha->addWidget(m_carregando);

    // The row is a child of the tile but not a page of the stack, so it can lie over either page.
    // posicionarRodape() has to place and raise it.
    m_rodape = new QWidget(this);
    m_rodape->setObjectName(QStringLiteral("pesagemCameraRodape"));
    auto *linha = new QHBoxLayout(m_rodape);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(4);
    m_rotulo = new RotuloSombreado(pesagemCameraLabel(camera), m_rodape);
    QFont fonte = m_rotulo->font();
    fonte.setPointSize(9);
    fonte.setBold(true);
    m_rotulo->setFont(fonte);
    // Clicks on the label fall through to the row and from there to the tile, so tapping the name
    // also enlarges the camera.
    m_rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    linha->addWidget(m_rotulo, 1);
    m_capturar = new QToolButton(m_rodape);
    m_capturar->setObjectName(QStringLiteral("pesagemCameraCapturar"));
    m_capturar->setToolTip(PesagemCamerasTexts::capturarFoto);
    m_capturar->setAccessibleName(PesagemCamerasTexts::capturarFoto);
    m_capturar->setIcon(dvrIconeCamera(14, Qt::white));
    m_capturar->setIconSize(QSize(14, 14));
    m_capturar->setAutoRaise(true);
    m_capturar->setCursor(Qt::PointingHandCursor);
    m_capturar->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 90); border: none;"
                                             " border-radius: 10px; padding: 3px; }"
                                             "QToolButton:hover { background: rgba(0, 0, 0, 150); }"));
    connect(m_capturar, &QToolButton::clicked, this, &PesagemCameraMiniatura::capturarPedido);
    linha->addWidget(m_capturar, 0);

    aplicarBorda();
}

PesagemCameraMiniatura::~PesagemCameraMiniatura() = default;

void PesagemCameraMiniatura::setDestacada(bool destacada) {
    if (m_destacada == destacada) {
        return;
    }
    m_destacada = destacada;
    aplicarBorda();
    update();
}

void PesagemCameraMiniatura::aplicarBorda() {
    // The body stays inside the border (a stacked layout keeps no margins of
    // its own, so the box's do).
    const int borda = m_destacada ? 2 : 1;
    setContentsMargins(borda, borda, borda, borda);
    QPalette cores = m_carregando->palette();
    cores.setColor(QPalette::Window, FinancePalette::of(this).surface);
    m_carregando->setPalette(cores);
    m_carregando->setAutoFillBackground(true);
}

// A matching key leaves the running view untouched and ignores the new params, so the key has to
// change whenever the parameters should take effect. With no params the key is cleared too, so the
// next call always creates a view.
void PesagemCameraMiniatura::setStream(std::optional<DvrStreamViewParams> params, const QString &chave) {
    if (!params) {
        m_chave.clear();
        if (DvrStreamView *antiga = m_view) {
            m_view = nullptr;
            m_pilha->removeWidget(antiga);
            delete antiga;  // releases the player and its connection now
        }
        m_pilha->setCurrentWidget(m_carregando);
        posicionarRodape();
        return;
    }
    if (m_view && chave == m_chave) {
        return;
    }
    if (DvrStreamView *antiga = m_view) {
        // The member is cleared and the page removed before the delete, so neither view() nor the
        // stack refers to a view being destroyed.
        m_view = nullptr;
        m_pilha->removeWidget(antiga);
        delete antiga;
    }
    m_chave = chave;
    auto *view = new DvrStreamView(std::move(*params), this);
    view->setProperty("pesagemCameraChave", chave);
    m_view = view;
    m_pilha->addWidget(view);
    m_pilha->setCurrentWidget(view);
    // The page just brought forward can lie over the bottom row, so the row is raised again.
    posicionarRodape();
}

// For a width of 290 this gives 290 / 1.45 = 200. The lower bound of 1 avoids a zero height before
// the tile has a real width.
int PesagemCameraMiniatura::heightForWidth(int width) const { return qMax(1, qRound(width / kProporcao)); }

QSize PesagemCameraMiniatura::sizeHint() const {
    const int altura = qRound(kAlturaReserva);
    return {qRound(altura * kProporcao), altura};
}

void PesagemCameraMiniatura::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const FinancePalette cores = FinancePalette::of(this);
    const qreal borda = m_destacada ? 2.0 : 1.0;
    // A pen is centred on its path, so the box is inset by half its width: 1 pixel for the 2 pixel
    // highlight. The whole stroke then stays inside the widget.
    const QRectF caixa = QRectF(rect()).adjusted(borda / 2, borda / 2, -borda / 2, -borda / 2);
    p.setPen(QPen(m_destacada ? kCorDestaque : cores.border, borda));
    p.setBrush(cores.surface);
    p.drawRoundedRect(caixa, kRaio, kRaio);
}

void PesagemCameraMiniatura::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    // 1.45 times as wide as high at whatever width the grid gives (the
    // body's layout would otherwise decide the height).
    const int altura = heightForWidth(width());
    // Fixing the height can cause another resize. The width is unchanged then, so the same height
    // comes out and this check ends the cycle.
    if (minimumHeight() != altura || maximumHeight() != altura) {
        setFixedHeight(altura);
    }
    QPainterPath caminho;
    caminho.addRoundedRect(QRectF(rect()), kRaio, kRaio);
    // The painted box rounds just the background; the mask also cuts the corners of the child
    // pages, including the video. It follows the current size, so it is rebuilt on resize.
    setMask(QRegion(caminho.toFillPolygon().toPolygon()));
    posicionarRodape();
}

void PesagemCameraMiniatura::posicionarRodape() {
    const int altura = qMax(m_rodape->sizeHint().height(), 20);
    // Leaves 4 pixels on the left and 2 on the right and bottom. In a 290 by 200 tile, a row 22
    // high lands at y 176 with a width of 284.
    m_rodape->setGeometry(4, height() - 2 - altura, qMax(0, width() - 4 - 2), altura);
    m_rodape->raise();
}

void PesagemCameraMiniatura::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_pressionada = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void PesagemCameraMiniatura::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_pressionada) {
        m_pressionada = false;
        // Dragging out of the tile before releasing cancels the tap. The flag is already reset, so
        // the next release needs its own press.
        if (rect().contains(event->position().toPoint())) {
            Q_EMIT expandirPedido();
        }
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void PesagemCameraMiniatura::changeEvent(QEvent *event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The theme changed: the progress page takes the new panel colour.
        if (m_carregando) {
            QPalette cores = m_carregando->palette();
            const QColor superficie = FinancePalette::of(this).surface;
            // Skips the work when the page already has the current colour. The border needs no
            // such step because paintEvent reads the palette afresh.
            if (cores.color(QPalette::Window) != superficie) {
                aplicarBorda();
            }
        }
    }
}

}  // namespace qv
