/*
 * Shows one picture on black inside a dialog route and finishes when that route ends. The
 * coroutine moves the bytes into a content widget, which hands them to the zoomable area it keeps
 * for later key presses. The content takes its fixed size from the screen metrics passed to it and
 * offers every key to the picture area first.
 */
#include "presentation/features/sales/widgets/carga_foto_zoom_dialog.h"

#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Black, with the window's share of the room the route offers.
class CargaFotoZoomContent final : public QWidget, public QuarvScreenAdaptive {
public:
    explicit CargaFotoZoomContent(QByteArray bytes) {
        setObjectName(QStringLiteral("cargaFotoZoom"));
        auto *raiz = new QVBoxLayout(this);
        raiz->setContentsMargins(8, 8, 8, 12);
        raiz->setSpacing(6);

        auto *topo = new QHBoxLayout;
        topo->addStretch(1);
        auto *fechar = new QToolButton(this);
        fechar->setObjectName(QStringLiteral("cargaFotoZoomFechar"));
        fechar->setToolTip(CargaFotoZoomTexts::kFechar);
        fechar->setAccessibleName(CargaFotoZoomTexts::kFechar);
        fechar->setAutoRaise(true);
        fechar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(24, Qt::white));
        fechar->setIconSize(QSize(24, 24));
        // Closing goes through the route, and so resumes the coroutine waiting on it, where merely
        // hiding this widget would not.
        connect(fechar, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
        topo->addWidget(fechar);
        raiz->addLayout(topo);

        m_area = new AreaImagemZoomavel(this);
        m_area->setObjectName(QStringLiteral("cargaFotoZoomImagem"));
        m_area->setSlide(SlideCarregado::carregado(std::move(bytes), std::nullopt));
        // Stretch 1 gives the picture all the height that the button row and the hint leave over.
        raiz->addWidget(m_area, 1);

        auto *dica = new QLabel(CargaFotoZoomTexts::kDica, this);
        dica->setObjectName(QStringLiteral("cargaFotoZoomDica"));
        dica->setTextFormat(Qt::PlainText);
        dica->setAlignment(Qt::AlignCenter);
        QFont fonte = dica->font();
        fonte.setPixelSize(12);
        dica->setFont(fonte);
        QPalette paleta = dica->palette();
        paleta.setColor(QPalette::WindowText, QColor(255, 255, 255, 179));
        dica->setPalette(paleta);
        raiz->addWidget(dica);
        // Key presses reach keyPressEvent only while this widget or a child that ignores them has
        // the focus, so it must accept focus.
        setFocusPolicy(Qt::StrongFocus);
    }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override {
        const QSize room = metrics.size;
        // An empty room would fix the widget at zero width or height; the size it had is kept
        // instead.
        if (room.isEmpty()) {
            return;
        }
        // A room of 1000 by 800 gives 920 by 720.
        setFixedSize(qRound(room.width() * 0.92), qRound(room.height() * 0.90));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (!m_area->aplicarTeclaZoom(event->key())) {
            // The base class ignores keys it has no use for, so a key the picture doesn't take can
            // still travel up to the parent.
            QWidget::keyPressEvent(event);
        }
    }

private:
    AreaImagemZoomavel *m_area = nullptr;
};

}  // namespace

QCoro::Task<> showCargaFotoZoomDialog(QWidget *context, QByteArray bytes) {
    auto *content = new CargaFotoZoomContent(std::move(bytes));
    QuarvRouteOptions options{.barrierDismissible = true, .useRootNavigator = true, .insets = QMargins(12, 12, 12, 12)};
    auto showing = showQuarvDialogRoute(context, content, options);
    co_await std::move(showing);
}

}  // namespace qv
