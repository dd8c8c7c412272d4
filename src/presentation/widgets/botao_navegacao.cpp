/*
 * Paints and runs a round side button whose enabled state follows its action. The constructor and
 * later changes both go through setAcao, so the button is enabled exactly while an action is held,
 * and painting reads that state to pick its colours. A click runs whatever action is held at that
 * moment.
 */
#include "presentation/widgets/botao_navegacao.h"

#include "core_ui/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

BotaoNavegacao::BotaoNavegacao(QuarvIcon icone, QString dica, std::function<void()> acao, QWidget *parent)
    : QToolButton(parent), m_icone(std::move(icone)) {
    setToolTip(dica);
    setAccessibleName(dica);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(kLargura);
    setMinimumHeight(kLargura);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_acao) {
            // A copy: the action may replace itself.
            const std::function<void()> acao = m_acao;
            acao();
        }
    });
    setAcao(std::move(acao));
}

void BotaoNavegacao::setAcao(std::function<void()> acao) {
    m_acao = std::move(acao);
    // An empty std::function converts to false, so passing none disables the button and stops its
    // clicks.
    setEnabled(static_cast<bool>(m_acao));
    update();
}

void BotaoNavegacao::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &colors = AppColors::current();
    const bool ativo = isEnabled();
    // Disabled wins over pressed, and pressed over hovered; the two tints apply only while
    // enabled.
    QColor fundo = ativo ? colors.secondaryContainer : withOpacity(colors.onSurface, 0.12);
    if (ativo && isDown()) {
        fundo = lerpColor(fundo, colors.onSecondaryContainer, 0.12);
    } else if (ativo && underMouse()) {
        fundo = lerpColor(fundo, colors.onSecondaryContainer, 0.08);
    }
    const QColor frente = ativo ? colors.onSecondaryContainer : withOpacity(colors.onSurface, 0.38);
    // The circle keeps its size and is centred when the layout makes the button taller: at height
    // 100 its top is at 26.
    const QRectF caixa(0, (height() - kLargura) / 2.0, kLargura, kLargura);
    QPainterPath forma;
    forma.addEllipse(caixa);
    painter.fillPath(forma, fundo);
    const QRectF icone(caixa.center() - QPointF(kIcone / 2.0, kIcone / 2.0), QSizeF(kIcone, kIcone));
    m_icone.paint(&painter, icone, frente);
}

}  // namespace qv
