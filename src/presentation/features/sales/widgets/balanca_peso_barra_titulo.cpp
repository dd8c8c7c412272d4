/*
 * Shows the live weight of the scale as a mark, a number and a frame drawn in the status colour.
 * When the quantity mode uses the scale, the constructor connects mostrar() to the hub and shows
 * the hub's current state at once; in manual mode the widget stays hidden and unconnected.
 * mostrar() stores the state first, since the mark, the colour and the later painting are all
 * derived from the stored copy.
 */
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"

#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// An invalid colour is one the theme leaves unset; the fallback keeps the frame visible then.
QColor ouBarraTitulo(const QColor &color, const QColor &fallback) { return color.isValid() ? color : fallback; }

}  // namespace

QString BalancaPesoBarraTitulo::formatarPeso(double peso) {
    // -0,00 reads as 0,00; the bar keeps its figure ungrouped ("1234,50").
    const double shown = std::abs(peso) < 0.005 ? 0.0 : peso;
    return decimalEditText(shown, 2, QuantityDecimals::fixed);
}

// The order of the tests matters. A scale that is off ignores its last weight and flags, and an
// empty one is neutral even when stable. Only a positive weight gets a signal colour: 12.5 that is
// not stable is red with instavelRecente set and orange without it.
QColor BalancaPesoBarraTitulo::corStatus(const BalancaPesoAoVivoEstado &estado) {
    const AppColors &colors = AppColors::current();
    if (!estado.conectada) {
        return ouBarraTitulo(colors.outline, colors.onSurface);
    }
    if (estado.peso <= 0) {
        return ouBarraTitulo(colors.outlineVariant, colors.onSurface);
    }
    if (estado.estavel) {
        return QColor::fromRgba(kVerdeEstavel);
    }
    if (estado.instavelRecente) {
        return QColor::fromRgba(kVermelhoInstavel);
    }
    return QColor::fromRgba(kLaranja);
}

BalancaPesoBarraTitulo::BalancaPesoBarraTitulo(qreal altura, QWidget *parent) : QWidget(parent), m_altura(altura) {
    setObjectName(u"balancaPesoBarraTitulo"_s);
    // Decided once, from the mode already cached; later changes of the mode
    // are seen by the next display.
    m_visivel = SalesMobileSpecialPreferences::quantityInputMode() != SalesQuantityInputMode::manual;

    const int altura_px = static_cast<int>(std::lround(m_altura));
    // With the default height of 40 the mark is 18 px and the weight's font below 21 px (20.8
    // rounded).
    const int marca = static_cast<int>(std::lround(m_altura * 0.45));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_icone = new QLabel(this);
    m_icone->setObjectName(u"balancaPesoIcone"_s);
    m_icone->setFixedSize(marca, marca);
    // As large as the icon, whose place it takes: mostrar() shows one of the two at a time, so the
    // box beside them does not move.
    m_progresso = new QuarvProgressRing(marca, {}, this);
    m_progresso->setObjectName(u"balancaPesoProgresso"_s);
    m_progresso->setStrokeWidth(2);
    layout->addWidget(m_icone, 0, Qt::AlignVCenter);
    layout->addWidget(m_progresso, 0, Qt::AlignVCenter);

    m_caixa = new QWidget(this);
    m_caixa->setObjectName(u"balancaPesoCaixa"_s);
    m_caixa->setFixedHeight(altura_px);
    auto *caixaLayout = new QHBoxLayout(m_caixa);
    caixaLayout->setContentsMargins(10, 0, 10, 0);
    caixaLayout->setSpacing(4);
    m_peso = new QLabel(m_caixa);
    m_peso->setObjectName(u"balancaPesoValor"_s);
    QFont pesoFont = m_peso->font();
    // Qt needs a pixel size above zero, hence the lower limit for very small heights.
    pesoFont.setPixelSize(std::max(1, static_cast<int>(std::lround(m_altura * 0.52))));
    pesoFont.setWeight(QFont::ExtraBold);
    // Qt 6.4 sets no font features; the faces the program ships draw their
    // digits at one width already, so the weight does not jitter.
    m_peso->setFont(pesoFont);
    m_unidade = new QLabel(u"kg"_s, m_caixa);
    m_unidade->setObjectName(u"balancaPesoUnidade"_s);
    QFont unidadeFont = m_unidade->font();
    unidadeFont.setWeight(QFont::Bold);
    m_unidade->setFont(unidadeFont);
    // This stretch and the one after the unit keep the number and "kg" centred together.
    caixaLayout->addStretch(1);
    caixaLayout->addWidget(m_peso, 0, Qt::AlignBaseline);
    caixaLayout->addWidget(m_unidade, 0, Qt::AlignBaseline);
    caixaLayout->addStretch(1);
    layout->addWidget(m_caixa, 0, Qt::AlignVCenter);

    setVisible(m_visivel);
    if (m_visivel) {
        BalancaPesoAoVivoHub &hub = BalancaPesoAoVivoHub::instancia();
        connect(&hub, &BalancaPesoAoVivoHub::estadoPublicado, this, &BalancaPesoBarraTitulo::mostrar);
        // The signal brings only later publications, so the current state is fetched here;
        // otherwise the number would stay blank until the next one.
        mostrar(hub.estado());
    } else {
        mostrar(BalancaPesoAoVivoEstado{});
    }
}

QString BalancaPesoBarraTitulo::textoPeso() const { return m_peso->text(); }

// Without a message a scale that is off shows the plain icon; once it is connected a message no
// longer matters.
bool BalancaPesoBarraTitulo::mostraProgresso() const { return !m_estado.conectada && m_estado.mensagem.has_value(); }

void BalancaPesoBarraTitulo::mostrar(const BalancaPesoAoVivoEstado &estado) {
    // Must come before statusColor() and mostraProgresso(), which read m_estado and not the
    // parameter.
    m_estado = estado;
    const QColor status = statusColor();
    const bool progresso = mostraProgresso();
    m_icone->setVisible(!progresso);
    m_progresso->setVisible(progresso);
    if (progresso) {
        m_progresso->setColor(status);
    } else {
        m_icone->setPixmap(QuarvIcon(QuarvGlyph::scale).pixmap(m_icone->width(), status, devicePixelRatioF()));
    }
    m_peso->setText(formatarPeso(estado.peso));
    QPalette unidade = m_unidade->palette();
    unidade.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    m_unidade->setPalette(unidade);
    // The labels repaint themselves, but the frame is drawn by this widget and would keep its old
    // colour.
    update();
}

void BalancaPesoBarraTitulo::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    const AppColors &colors = AppColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.5 px pen is centred on the path, so half of it, 0.75, is taken off each side to keep
    // the whole stroke inside the box. The box is a direct child, so its geometry is already in
    // this widget's coordinates.
    const QRectF box = QRectF(m_caixa->geometry()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = ouBarraTitulo(colors.surfaceContainerHighest, colors.surface);
    // Painted beneath the child labels, which stay at full strength over the faint fill.
    fill.setAlphaF(0.35f);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    painter.fillPath(path, fill);
    painter.setPen(QPen(statusColor(), 1.5));
    painter.drawPath(path);
}

}  // namespace qv
