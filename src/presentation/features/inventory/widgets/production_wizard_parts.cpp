/*
 * Provides the pictures, cards, panels and caption lines of the production wizard. Text labels
 * come from productionTextLabel, directly or through productionMutedLabel, so text format,
 * wrapping and font steps are settled in one place. A picture is decoded once, when its widget is
 * built, and is fitted or cropped at each paint; the cards and panels paint a rounded background
 * under their child widgets. Painted colours are read from the theme at each paint, while icons
 * and label palettes keep the colours from construction.
 */
#include "presentation/features/inventory/widgets/production_wizard_parts.h"

#include "core_ui/theme/app_colors.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The pictures are packaged in the program; a static library needs them named once.
static void initProductionPictures() { Q_INIT_RESOURCE(production_images); }

namespace qv {

namespace {

constexpr qreal kProductionCardRadius = 14;

void productionPaintRounded(QWidget *widget, const QBrush &brush, qreal radius) {
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-unit inset keeps the antialiased edge inside the widget: 100 by 40 is filled as 99
    // by 39, starting at 0.5.
    path.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, brush);
}

QLabel *productionIconLabel(const QuarvIcon &icon, int size, const QColor &colour, QWidget *parent) {
    auto *label = new QLabel(parent);
    // Without a parent there is no screen ratio to ask for, so the pixmap is made at 1.0.
    label->setPixmap(icon.pixmap(size, colour, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    return label;
}

}  // namespace

QImage loadProductionPicture(const QString &path) {
    // A function-local static runs its initialiser once, before the first read, so the packaged
    // paths can be resolved. The call goes through a function outside the namespace because
    // Q_INIT_RESOURCE cannot be used inside one.
    static const bool initialised = [] {
        initProductionPictures();
        return true;
    }();
    Q_UNUSED(initialised);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size is asked for before decoding, so a large picture can be reduced while it is read
    // instead of being held in full. When the format gives no size, the picture is decoded as it
    // is.
    const QSize size = reader.size();
    if (size.isValid() && size.width() > ProductionPictures::kMaxDecodedWidth) {
        // Multiplying before dividing keeps the integer ratio: under a limit of 1000, a picture of
        // 4000 by 3000 would become 1000 by 750. The minimum of 1 stops a very flat picture from
        // rounding to height 0.
        reader.setScaledSize(QSize(ProductionPictures::kMaxDecodedWidth,
                                   std::max(1, size.height() * ProductionPictures::kMaxDecodedWidth / size.width())));
    }
    // A failed read gives a null image, which ProductionPicture takes as the sign to paint its
    // icon.
    return reader.read();
}

ProductionPicture::ProductionPicture(const QString &path, QuarvIcon fallbackIcon, int iconSize, qreal aspect,
                                     bool cover, QWidget *parent)
    : QWidget(parent),
      m_image(loadProductionPicture(path)),
      m_icon(std::move(fallbackIcon)),
      m_iconSize(iconSize),
      m_aspect(aspect),
      m_cover(cover) {
    setObjectName(QStringLiteral("productionPicture"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(60);
}

// Width divided by aspect, rounded, but at least 60: 320 at 1.6 gives 200, while 80 at 1.6 gives
// 50 and is raised to 60. The aspect must not be zero.
int ProductionPicture::heightForWidth(int width) const {
    return std::max(60, static_cast<int>(std::lround(width / m_aspect)));
}

QSize ProductionPicture::sizeHint() const { return {320, heightForWidth(320)}; }

void ProductionPicture::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF frame = rect();
    // Whichever side is tighter sets the size. In 400 by 180 at 16:9 the height allows a width of
    // 320, so the frame is 320 by 180 with 40 free on each side. In cover mode the frame stays the
    // whole widget.
    if (!m_cover) {
        // Fit: the largest rectangle of the aspect inside.
        const qreal width = std::min(frame.width(), frame.height() * m_aspect);
        const qreal height = width / m_aspect;
        frame = QRectF(frame.center().x() - width / 2, frame.center().y() - height / 2, width, height);
    }
    QPainterPath clip;
    clip.addRoundedRect(frame, 10, 10);
    // Set before the branch below, so the icon's background and the picture both get the rounded
    // corners.
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        painter.fillRect(frame, colors.surfaceContainerHighest);
        const QRectF icon(frame.center().x() - m_iconSize / 2.0, frame.center().y() - m_iconSize / 2.0, m_iconSize,
                          m_iconSize);
        m_icon.paint(&painter, icon, colors.primary);
        return;
    }
    // The image fills the frame in both modes and the clip cuts what sticks out: 400 by 400 in a
    // frame of 320 by 180 is scaled to 320 by 320 and loses 70 at the top and at the bottom.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(frame.center().x() - scaled.width() / 2, frame.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.drawImage(target, m_image);
}

ProductionTypeCard::ProductionTypeCard(const QString &title, const QString &description, QuarvIcon icon,
                                       const QString &picture, bool compact, QWidget *parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("productionTypeCard"));
    // The button's own text is not painted, as paintEvent is replaced; the title is seen through
    // the label added below.
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 14);
    column->setSpacing(10);
    m_picture = new ProductionPicture(picture, icon, compact ? 48 : 64, compact ? 16.0 / 9.0 : 1.6, true, this);
    column->addWidget(m_picture);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(productionIconLabel(icon, 22, colors.primary, this), 0, Qt::AlignTop);
    QLabel *titleLabel = productionTextLabel(title, true, 1, this);
    // Room for two lines and a little slack, so a long title is cut instead of making the card
    // taller: a line spacing of 18 gives 40.
    titleLabel->setMaximumHeight(titleLabel->fontMetrics().lineSpacing() * 2 + 4);
    row->addWidget(titleLabel, 1);
    column->addLayout(row);
    QLabel *text = productionMutedLabel(description, this);
    text->setWordWrap(true);
    // Six lines in the compact form, eight otherwise; with a line spacing of 16 that is 100 or
    // 132.
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * (compact ? 6 : 8) + 4);
    column->addWidget(text);
    // Takes up spare height at the bottom, so the contents stay at the top when the card is made
    // taller than it needs.
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ProductionTypeCard::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QColor fill = colors.surfaceContainerHigh;
    if (isDown() || underMouse()) {
        fill = colors.surfaceContainerHighest;
    }
    productionPaintRounded(this, fill, kProductionCardRadius);
    // The background helper's painter has ended by now, which matters because a widget may have
    // only one active painter at a time.
    if (hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.primary, 2));
        // The pen is 2 wide and centred on the outline, so an inset of 1 puts the ring's outer
        // edge on the widget's edge instead of cutting it off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kProductionCardRadius, kProductionCardRadius);
    }
}

ProductionStepIndicator::ProductionStepIndicator(int filled, QWidget *parent) : QWidget(parent), m_filled(filled) {
    setObjectName(QStringLiteral("productionStepIndicator"));
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProductionStepIndicator::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int kBars = 5;
    constexpr qreal kGap = 6;
    // The four gaps are taken off before dividing: a width of 324 gives (324 - 24) / 5 = 60, with
    // bars starting at 0, 66, 132, 198 and 264.
    const qreal barWidth = (width() - kGap * (kBars - 1)) / kBars;
    for (int i = 0; i < kBars; ++i) {
        const QRectF bar(i * (barWidth + kGap), 1, barWidth, height() - 2);
        QPainterPath path;
        path.addRoundedRect(bar, 2, 2);
        // Comparing the index copes with any count: zero or less fills no bar, five or more fills
        // them all.
        painter.fillPath(path, i < m_filled ? colors.primary : colors.surfaceContainerHighest);
    }
}

ProductionOriginPanel::ProductionOriginPanel(const QString &title, const QString &picture, bool press, bool compact,
                                             QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("productionOriginPanel"));
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    QLabel *titleLabel = productionTextLabel(title, true, compact ? 0 : 2, this);
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel);
    const QuarvIcon fallback = press ? QuarvIcon(QuarvGlyph::layers) : QuarvIcon(QuarvGlyph::contentCut);
    // Built in fit mode, unlike the type card's picture: this one is stretched to the spare
    // height, and fitting keeps its frame at 16:9 there.
    m_picture = new ProductionPicture(picture, fallback, compact ? 56 : 88, 16.0 / 9.0, false, this);
    column->addWidget(m_picture, 1);
    if (!compact) {
        auto *icons = new QHBoxLayout;
        // Equal stretches before, between and after the three icons spread them evenly over the
        // width.
        icons->addStretch(1);
        icons->addWidget(productionIconLabel(QuarvGlyph::inventory, 28, colors.primary, this));
        icons->addStretch(1);
        icons->addWidget(
            productionIconLabel(press ? QuarvGlyph::layers : QuarvGlyph::contentCut, 28, colors.primary, this));
        icons->addStretch(1);
        icons->addWidget(productionIconLabel(QuarvGlyph::settings, 28, colors.primary, this));
        icons->addStretch(1);
        column->addLayout(icons);
    }
}

void ProductionOriginPanel::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    // Runs from corner to corner in widget coordinates, so it is rebuilt at each paint to follow
    // the current size.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, colors.surfaceContainerHighest);
    gradient.setColorAt(1, colors.surface);
    productionPaintRounded(this, gradient, kProductionCardRadius);
}

ProductionAveragePriceLine::ProductionAveragePriceLine(const QString &caption, const QString &material,
                                                       const QString &valueText, bool highlight, QWidget *parent)
    : QWidget(parent) {
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    column->addWidget(productionMutedLabel(caption, this));
    auto *row = new QHBoxLayout;
    QLabel *name = productionTextLabel(material, highlight, 0, this);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    row->addWidget(name, 1);
    m_value = productionTextLabel(valueText + QStringLiteral("/kg"), true, 0, this);
    // productionTextLabel turns wrapping on; off again here, the price and its unit stay on one
    // line while the name wraps.
    m_value->setWordWrap(false);
    QFont font = m_value->font();
    font.setWeight(QFont::Black);
    m_value->setFont(font);
    if (highlight) {
        // Highlighting colours only the value; the name is set apart by its bold weight. The
        // palette is changed as a copy and set back.
        QPalette palette = m_value->palette();
        palette.setColor(QPalette::WindowText, colors.primary);
        m_value->setPalette(palette);
    }
    row->addWidget(m_value, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(row);
}

ProductionInfoLine::ProductionInfoLine(const QString &caption, const QString &value, std::optional<QColor> colour,
                                       bool strong, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(1);
    column->addWidget(productionMutedLabel(caption, this));
    m_value = productionTextLabel(value, true, strong ? 1 : 0, this);
    if (strong) {
        QFont font = m_value->font();
        font.setWeight(QFont::ExtraBold);
        m_value->setFont(font);
    }
    // With no colour given, the value keeps the palette it inherits.
    if (colour) {
        QPalette palette = m_value->palette();
        palette.setColor(QPalette::WindowText, *colour);
        m_value->setPalette(palette);
    }
    column->addWidget(m_value);
}

QLabel *productionMutedLabel(const QString &text, QWidget *parent) {
    QLabel *label = productionTextLabel(text, false, -1, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

QLabel *productionTextLabel(const QString &text, bool bold, qreal sizeStep, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // Plain text keeps characters such as < or & in a material's name from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    if (bold) {
        font.setWeight(QFont::Bold);
    }
    // Each step is 1.5 points, with a floor of 6: from 9 points, step 2 gives 12 and step -1 gives
    // 7.5, while 7 points at step -1 would be 5.5 and is raised to 6. A font set in pixels reports
    // a point size of -1 and keeps its size.
    if (sizeStep != 0 && font.pointSizeF() > 0) {
        font.setPointSizeF(std::max(6.0, font.pointSizeF() + sizeStep * 1.5));
    }
    label->setFont(font);
    return label;
}

}  // namespace qv
