/*
 * Makes a frame behave like a button: a left click or Space, Return or Enter emits tocado(). The
 * chosen state is fixed at construction and exposed as a property and as accessible text.
 */
#include "presentation/features/supplies/widgets/nova_despesa_wizard_cartao.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qv {

NovaDespesaCartaoToque::NovaDespesaCartaoToque(bool selecionado, QWidget *parent)
    : QFrame(parent), m_selecionado(selecionado) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setProperty("selecionado", selecionado);
    setAccessibleDescription(selecionado ? QStringLiteral("selecionado") : QString());
}

void NovaDespesaCartaoToque::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_pressionado = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void NovaDespesaCartaoToque::mouseReleaseEvent(QMouseEvent *event) {
    // Only a left press followed by a release inside the card counts, so dragging off it cancels.
    // The flag is cleared before the signal, and nothing touches the card afterwards, as a
    // receiver may remove it.
    const bool tocou = m_pressionado && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressionado = false;
    if (tocou) {
        event->accept();
        Q_EMIT tocado();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void NovaDespesaCartaoToque::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT tocado();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace qv
