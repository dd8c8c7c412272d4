/*
 * Draws a client's score as a family of separate widgets: a header with a ring badge, folding
 * blocks, a grid of metric tiles, fill bars, a gauge and a recommendation card. Their texts and
 * label colours are set once, in the constructors; later changes touch layout, visibility and
 * painting. Fill fractions, column counts and money texts come from the score presentation rules,
 * and the widgets here place or paint the results. The header and the grid also depend on the
 * width of the top-level window, so both arrange themselves in the constructor and again when
 * shown.
 */
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/text_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {
namespace csd {

// fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor ignores: 0x80FF0000
// gives red with alpha 128, not opaque red.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

// An invalid colour, the default, leaves the label in its palette colour. Wrapping is on for every
// label made here, so a caller that needs a single line must turn it off afterwards.
QLabel *textLabel(const QString &text, int pixelSize, int weight, QWidget *parent, const QColor &colour = {},
                  bool italic = false) {
    auto *label = new QLabel(text, parent);
    QFont font = pixelFont(pixelSize, weight);
    font.setItalic(italic);
    label->setFont(font);
    label->setWordWrap(true);
    // With the default automatic format, a text that looks like markup would be rendered as rich
    // text instead of being shown as written.
    label->setTextFormat(Qt::PlainText);
    if (colour.isValid()) {
        setTextColor(label, colour);
    }
    return label;
}

// The ring gauge of the score with the number in its centre.
class ScoreBadge : public QWidget {
public:
    ScoreBadge(int score, QColor colour, QWidget *parent) : QWidget(parent), m_score(score), m_colour(colour) {
        setFixedSize(72, 72);
        // The number is painted, not held by a child label, so a screen reader finds it only
        // through this name.
        setAccessibleName(QString::number(score));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        constexpr qreal stroke = 7;
        // A pen is centred on its path, so the ring is pulled in by half the stroke. In the 72 px
        // square it runs from 3.5 to 68.5, and the outer edge of the 7 px stroke just touches the
        // widget's border instead of being clipped.
        const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        p.setPen(QPen(withOpacity(m_colour, 0.15), stroke));
        p.drawEllipse(ring);
        const double fill = clientScoreBadgeFill(m_score);
        // At zero the pale track stands alone, with no arc over it.
        if (fill > 0) {
            p.setPen(QPen(m_colour, stroke, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree, from three o'clock and counter-clockwise.
            // Starting at 90 * 16 puts the beginning at twelve, and the negative span runs
            // clockwise: a fill of 0.75 gives -4320, which is 270 degrees and ends at nine
            // o'clock.
            p.drawArc(ring, 90 * 16, -static_cast<int>(fill * 360 * 16));
        }
        p.setPen(m_colour);
        p.setFont(pixelFont(22, QFont::Black));
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_score));
    }

private:
    int m_score;
    QColor m_colour;
};

// An invalid colour skips the contrast adjustment and reaches textLabel unchanged, so the figure
// keeps the default text colour.
QWidget *headerMetric(const QString &label, const QString &value, const QColor &colour, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(textLabel(label, 12, QFont::Normal, box, AppColors::current().onSurfaceVariant));
    // The figure's colour (amber, red, green), darkened in its hue until it reads on the header.
    const QColor shown = colour.isValid() ? readableTextColor(colour, AppColors::current().surfaceContainerLow) : colour;
    column->addWidget(textLabel(value, 14, QFont::Bold, box, shown));
    return box;
}

QWidget *headerChip(const QString &text, QWidget *parent) {
    auto *chip = new QLabel(text, parent);
    chip->setObjectName(QStringLiteral("clientScoreHeaderChip"));
    chip->setFont(pixelFont(12, QFont::Normal));
    chip->setStyleSheet(QStringLiteral("QLabel#clientScoreHeaderChip { background: %1; border: 1px solid %2; "
                                       "border-radius: 14px; padding: 4px 10px; }")
                            .arg(AppColors::current().surfaceContainerHighest.name(),
                                 AppColors::current().outlineVariant.name()));
    return chip;
}

}  // namespace csd
}  // namespace

// ---- ClientScoreFillBar ----

ClientScoreFillBar::ClientScoreFillBar(double fraction, QColor colour, int height, bool tintedTrack, QWidget *parent)
    : QWidget(parent), m_fraction(clientScoreBarFill(fraction, 1.0)), m_colour(std::move(colour)),
      m_tintedTrack(tintedTrack) {
    // The caller fixes the height while the width stretches with the layout, so the fraction is
    // turned into pixels at paint time.
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ClientScoreFillBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF all(rect());
    // Half the height as radius gives fully round ends: a bar 10 px high gets a radius of 5.
    const qreal radius = all.height() / 2;
    p.setBrush(m_tintedTrack ? withOpacity(m_colour, 0.15) : AppColors::current().surfaceContainerHighest);
    p.drawRoundedRect(all, radius, radius);
    if (m_fraction > 0) {
        QRectF filled = all;
        // The left edge stays in place and the width shrinks: a bar 200 px wide with a fraction of
        // 0.25 is filled for 50 px.
        filled.setWidth(all.width() * m_fraction);
        p.setBrush(m_colour);
        p.drawRoundedRect(filled, radius, radius);
    }
}

// ---- ClientScoreExecutiveHeader ----

ClientScoreExecutiveHeader::ClientScoreExecutiveHeader(ClientScoreExecutiveHeaderData data, QWidget *parent)
    : QFrame(parent), m_data(std::move(data)) {
    using Texts = ClientScoreHeaderTexts;
    const AppColors &colors = AppColors::current();
    // The style below selects by this name. QLabel is itself a QFrame, so a bare QFrame rule would
    // also draw the border and background around the labels inside the header.
    setObjectName(QStringLiteral("clientScoreExecutiveHeader"));
    setStyleSheet(QStringLiteral("QFrame#clientScoreExecutiveHeader { background: %1; border: 1px solid %2; "
                                 "border-radius: 12px; }")
                      .arg(colors.surfaceContainerLow.name(), colors.outlineVariant.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new csd::ScoreBadge(m_data.score, m_data.scoreColor, this), 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(
        csd::textLabel(Texts::kNotaPrefixo + QString::number(m_data.score) + Texts::kNotaSufixo, 16, QFont::Bold, this));
    m_classification = csd::textLabel(m_data.classificationEmoji + QLatin1Char(' ') + m_data.classification, 14,
                                      QFont::Bold, this, m_data.scoreColor);
    m_classification->setObjectName(QStringLiteral("clientScoreClassification"));
    lines->addWidget(m_classification);
    const ClientScoreReliability &r = m_data.reliability;
    // Puts the whole reliability on one wrapping line; a percent of 80 reads "(80%) — " between
    // the level and its explanation.
    lines->addWidget(csd::textLabel(Texts::kConfiavel + r.emoji + QLatin1Char(' ') + r.levelLabel() +
                                        QStringLiteral(" (") + QString::number(r.percent) + QStringLiteral("%) — ") +
                                        r.label,
                                    12, QFont::DemiBold, this));
    lines->addWidget(csd::textLabel(m_data.context, 12, QFont::Normal, this, colors.onSurfaceVariant));
    lines->addWidget(csd::textLabel(Texts::kOrientacao, 11, QFont::Normal, this, colors.onSurfaceVariant, true));
    top->addLayout(lines, 1);
    column->addLayout(top);

    // These texts are formatted once and used by both the columns and the chips, so the two
    // layouts can't show different amounts.
    const QString limit = clientScoreMoney(m_data.limit);
    const QString debt = clientScoreMoney(m_data.debt);
    const QString exposure = m_data.exposureEmoji + QLatin1Char(' ') + m_data.exposureText;

    // Both layouts are built in full here, each in its own container. Switching between them is
    // then a matter of hiding one widget, with no rebuilding.
    m_columns = new QWidget(this);
    auto *row = new QHBoxLayout(m_columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // An invalid colour marks a figure shown in the default text colour. The open debt is red
    // strictly above zero; at exactly zero it is green.
    const struct {
        QString label;
        QString value;
        QColor colour;
    } figures[] = {
        {Texts::kLimite, limit, csd::argb(clientScoreColors::kAmber700)},
        {Texts::kTempo, clientScoreDaysOrDash(m_data.avgSettlementDays), QColor()},
        {Texts::kAberto, debt,
         csd::argb(m_data.debt > 0 ? clientScoreColors::kRed700 : clientScoreColors::kGreen700)},
        {Texts::kSituacao, exposure, QColor()},
    };
    for (const auto &f : figures) {
        row->addWidget(csd::headerMetric(f.label, f.value, f.colour, m_columns), 1);
        m_columnTexts.append(f.label + QLatin1Char('|') + f.value);
        // Keeps the colour as chosen in the table, before headerMetric darkens it for contrast, so
        // it can differ from the one on the screen.
        m_columnColours.append(f.colour);
    }
    column->addWidget(m_columns);

    m_chips = new QWidget(this);
    auto *flow = new QuarvFlowLayout(8, m_chips);
    flow->setContentsMargins(0, 0, 0, 0);
    // The same four figures in the same order as the columns, with shorter labels for all but the
    // limit, and the days with the suffix \" d\".
    const QString chips[] = {
        Texts::kLimite + QStringLiteral(": ") + limit,
        Texts::kTempoCurto + QStringLiteral(": ") + clientScoreDaysOrDash(m_data.avgSettlementDays, QStringLiteral(" d")),
        Texts::kAbertoCurto + QStringLiteral(": ") + debt,
        Texts::kSituacaoCurta + QStringLiteral(": ") + exposure,
    };
    for (const QString &chip : chips) {
        flow->addWidget(csd::headerChip(chip, m_chips));
        m_chipTexts.append(chip);
    }
    column->addWidget(m_chips);
    // Gives a first choice of layout from whatever window the parent belongs to at this point;
    // showEvent repeats it once the final window is known.
    applyWindowWidth();
}

// isHidden reads the widget's own hidden flag, so the answer also holds while the header or its
// window isn't on the screen yet. isVisible would be false then for both layouts.
bool ClientScoreExecutiveHeader::showsColumns() const { return !m_columns->isHidden(); }

QStringList ClientScoreExecutiveHeader::figureTexts() const { return showsColumns() ? m_columnTexts : m_chipTexts; }

double ClientScoreExecutiveHeader::badgeFill() const { return clientScoreBadgeFill(m_data.score); }

// Decides by the width of the top-level window, not of the header, and hides exactly one of the
// two containers.
void ClientScoreExecutiveHeader::applyWindowWidth() {
    const bool columns = clientScoreHeaderUsesColumns(window()->width());
    m_columns->setHidden(!columns);
    m_chips->setHidden(columns);
}

void ClientScoreExecutiveHeader::showEvent(QShowEvent *event) {
    QFrame::showEvent(event);
    QWidget *win = window();
    // The header may have been moved to another window since it was last shown. The filter then
    // leaves the old window and goes to the new one, so that resizes of the right window are
    // followed.
    if (win != m_watchedWindow) {
        if (m_watchedWindow) {
            m_watchedWindow->removeEventFilter(this);
        }
        m_watchedWindow = win;
        if (win != this) {
            win->installEventFilter(this);
        }
    }
    applyWindowWidth();
}

bool ClientScoreExecutiveHeader::eventFilter(QObject *watched, QEvent *event) {
    // Qt has already updated the window's geometry when the resize event arrives, so
    // applyWindowWidth reads the new width.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        applyWindowWidth();
    }
    // The base class decides the return value. Returning true here would swallow the event and
    // keep the window from handling its own resize.
    return QFrame::eventFilter(watched, event);
}

// ---- ClientScoreCollapsibleBlock ----

ClientScoreCollapsibleBlock::ClientScoreCollapsibleBlock(const QString &title, QuarvIcon icon, QWidget *child,
                                                         bool initiallyExpanded, QWidget *parent)
    : QFrame(parent), m_title(title), m_body(child), m_expanded(initiallyExpanded) {
    const AppColors &colors = AppColors::current();
    setObjectName(QStringLiteral("clientScoreBlock"));
    setStyleSheet(QStringLiteral("QFrame#clientScoreBlock { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(colors.surfaceContainerLowest.name(), colors.outlineVariant.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 8);
    column->setSpacing(4);
    m_header = new QPushButton(icon.toQIcon(20, colors.primary), title, this);
    m_header->setObjectName(QStringLiteral("clientScoreBlockHeader"));
    m_header->setFlat(true);
    m_header->setFont(pixelFont(14, QFont::Bold));
    m_header->setStyleSheet(QStringLiteral("QPushButton#clientScoreBlockHeader { text-align: left; padding: 10px 12px; "
                                           "border: none; }"));
    // The open state lives in m_expanded alone; the button holds no checked state that could drift
    // from it.
    m_header->setCheckable(false);
    m_header->setAccessibleName(title);
    connect(m_header, &QPushButton::clicked, this, &ClientScoreCollapsibleBlock::toggle);
    column->addWidget(m_header);
    // The child may be null: the block is then just a header that still keeps its state and
    // reports changes. Otherwise the block becomes the child's parent and deletes it along with
    // itself.
    if (m_body) {
        m_body->setParent(this);
        auto *inset = new QVBoxLayout;
        inset->setContentsMargins(12, 0, 12, 4);
        inset->addWidget(m_body);
        column->addLayout(inset);
        // Needed in both cases. setParent hides the widget, and a body not explicitly hidden would
        // appear together with the block even when it starts collapsed. No signal is sent for this
        // initial state.
        m_body->setVisible(m_expanded);
    }
}

// Setting the current state again does nothing and emits nothing, so a listener that calls back
// with the same value can't start a loop. The signal goes out last, when m_expanded and the body
// already agree.
void ClientScoreCollapsibleBlock::setExpanded(bool expanded) {
    if (expanded == m_expanded) {
        return;
    }
    m_expanded = expanded;
    if (m_body) {
        m_body->setVisible(expanded);
    }
    Q_EMIT expandedChanged(expanded);
}

// ---- ClientScoreMetricGrid ----

ClientScoreMetricGrid::ClientScoreMetricGrid(QList<ClientScoreMetricItem> items, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)) {
    const AppColors &colors = AppColors::current();
    // The tiles are placed by the grid itself, not by a layout: the block that
    // holds the grid then asks it the height its width needs (a layout of
    // fixed-height tiles would answer for no width, and the grid would get none).
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag a parent layout would not call heightForWidth, and the grid's height would
    // not follow its number of rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Tiles are appended in item order, so a position in m_tiles is the same position in m_items.
    // The grid is their parent and owns them.
    for (const ClientScoreMetricItem &item : m_items) {
        auto *tile = new QFrame(this);
        tile->setObjectName(QStringLiteral("clientScoreMetricTile"));
        tile->setFixedHeight(kTileHeight);
        tile->setStyleSheet(QStringLiteral("QFrame#clientScoreMetricTile { background: %1; border-radius: 10px; }")
                                .arg(colors.surfaceContainerHigh.name()));
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(4);
        auto *label = csd::textLabel(item.label, 12, QFont::Normal, tile, colors.onSurfaceVariant);
        label->setObjectName(QStringLiteral("clientScoreMetricLabel"));
        // The tile's height is fixed, so a second line of text would not have room; the value
        // below is kept to one line for the same reason.
        label->setWordWrap(false);
        // A hint that is absent or just spaces gives no tooltip.
        if (item.hint && !item.hint->trimmed().isEmpty()) {
            label->setToolTip(*item.hint);
        }
        auto *value = csd::textLabel(item.value, 14, QFont::Bold, tile, item.valueColor.value_or(QColor()));
        value->setObjectName(QStringLiteral("clientScoreMetricValue"));
        value->setWordWrap(false);
        column->addWidget(label);
        column->addWidget(value);
        column->addStretch(1);
        m_tiles.append(tile);
    }
    // No real width is known yet. The negative value sets the first column count and returns
    // before any tile is placed; resizeEvent and showEvent do the placing.
    arrange(-1);
}

// Finds the label by its object name within the tile, so the names given in the constructor and
// here must stay the same. With no tile at the index the result is null, which callers must check.
QLabel *ClientScoreMetricGrid::tileLabel(int index) const {
    QWidget *t = tile(index);
    return t ? t->findChild<QLabel *>(QStringLiteral("clientScoreMetricLabel")) : nullptr;
}

QLabel *ClientScoreMetricGrid::tileValue(int index) const {
    QWidget *t = tile(index);
    return t ? t->findChild<QLabel *>(QStringLiteral("clientScoreMetricValue")) : nullptr;
}

// Labels are compared exactly, and with duplicates the first item wins. An unknown label gives no
// value, which differs from an item whose value is empty.
std::optional<QString> ClientScoreMetricGrid::valueOf(const QString &label) const {
    for (const ClientScoreMetricItem &item : m_items) {
        if (item.label == label) {
            return item.value;
        }
    }
    return std::nullopt;
}

int ClientScoreMetricGrid::heightForWidth(int width) const {
    const int columns = clientScoreGridColumns(width, window()->width());
    // Division rounded up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows. The column count is the
    // divisor, so it must be at least 1.
    const int rows = static_cast<int>((m_items.size() + columns - 1) / columns);
    // Gaps lie between rows, one fewer than the rows. An empty grid has to be handled apart, since
    // the formula would give minus one gap.
    return rows > 0 ? rows * kTileHeight + (rows - 1) * kGap : 0;
}

QSize ClientScoreMetricGrid::sizeHint() const { return {QWidget::sizeHint().width(), heightForWidth(width())}; }

// The minimum height is the full height for the current width, so a layout that respects it
// doesn't squeeze the rows out of view.
QSize ClientScoreMetricGrid::minimumSizeHint() const { return {120, heightForWidth(width())}; }

void ClientScoreMetricGrid::arrange(int width) {
    const int columns = clientScoreGridColumns(width, window()->width());
    // The height depends on the column count, so a change must make the parent layout ask again.
    // The new count is stored first: if that leads to another resize with the same count, no
    // further request is made.
    if (columns != m_columns) {
        m_columns = columns;
        updateGeometry();
    }
    if (width <= 0) {
        return;
    }
    // Rows of kTileHeight, kGap apart; the columns share the width; any room left goes under them.
    const int tileWidth = (width - (columns - 1) * kGap) / columns;
    // Tiles fill row by row: with 3 columns, index 4 lands in row 1, column 1. The tile width is
    // rounded down, so up to columns - 1 pixels stay free at the right edge.
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = static_cast<int>(i / columns);
        const int column = static_cast<int>(i % columns);
        m_tiles.at(i)->setGeometry(column * (tileWidth + kGap), row * (kTileHeight + kGap), tileWidth, kTileHeight);
    }
}

void ClientScoreMetricGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange(width());
}

// The column count also depends on the window's width, which may have changed without a resize of
// the grid itself, so the tiles are arranged again on each show.
void ClientScoreMetricGrid::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    arrange(width());
}

// ---- ClientScoreDisciplineGauge ----

ClientScoreDisciplineGauge::ClientScoreDisciplineGauge(ClientDisciplineIndex index, const QString &title,
                                                       const QString &description, QWidget *parent)
    : QWidget(parent), m_index(std::move(index)) {
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    column->addWidget(csd::textLabel(title, 14, QFont::Bold, this));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // The scale of 100 must match the "/100" in the text beside the bar. The track is the neutral
    // one, not a tint of the primary colour.
    m_bar = new ClientScoreFillBar(clientScoreBarFill(m_index.value, 100), colors.primary, 10, false, this);
    row->addWidget(m_bar, 1);
    auto *value = csd::textLabel(QString::number(m_index.value) + QStringLiteral("/100"), 13, QFont::Bold, this);
    // Keeps a text such as "73/100" in one piece while the bar takes the remaining width.
    value->setWordWrap(false);
    row->addWidget(value);
    column->addLayout(row);
    column->addWidget(csd::textLabel(m_index.emoji + QLatin1Char(' ') + m_index.label, 13, QFont::DemiBold, this));
    column->addWidget(csd::textLabel(description, 11, QFont::Normal, this, colors.onSurfaceVariant));
}

// ---- ClientScoreRecommendationCard ----

ClientScoreRecommendationCard::ClientScoreRecommendationCard(ClientManagerialRecommendation recommendation,
                                                             QWidget *parent)
    : QFrame(parent), m_recommendation(std::move(recommendation)) {
    // The level's colour must be settled first, because the fill, the border and the headline
    // below all derive from it. There is no default case, so a compiler that checks enum switches
    // can point out a level added later.
    switch (m_recommendation.level) {
    case ClientRecommendationLevel::apto:
        m_levelColour = csd::argb(clientScoreColors::kGreen700);
        break;
    case ClientRecommendationLevel::cautela:
        m_levelColour = csd::argb(clientScoreColors::kOrange700);
        break;
    case ClientRecommendationLevel::naoRecomendado:
        m_levelColour = AppColors::current().error;
        break;
    }
    setObjectName(QStringLiteral("clientScoreRecommendation"));
    const QColor fill = withOpacity(m_levelColour, 0.08);
    const QColor border = withOpacity(m_levelColour, 0.35);
    // The channels are written out one by one because QColor::name() gives #rrggbb without alpha,
    // and the faint tints would turn into solid colours.
    setStyleSheet(QStringLiteral("QFrame#clientScoreRecommendation { background: rgba(%1,%2,%3,%4); "
                                 "border: 1px solid rgba(%5,%6,%7,%8); border-radius: 12px; }")
                      .arg(fill.red())
                      .arg(fill.green())
                      .arg(fill.blue())
                      .arg(fill.alpha())
                      .arg(border.red())
                      .arg(border.green())
                      .arg(border.blue())
                      .arg(border.alpha()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(csd::textLabel(m_recommendation.emoji + QLatin1Char(' ') + m_recommendation.headline, 14,
                                     QFont::Bold, this, m_levelColour));
    column->addWidget(csd::textLabel(ClientScoreHeaderTexts::kLimite + QStringLiteral(": ") +
                                         clientScoreMoney(m_recommendation.limit),
                                     13, QFont::DemiBold, this));
    for (const ClientRecommendationReason &reason : m_recommendation.reasons) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        // The sign carries the meaning as well as the colour does, so the reasons can be told
        // apart without seeing green and red.
        const QString mark = reason.positive ? QStringLiteral("✓") : QStringLiteral("✗");
        // Aligned to the top, the mark stays beside the first line when a long reason wraps.
        row->addWidget(csd::textLabel(mark, 12, QFont::Bold, this,
                                      csd::argb(reason.positive ? clientScoreColors::kGreen900
                                                                : clientScoreColors::kRed900)),
                       0, Qt::AlignTop);
        row->addWidget(csd::textLabel(reason.text, 12, QFont::Normal, this), 1);
        column->addLayout(row);
        m_reasonTexts.append(mark + QLatin1Char(' ') + reason.text);
    }
}

// One entry per reason in the order shown, the mark first, then a space and the text; the list is
// filled in the constructor.
QStringList ClientScoreRecommendationCard::reasonTexts() const { return m_reasonTexts; }

}  // namespace qv
