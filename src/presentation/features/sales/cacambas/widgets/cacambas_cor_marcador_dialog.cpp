/*
 * Lets the user choose a marker colour from a fixed palette and stores the choice for one record.
 * The picker builds a swatch for each palette entry and announces a click through escolhaChanged.
 * showCacambasCorMarcadorDialog hosts that picker and copies its changes into a shared colour,
 * which it reads back once the dialog has closed. escolherCorMarcadorCacamba awaits that result,
 * saves it through the controller, reports the outcome and asks for a reload, testing after its
 * waits whether the objects it needs still exist.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_cor_marcador_dialog.h"

#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/flow_layout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <memory>

namespace qv {

namespace {

constexpr int kCorPinoSombra = 4;  // room around a swatch for its shadow
constexpr int kCorPinoEspaco = 10;

enum class CorPinoAcao { cancelar, salvar };

}  // namespace

CacambaCorPinoSwatch::CacambaCorPinoSwatch(QColor cor, QWidget *parent) : QAbstractButton(parent), m_cor(cor) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(cacambas::corParaHex(cor.rgba()));
    setFixedSize(sizeHint());
}

void CacambaCorPinoSwatch::setEscolhida(bool escolhida) {
    if (m_escolhida != escolhida) {
        m_escolhida = escolhida;
        update();
    }
}

QSize CacambaCorPinoSwatch::sizeHint() const {
    // 42 plus 4 on both sides gives 50 by 50, so the shadow and the focus ring fit inside the
    // widget and are not clipped.
    return {kDiametro + 2 * kCorPinoSombra, kDiametro + 2 * kCorPinoSombra};
}

void CacambaCorPinoSwatch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle sits 1 px above the middle, leaving 5 px below it: the widest shadow ends at 3 +
    // 42 + 2 + 2 = 49, inside the 50 px height.
    const QRectF circle(kCorPinoSombra, kCorPinoSombra - 1, kDiametro, kDiametro);
    // A soft shadow: black at 18 %, 2 px lower, spread over about 4 px.
    for (int step = kCorPinoSombra; step >= 1; --step) {
        // Integer division gives alphas 9, 11, 15 and 23 from the widest ellipse to the narrowest.
        // They overlap, so the shadow darkens towards the circle.
        QColor shadow(0, 0, 0, 46 / (step + 1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(circle.translated(0, 2).adjusted(-step / 2.0, -step / 2.0, step / 2.0, step / 2.0));
    }
    painter.setBrush(m_cor);
    const qreal ring = m_escolhida ? 3.0 : 1.0;
    painter.setPen(QPen(m_escolhida ? QColor(Qt::black) : QColor(Qt::white), ring));
    // A pen is centred on its path, so the ellipse shrinks by half the ring (1.5 or 0.5 px) to
    // keep the outer edge at 42 px in both states.
    painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    if (m_escolhida) {
        QPainterPath check;
        const QPointF c = circle.center();
        check.moveTo(c + QPointF(-8, 0));
        check.lineTo(c + QPointF(-2.5, 6));
        check.lineTo(c + QPointF(9, -6));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }
}

CacambasCorMarcadorPicker::CacambasCorMarcadorPicker(QColor atual, QWidget *parent)
    : QWidget(parent), m_escolha(atual) {
    // The gap passed on is 10 - 2 * 4 = 2, because two neighbouring swatches already bring 4 px of
    // shadow room each; the circles end up 10 px apart.
    auto *layout = new QuarvFlowLayout(kCorPinoEspaco - 2 * kCorPinoSombra, this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QRgb argb : cacambas::kPaletaMarcadores) {
        auto *swatch = new CacambaCorPinoSwatch(QColor::fromRgba(argb), this);
        // An invalid QColor still reports black through rgba(), hence the validity test first. The
        // comparison includes alpha, so the same RGB with another opacity marks nothing.
        swatch->setEscolhida(atual.isValid() && atual.rgba() == argb);
        layout->addWidget(swatch);
        m_swatches.append(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] {
            m_escolha = swatch->cor();
            // Clears the previous mark and sets the new one in a single pass; setEscolhida ignores
            // an unchanged state, so at most two swatches repaint.
            for (CacambaCorPinoSwatch *other : std::as_const(m_swatches)) {
                other->setEscolhida(other == swatch);
            }
            Q_EMIT escolhaChanged(m_escolha);
        });
    }
}

QCoro::Task<std::optional<QColor>> showCacambasCorMarcadorDialog(QWidget *context, QString rotulo, QColor atual) {
    using Texts = CacambasCorMarcadorTexts;
    // The picker goes with the dialog; the choice outlives it here.
    const auto escolha = std::make_shared<QColor>(atual);
    auto *picker = new CacambasCorMarcadorPicker(atual);
    QObject::connect(picker, &CacambasCorMarcadorPicker::escolhaChanged, picker,
                     [escolha](QColor cor) { *escolha = cor; });
    QuarvDialogOptions options;
    options.details = picker;
    options.barrierDismissible = true;
    options.actions = QList<QuarvDialogAction>{
        {Texts::kCancelar, QVariant::fromValue(static_cast<int>(CorPinoAcao::cancelar)), false, false},
        {Texts::kSalvar, QVariant::fromValue(static_cast<int>(CorPinoAcao::salvar)), true, false},
    };
    // The trim only decides whether the label counts as blank: "  " gives "Cor do pino · Caçamba",
    // while a real label is shown with its spaces.
    const QString titulo = Texts::kTituloPrefixo + (rotulo.trimmed().isEmpty() ? Texts::kRotuloPadrao : rotulo);
    auto showing = showQuarvDialog(context, titulo, QuarvDialogType::info, std::move(options));
    const std::optional<QVariant> pressed = co_await std::move(showing);
    // Saving without a click returns the starting colour, since the shared value begins as
    // `atual`. If that was invalid there is nothing to save, and the result is the same as a
    // cancel.
    if (!pressed || pressed->toInt() != static_cast<int>(CorPinoAcao::salvar) || !escolha->isValid()) {
        co_return std::nullopt;
    }
    co_return *escolha;
}

QCoro::Task<> escolherCorMarcadorCacamba(QWidget *context, CacambasController &controller, qint64 id, QString rotulo,
                                         QColor atual) {
    if (id <= 0) {
        co_return;
    }
    // Both objects can be destroyed while the coroutine is suspended, so after the first wait the
    // controller is reached through this pointer and not through the reference parameter.
    const QPointer<QWidget> shown(context);
    const QPointer<CacambasController> alive(&controller);
    auto choosing = showCacambasCorMarcadorDialog(context, std::move(rotulo), atual);
    const std::optional<QColor> escolha = co_await std::move(choosing);
    // Only the controller is needed to save: a confirmed colour is still stored when the context
    // widget has gone in the meantime.
    if (!escolha || !alive) {
        co_return;
    }
    auto saving = alive->salvarCorMarcador(id, escolha->rgba());
    const bool enviada = co_await std::move(saving);
    if (!shown || !alive) {
        co_return;
    }
    alive->showMessage(enviada ? CacambasCorMarcadorTexts::kAtualizada : CacambasCorMarcadorTexts::kSalvaNoAparelho);
    auto reloading = alive->reloadAll();
    co_await std::move(reloading);
}

}  // namespace qv
