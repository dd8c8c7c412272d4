/*
 * Shows one picture in a rounded black area that can be zoomed and dragged. setSlide() takes the
 * slide, decodes its bytes and picks between picture, progress ring and error text. The view is
 * held in m_escala and m_deslocamento, which place a point c of the fitted layout at c * m_escala
 * + m_deslocamento. Wheel, pinch, keys and double click change them through definirEscala() or
 * ajustar(), and dragging does so through deslocar(). limitarDeslocamento() bounds the offset, and
 * paintEvent() draws the rectangle that results.
 */
#include "presentation/widgets/area_imagem_zoomavel.h"

#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QBuffer>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Shown when there were bytes to read but the image reader returned no picture.
const QString kFalhaDecodificacao = QStringLiteral("Falha ao carregar imagem.");

// One wheel notch (120 units) zooms by this factor.
constexpr qreal kFatorRoda = 1.2;
// Zooming out uses the inverse, so one step in and one step out lead back to the same scale: 1 to
// 1.25 to 1.
constexpr qreal kFatorTecla = 1.25;

}  // namespace

AreaImagemZoomavel::AreaImagemZoomavel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("areaImagemZoomavel"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(80, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_progresso = new QuarvProgressRing(36, Qt::white, this);
    m_progresso->setObjectName(QStringLiteral("areaImagemCarregando"));
    m_erro = new QLabel(this);
    m_erro->setObjectName(QStringLiteral("areaImagemErro"));
    m_erro->setTextFormat(Qt::PlainText);
    m_erro->setAlignment(Qt::AlignCenter);
    m_erro->setWordWrap(true);
    m_erro->setContentsMargins(16, 16, 16, 16);
    QPalette palette = m_erro->palette();
    // White at about 70% opacity, to be read on the black background that paintEvent() fills in.
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, qRound(255 * 0.7)));
    m_erro->setPalette(palette);
    layout->addWidget(m_progresso, 0, Qt::AlignCenter);
    layout->addWidget(m_erro);
    atualizarFilhos();
}

// Each slide starts fitted, with no drag under way. Decoding comes before atualizarFilhos(),
// because the error text depends on whether it failed.
void AreaImagemZoomavel::setSlide(SlideCarregado slide) {
    m_slide = std::move(slide);
    m_escala = 1.0;
    m_deslocamento = {};
    m_arrasto.reset();
    m_tamanhoDecodificacao = {};
    decodificar();
    atualizarFilhos();
    update();
}

// Loading hides any error, and the slide's own error goes before a decoding failure. A slide with
// neither error nor bytes gives an empty text and just the black area.
QString AreaImagemZoomavel::textoErro() const {
    if (m_slide.carregando) {
        return {};
    }
    if (m_slide.erro) {
        return *m_slide.erro;
    }
    return m_falhaDecodificacao ? kFalhaDecodificacao : QString();
}

bool AreaImagemZoomavel::mostraCarregando() const { return m_slide.carregando; }

// Clears the old picture first, so an early return leaves none behind. Missing or empty bytes do
// not count as a decoding failure.
void AreaImagemZoomavel::decodificar() {
    m_imagem = QImage();
    m_falhaDecodificacao = false;
    if (m_slide.carregando || m_slide.erro || !m_slide.bytes || m_slide.bytes->isEmpty()) {
        return;
    }
    QBuffer buffer;
    buffer.setData(*m_slide.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    // The limit is in device pixels: an area of 400 x 300 at ratio 2 allows 800 x 600, so a
    // picture of 4000 x 2000 is read as 800 x 400. Smaller pictures are read at their own size.
    const QSize limite = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (original.isValid() && !limite.isEmpty() &&
        (original.width() > limite.width() || original.height() > limite.height())) {
        // A very long, thin picture could round to a side of 0, so each side is kept at 1 or more.
        reader.setScaledSize(original.scaled(limite, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    m_imagem = reader.read();
    m_falhaDecodificacao = m_imagem.isNull();
    // Remembered so that resizeEvent() can tell when the area has outgrown this decoding.
    m_tamanhoDecodificacao = size();
}

void AreaImagemZoomavel::atualizarFilhos() {
    m_progresso->setVisible(m_slide.carregando);
    const QString erro = textoErro();
    m_erro->setText(erro);
    m_erro->setVisible(!erro.isEmpty());
}

// The picture's place at scale 1: as large as fits, centred. One of 800 x 400 in an area of 400 x
// 300 becomes 400 x 200 at (0, 50).
QRectF AreaImagemZoomavel::retanguloAjustado() const {
    if (m_imagem.isNull() || width() <= 0 || height() <= 0) {
        return {};
    }
    const QSizeF imagem = QSizeF(m_imagem.size()) / m_imagem.devicePixelRatio();
    const QSizeF ajustado = imagem.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return {QPointF((width() - ajustado.width()) / 2, (height() - ajustado.height()) / 2), ajustado};
}

QRectF AreaImagemZoomavel::retanguloImagem() const {
    const QRectF base = retanguloAjustado();
    if (base.isNull()) {
        return {};
    }
    // Continuing that example, scale 2 with offset (-200, -150) gives 800 x 400 at (-200, -50).
    return {base.topLeft() * m_escala + m_deslocamento, base.size() * m_escala};
}

void AreaImagemZoomavel::limitarDeslocamento() {
    // The area's content (the whole area, with the picture centred in it) must
    // keep covering the view up to the margin; when it is too small for
    // that, it stays centred.
    auto limitar = [this](qreal deslocamento, qreal lado) {
        // For a side of 400 at scale 2 the offset may run from -400 minus the margin up to the
        // margin. At scale 0.5 the lower bound is 200 minus the margin; with a margin under 100 it
        // exceeds the upper one, and the content is centred at offset 100.
        const qreal minimo = lado - lado * m_escala - kMargemLimite;
        const qreal maximo = kMargemLimite;
        if (minimo > maximo) {
            return (lado - lado * m_escala) / 2;
        }
        return std::clamp(deslocamento, minimo, maximo);
    };
    m_deslocamento.setX(limitar(m_deslocamento.x(), width()));
    m_deslocamento.setY(limitar(m_deslocamento.y(), height()));
}

void AreaImagemZoomavel::definirEscala(qreal escala, QPointF ancora) {
    const qreal nova = std::clamp(escala, kEscalaMinima, kEscalaMaxima);
    if (m_imagem.isNull()) {
        return;
    }
    const qreal anterior = m_escala;
    // The content point under the anchor stays under it.
    m_deslocamento = ancora - (ancora - m_deslocamento) * (nova / anterior);
    m_escala = nova;
    limitarDeslocamento();
    update();
    // At either end of the range the clamp leaves the scale as it was, and no signal is sent.
    if (!qFuzzyCompare(anterior, nova)) {
        Q_EMIT escalaAlterada(nova);
    }
}

void AreaImagemZoomavel::ampliar(qreal fator) {
    definirEscala(m_escala * fator, QPointF(width() / 2.0, height() / 2.0));
}

void AreaImagemZoomavel::ajustar() {
    const qreal anterior = m_escala;
    m_escala = 1.0;
    m_deslocamento = {};
    update();
    if (!qFuzzyCompare(anterior, 1.0)) {
        Q_EMIT escalaAlterada(1.0);
    }
}

void AreaImagemZoomavel::deslocar(QPointF delta) {
    if (m_imagem.isNull()) {
        return;
    }
    m_deslocamento += delta;
    limitarDeslocamento();
    update();
}

bool AreaImagemZoomavel::event(QEvent *event) {
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a relative change, so a value of 0.1 enlarges by 10% around the
            // fingers' position.
            definirEscala(m_escala * (1.0 + gesture->value()), gesture->position());
            return true;
        }
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            ajustar();
            return true;
        }
    }
    return QWidget::event(event);
}

void AreaImagemZoomavel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cantos;
    cantos.addRoundedRect(QRectF(rect()), kRaioCantos, kRaioCantos);
    painter.fillPath(cantos, Qt::black);
    if (m_imagem.isNull()) {
        return;
    }
    // Set after the background is filled, so that an enlarged picture is cut off at the rounded
    // corners.
    painter.setClipPath(cantos);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(retanguloImagem(), m_imagem);
}

void AreaImagemZoomavel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The picture was decoded for a smaller area: decode it again so it stays
    // sharp at the new size.
    if (!m_imagem.isNull() && (width() > m_tamanhoDecodificacao.width() || height() > m_tamanhoDecodificacao.height())) {
        decodificar();
    }
    // The bounds depend on the area's width and height, so an offset that was valid before the
    // resize may not be now.
    limitarDeslocamento();
}

void AreaImagemZoomavel::wheelEvent(QWheelEvent *event) {
    if (m_imagem.isNull()) {
        event->ignore();
        return;
    }
    const QPoint passos = event->angleDelta();
    // The horizontal delta is used when there is no vertical one, as some systems swap the axes
    // while a modifier is held.
    const int delta = passos.y() != 0 ? passos.y() : passos.x();
    if (delta == 0) {
        event->ignore();
        return;
    }
    // The power makes partial notches add up: two deltas of 60 enlarge by the same 1.2 as one of
    // 120, and -120 divides by it.
    definirEscala(m_escala * std::pow(kFatorRoda, delta / 120.0), event->position());
    event->accept();
}

void AreaImagemZoomavel::mousePressEvent(QMouseEvent *event) {
    // At the fitted size (or below) a drag belongs to the parent.
    if (event->button() == Qt::LeftButton && !m_imagem.isNull() && m_escala > 1.0 + 1e-6) {
        m_arrasto = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    event->ignore();
}

void AreaImagemZoomavel::mouseMoveEvent(QMouseEvent *event) {
    if (!m_arrasto) {
        event->ignore();
        return;
    }
    deslocar(event->position() - *m_arrasto);
    // Each move is measured from the previous one, so the offset grows by small steps that are
    // limited one by one.
    m_arrasto = event->position();
    event->accept();
}

void AreaImagemZoomavel::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_arrasto) {
        event->ignore();
        return;
    }
    m_arrasto.reset();
    unsetCursor();
    event->accept();
}

void AreaImagemZoomavel::mouseDoubleClickEvent(QMouseEvent *event) {
    if (m_imagem.isNull()) {
        event->ignore();
        return;
    }
    // Any scale other than the fitted one goes back to it; from the fitted one the double click
    // zooms to 2 at the pointer.
    if (m_escala > 1.0 + 1e-6 || m_escala < 1.0 - 1e-6) {
        ajustar();
    } else {
        definirEscala(2.0, event->position());
    }
    event->accept();
}

// Returns whether the key was used, so that the caller can pass the others on. Without a picture
// no key is used.
bool AreaImagemZoomavel::aplicarTeclaZoom(int tecla) {
    if (m_imagem.isNull()) {
        return false;
    }
    switch (tecla) {
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with the equals sign, so this lets it work without
    // Shift.
    case Qt::Key_Equal:
        ampliar(kFatorTecla);
        return true;
    case Qt::Key_Minus:
        ampliar(1.0 / kFatorTecla);
        return true;
    case Qt::Key_0:
        ajustar();
        return true;
    default:
        return false;
    }
}

void AreaImagemZoomavel::keyPressEvent(QKeyEvent *event) {
    if (aplicarTeclaZoom(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace qv
