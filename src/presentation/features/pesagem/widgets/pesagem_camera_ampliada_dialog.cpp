/*
 * Builds the enlarged camera view and runs it as a dialog. mostrarCameraAmpliada picks full window
 * or 16:9 box from the host window's width, sets the route to match and waits until the dialog
 * closes. The widget limits its own width in adaptToScreen and derives its height in
 * heightForWidth, so the two must agree on the mode fixed at construction.
 */
#include "presentation/features/pesagem/widgets/pesagem_camera_ampliada_dialog.h"

#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

PesagemCameraAmpliadaDialog::PesagemCameraAmpliadaDialog(DvrStreamViewParams params, bool telaCheia, QWidget *parent)
    : QWidget(parent), m_telaCheia(telaCheia) {
    setObjectName(QStringLiteral("pesagemCameraAmpliada"));
    // A plain QWidget subclass paints no style sheet background without this attribute, so the
    // black box would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#pesagemCameraAmpliada { background: black; }"));
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    m_view = new DvrStreamView(std::move(params), this);
    coluna->addWidget(m_view);

    m_fechar = new QToolButton(this);
    m_fechar->setObjectName(QStringLiteral("pesagemCameraAmpliadaFechar"));
    m_fechar->setToolTip(PesagemCamerasTexts::fechar);
    m_fechar->setAccessibleName(PesagemCamerasTexts::fechar);
    m_fechar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, Qt::white));
    m_fechar->setIconSize(QSize(20, 20));
    m_fechar->setFixedSize(36, 36);
    m_fechar->setCursor(Qt::PointingHandCursor);
    m_fechar->setStyleSheet(QStringLiteral("QToolButton { background: rgba(30, 30, 30, 220); border: none;"
                                           " border-radius: 18px; }"
                                           "QToolButton:hover { background: rgba(60, 60, 60, 230); }"));
    connect(m_fechar, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
}

// Clears the pointer before deleting, so view() already gives null while the player is torn down.
// A second call finds null and does nothing.
void PesagemCameraAmpliadaDialog::liberarView() {
    if (DvrStreamView *view = m_view) {
        m_view = nullptr;
        delete view;
    }
}

void PesagemCameraAmpliadaDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    if (m_telaCheia) {
        m_alturaTela = metrics.size.height();
        setMaximumWidth(qMax(1, metrics.size.width()));
        return;
    }
    // The largest 16:9 box within the margins.
    const int largura = qMax(1, metrics.size.width() - 2 * kMargem);
    // With a 1280 by 720 window and no keyboard, 1248 by 688 remains. The height is the tighter
    // limit: 688 * 16 / 9 gives a width of 1223, for which heightForWidth returns 687.
    const int altura = qMax(1, metrics.size.height() - 2 * kMargem - metrics.keyboardHeight);
    setMaximumWidth(qMax(1, qMin(largura, altura * 16 / 9)));
}

int PesagemCameraAmpliadaDialog::heightForWidth(int width) const {
    if (m_telaCheia) {
        return qMax(m_alturaTela, 1);
    }
    return qMax(1, width * 9 / 16);
}

void PesagemCameraAmpliadaDialog::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The button is outside the layout, so it is placed by hand after a resize: in a box 1000
    // wide, x is 1000 - 8 - 36 = 956. Raising keeps it above the video.
    m_fechar->move(width() - kMargemFechar - m_fechar->width(), kMargemFechar);
    m_fechar->raise();
}

QCoro::Task<> mostrarCameraAmpliada(QWidget *context, DvrStreamViewParams params) {
    QWidget *janela = dialogHost(context, true);
    // With no host window to measure, the full window form is used.
    const bool telaCheia = !janela || janela->width() <= PesagemCameraAmpliadaDialog::kLarguraCompacta;
    auto *conteudo = new PesagemCameraAmpliadaDialog(std::move(params), telaCheia);
    QuarvRouteOptions rota;
    rota.useRootNavigator = true;
    if (telaCheia) {
        rota.barrierDismissible = false;
        rota.insets = QMargins();
    } else {
        rota.barrierDismissible = true;
        const int m = PesagemCameraAmpliadaDialog::kMargem;
        rota.insets = QMargins(m, m, m, m);
    }
    // The screen closing takes the enlarged view with it.
    if (context) {
        // Using conteudo as the receiver ends this connection when the dialog is destroyed first,
        // so the lambda never runs on a deleted widget.
        QObject::connect(context, &QObject::destroyed, conteudo, [conteudo] {
            conteudo->liberarView();
            closeQuarvDialog(conteudo);
        });
    }
    auto mostrando = showQuarvDialogRoute(context, conteudo, rota);
    co_await std::move(mostrando);
}

}  // namespace qv
