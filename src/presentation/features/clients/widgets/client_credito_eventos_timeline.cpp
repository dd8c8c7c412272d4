/*
 * Lays out recorded credit events as a column of expandable tiles inside a collapsible block, with
 * a summary of decision quality above them. The timeline grades its events first and builds the
 * quality card only when at least one was graded. Tiles draw their own piece of the rail beside
 * the cards, so the column holding them keeps zero spacing for the rail to look continuous. The
 * widgets are built once, in the constructors, from data the objects keep; after that a tile
 * changes only through its expanded flag, flipped by a mouse release or a key caught on its card.
 */
#include "presentation/features/clients/widgets/client_credito_eventos_timeline.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/clients/state/client_credito_eventos_rules.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {
namespace cet {

class Dot : public QWidget {
public:
    Dot(QColor colour, QWidget *parent) : QWidget(parent), m_colour(std::move(colour)) { setFixedSize(12, 12); }

protected:
    // The circle fills the whole 12 by 12 widget. The pen is off, so the brush colour reaches the
    // edge without an outline.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawEllipse(rect());
    }

private:
    QColor m_colour;
};

}  // namespace cet
}  // namespace

// ---- ClientCreditoQualidadeCard ----

ClientCreditoQualidadeCard::ClientCreditoQualidadeCard(CreditoQualidadeResumo resumo, QWidget *parent)
    : QFrame(parent), m_resumo(resumo) {
    using Texts = ClientCreditoEventosTimelineTexts;
    namespace colors = clientScoreColors;
    const AppColors &theme = AppColors::current();
    setObjectName(QStringLiteral("clientCreditoQualidadeCard"));
    const QColor fill = withOpacity(theme.primaryContainer, 0.35);
    // The selector names this object, so the labels and the grid inside do not pick up the
    // background and the rounded corners. QColor gives alpha from 0 to 255, a scale that rgba() in
    // Qt style sheets accepts.
    setStyleSheet(QStringLiteral("QFrame#clientCreditoQualidadeCard { background: rgba(%1,%2,%3,%4); "
                                 "border-radius: 10px; }")
                      .arg(fill.red())
                      .arg(fill.green())
                      .arg(fill.blue())
                      .arg(fill.alpha()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);
    column->addWidget(weightedTextLabel(Texts::kQualidadeTitulo, 14, QFont::Bold, this));
    column->addSpacing(4);
    column->addWidget(weightedTextLabel(Texts::kQualidadeTexto, 12, QFont::Normal, this, theme.onSurfaceVariant));
    column->addSpacing(8);
    // The rate has two colours only: green when the rule calls it good, orange in every other
    // case.
    const QColor rateColour =
        QColor::fromRgba(creditoTaxaAcertoBoa(m_resumo) ? colors::kGreen700 : colors::kOrange800);
    // Only the first and the last figure can carry a colour. False positives turn red from the
    // first one: 0 passes no colour, 1 or more passes red.
    m_grid = new ClientScoreMetricGrid(
        {
            {QStringLiteral("Taxa de acerto"), creditoTaxaAcertoTexto(m_resumo), rateColour, std::nullopt},
            {QStringLiteral("Ciclos avaliados"), QString::number(m_resumo.total), std::nullopt, std::nullopt},
            {QStringLiteral("Acertos"), QString::number(m_resumo.acertos), std::nullopt, std::nullopt},
            {QStringLiteral("Falsos negativos"), QString::number(m_resumo.falsosNegativos), std::nullopt, std::nullopt},
            {QStringLiteral("Falsos positivos"), QString::number(m_resumo.falsosPositivos),
             m_resumo.falsosPositivos >= 1 ? std::optional<QColor>(QColor::fromRgba(colors::kRed700)) : std::nullopt,
             std::nullopt},
        },
        this);
    column->addWidget(m_grid);
}

// ---- ClientCreditoEventoTile ----

ClientCreditoEventoTile::ClientCreditoEventoTile(CreditoEventoCliente evento, bool isLast, QWidget *parent)
    : QWidget(parent), m_evento(std::move(evento)), m_isLast(isLast) {
    using Texts = ClientCreditoEventosTimelineTexts;
    const AppColors &theme = AppColors::current();
    // A status without a colour of its own gives no value here, and the dot falls back to the
    // theme's primary colour.
    const std::optional<quint32> status = creditoEventoStatusCor(m_evento.status);
    m_dotColour = status ? QColor::fromRgba(*status) : theme.primary;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *rail = new QWidget(this);
    rail->setFixedWidth(28);
    auto *railColumn = new QVBoxLayout(rail);
    railColumn->setContentsMargins(0, 4, 0, 0);
    railColumn->setSpacing(0);
    m_dot = new cet::Dot(m_dotColour, rail);
    railColumn->addWidget(m_dot, 0, Qt::AlignHCenter);
    // The last tile gets a stretch in place of the line. Without it the dot would have no filler
    // below and could drift away from the top of a tall tile.
    if (!m_isLast) {
        m_line = new QWidget(rail);
        m_line->setObjectName(QStringLiteral("clientCreditoEventoLinha"));
        m_line->setFixedWidth(2);
        // A plain QWidget paints no background unless told to. With this flag it fills itself with
        // the palette's Window colour, which is set just below.
        m_line->setAutoFillBackground(true);
        QPalette palette = m_line->palette();
        palette.setColor(QPalette::Window, theme.outlineVariant);
        m_line->setPalette(palette);
        railColumn->addWidget(m_line, 1, Qt::AlignHCenter);
    } else {
        railColumn->addStretch(1);
    }
    row->addWidget(rail);

    auto *right = new QVBoxLayout;
    // The gap between two cards is this bottom margin, inside the tile. The rail sits outside the
    // margin and runs the full height of the row, so the line also crosses the gap; between tiles
    // it breaks only for the 4 pixels above the next dot.
    right->setContentsMargins(0, 0, 0, 10);
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("clientCreditoEventoCard"));
    // A QFrame takes no keyboard focus by default. Strong focus lets Tab and clicks reach the
    // card, which the key handling in eventFilter depends on.
    m_card->setFocusPolicy(Qt::StrongFocus);
    m_card->setCursor(Qt::PointingHandCursor);
    const QColor fill = withOpacity(theme.surfaceContainerHighest, 0.45);
    m_card->setStyleSheet(QStringLiteral("QFrame#clientCreditoEventoCard { background: rgba(%1,%2,%3,%4); "
                                         "border-radius: 10px; }")
                              .arg(fill.red())
                              .arg(fill.green())
                              .arg(fill.blue())
                              .arg(fill.alpha()));
    m_card->installEventFilter(this);
    auto *lines = new QVBoxLayout(m_card);
    lines->setContentsMargins(10, 10, 10, 10);
    lines->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(weightedTextLabel(creditoEventoTitulo(m_evento), 14, QFont::Bold, m_card), 1);
    // An absent decision and an empty one are treated alike: the title then has the row to itself.
    const QString decisao = m_evento.decisaoAlgoritmo.value_or(QString());
    if (!decisao.isEmpty()) {
        auto *d = weightedTextLabel(decisao, 12, QFont::DemiBold, m_card);
        // The decision stays on one line, while the title holds the stretch and gives way.
        d->setWordWrap(false);
        titleRow->addWidget(d, 0, Qt::AlignTop);
    }
    lines->addLayout(titleRow);
    lines->addSpacing(4);
    lines->addWidget(weightedTextLabel(creditoEventoDataTexto(m_evento.dataEm), 12, QFont::Normal, m_card));
    lines->addWidget(weightedTextLabel(m_evento.fonte + QStringLiteral(" · ") + m_evento.status, 11, QFont::Normal, m_card,
                               theme.onSurfaceVariant));
    lines->addSpacing(4);
    lines->addWidget(weightedTextLabel(creditoEventoResultadoTexto(m_evento), 12, QFont::DemiBold, m_card));
    m_hint = weightedTextLabel(Texts::kToque, 11, QFont::Normal, m_card, theme.primary);
    lines->addWidget(m_hint);
    // The detail lines are built now, not on the first opening, so toggle only has to change
    // visibility.
    m_details = new QWidget(m_card);
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 8, 0, 0);
    details->setSpacing(2);
    for (const QString &line : creditoEventoDetalhes(m_evento)) {
        details->addWidget(weightedTextLabel(line, 12, QFont::Normal, m_details));
    }
    lines->addWidget(m_details);
    // Hidden explicitly, so showing the tile does not reveal it. This matches m_expanded, which
    // starts as false.
    m_details->hide();
    right->addWidget(m_card);
    row->addLayout(right, 1);
}

// The line exists only when the constructor was told that this tile is not the last.
bool ClientCreditoEventoTile::hasConnectorLine() const { return m_line != nullptr; }

// The hint and the details swap places: exactly one of them is meant to show, and both follow
// m_expanded.
void ClientCreditoEventoTile::toggle() {
    m_expanded = !m_expanded;
    m_details->setVisible(m_expanded);
    m_hint->setVisible(!m_expanded);
}

// Makes the card act like a button. The tile toggles on release and only if the pointer is still
// inside the card, so a press dragged off it does nothing. Space, Return and the keypad's Enter do
// the same from the keyboard. Handled events stop here; the others go on to the base class.
bool ClientCreditoEventoTile::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_card) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            m_card->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            toggle();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                toggle();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- ClientCreditoEventosTimeline ----

ClientCreditoEventosTimeline::ClientCreditoEventosTimeline(CreditoEventosTimeline timeline, QWidget *parent)
    : QWidget(parent), m_timeline(std::move(timeline)) {
    using Texts = ClientCreditoEventosTimelineTexts;
    const AppColors &theme = AppColors::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_timeline.migracaoPendente) {
        column->addWidget(weightedTextLabel(Texts::kMigracao, 12, QFont::DemiBold, body,
                                    QColor::fromRgba(clientScoreColors::kAmber800)));
        column->addSpacing(8);
    }
    // Three outcomes follow. With graded decisions the card is built. With none graded but, say, 3
    // events counted in comSnapshot, a line of text made from that 3 takes its place. With both at
    // zero nothing is added and m_quality stays null.
    const CreditoQualidadeResumo resumo = resumirQualidadeDecisoes(m_timeline.eventos);
    if (resumo.total > 0) {
        m_quality = new ClientCreditoQualidadeCard(resumo, body);
        column->addWidget(m_quality);
        column->addSpacing(10);
    } else if (m_timeline.resumo.comSnapshot > 0) {
        column->addWidget(weightedTextLabel(creditoEventosAguardandoQuitacao(m_timeline.resumo.comSnapshot), 12, QFont::Normal,
                                    body, theme.onSurfaceVariant));
        column->addSpacing(10);
    }
    if (!m_timeline.eventos.isEmpty()) {
        column->addWidget(
            weightedTextLabel(creditoEventosContagem(m_timeline.resumo), 12, QFont::Normal, body, theme.onSurfaceVariant));
        column->addSpacing(10);
        for (qsizetype i = 0; i < m_timeline.eventos.size(); ++i) {
            // With three events the indexes are 0 to 2, and only index 2 is passed as the last.
            // m_tiles keeps the display order; the pointers in it do not own the tiles, which
            // belong to the widget tree.
            auto *tile = new ClientCreditoEventoTile(m_timeline.eventos.at(i), i == m_timeline.eventos.size() - 1, body);
            column->addWidget(tile);
            m_tiles.append(tile);
        }
    } else {
        column->addWidget(weightedTextLabel(Texts::kSemEventos, 13, QFont::Normal, body, theme.onSurfaceVariant));
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The body is complete before the block receives it. The flag is false for an empty timeline,
    // whose body still holds the text saying there are no events.
    m_block = new ClientScoreCollapsibleBlock(Texts::kTitulo, QuarvGlyph::history, body,
                                              !m_timeline.eventos.isEmpty(), this);
    outer->addWidget(m_block);
}

}  // namespace qv
