#include "presentation/features/sales/widgets/summary_info_panel.h"

#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/features/sales/widgets/auto_scroll_text.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kProminentHeight = 48;
constexpr int kValueBoxHeight = 20;
constexpr int kRadius = 12;

QFont sized(int pixels, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel *captionLabel(const QString &text, QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft) {
    auto *label = new SummaryValueLabel(text, false, parent);
    label->setFont(sized(12, QFont::Medium));
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

// A figure's colour (the weight's blue, the operation's accent), darkened in
// its hue until it reads on the panel's surface.
void colour(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, readableTextColor(color, AppColors::current().surface));
    widget->setPalette(palette);
}

// A label over a value box of fixed height, as the prominent layout stacks them.
QWidget *prominentPart(QWidget *label, QWidget *value, QWidget *parent) {
    auto *part = new QWidget(parent);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    label->setParent(part);
    value->setParent(part);
    value->setFixedHeight(kValueBoxHeight);
    layout->addWidget(label);
    layout->addWidget(value);
    part->setMinimumWidth(0);
    part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return part;
}

// The same widgets show both: only values differ.
bool sameShape(const SummaryInfoPanelData &a, const SummaryInfoPanelData &b) {
    return a.prominent == b.prominent && a.showTotal == b.showTotal && a.showValuesToggle == b.showValuesToggle &&
           a.orderLabel == b.orderLabel && a.counterpartyLabel == b.counterpartyLabel &&
           a.totalLabel == b.totalLabel && a.itemsAlignedRight == b.itemsAlignedRight &&
           a.accentColor == b.accentColor &&
           (a.profitValue && a.valuesVisible) == (b.profitValue && b.valuesVisible);
}

}  // namespace

bool SummaryInfoPanelData::showsLike(const SummaryInfoPanelData &other) const {
    return orderLabel == other.orderLabel && orderValue == other.orderValue &&
           counterpartyLabel == other.counterpartyLabel && counterpartyValue == other.counterpartyValue &&
           totalLabel == other.totalLabel && totalValue == other.totalValue && itemCount == other.itemCount &&
           totalWeight == other.totalWeight && profitValue == other.profitValue &&
           itemsAlignedRight == other.itemsAlignedRight && prominent == other.prominent &&
           showTotal == other.showTotal && accentColor == other.accentColor &&
           showValuesToggle == other.showValuesToggle && valuesVisible == other.valuesVisible &&
           bool(onToggleValues) == bool(other.onToggleValues);
}

// ----- value label -----

SummaryValueLabel::SummaryValueLabel(const QString &text, bool fitDown, QWidget *parent)
    : QLabel(text, parent), m_fitDown(fitDown) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize SummaryValueLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString SummaryValueLabel::drawnText() const {
    if (m_fitDown) {
        return text();
    }
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void SummaryValueLabel::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    QFont font = this->font();
    if (m_fitDown) {
        // Scaled down until the whole text fits, never up.
        const int width = QFontMetrics(font).horizontalAdvance(text());
        if (width > area.width() && area.width() > 0 && font.pixelSize() > 0) {
            font.setPixelSize(std::max(6, font.pixelSize() * area.width() / width));
        }
    }
    painter.setFont(font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QString shown = m_fitDown ? text() : drawnText();
    painter.drawText(area, static_cast<int>(alignment()), shown);
}

// ----- field -----

SummaryField::SummaryField(QWidget *label, QWidget *value, bool alignEnd, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    label->setParent(this);
    value->setParent(this);
    const Qt::Alignment side = alignEnd ? Qt::AlignRight : Qt::AlignLeft;
    if (auto *text = qobject_cast<QLabel *>(label)) {
        text->setAlignment(side | Qt::AlignVCenter);
    }
    if (auto *text = qobject_cast<QLabel *>(value)) {
        text->setAlignment(side | Qt::AlignVCenter);
    }
    layout->addWidget(label);
    layout->addWidget(value);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// ----- panel -----

SummaryInfoPanel::SummaryInfoPanel(SummaryInfoPanelData data, QWidget *parent)
    : QWidget(parent), m_data(std::move(data)) {
    setObjectName(u"summaryInfoPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild();
}

QString SummaryInfoPanel::prominentWeightText(double kg) { return quantityWithUnitText(kg, 2, u"KG"_s); }

QString SummaryInfoPanel::framedWeightText(double kg) {
    // The framed layout keeps its figure ungrouped: "1234,50 KG".
    return decimalEditText(kg, 2, QuantityDecimals::fixed) + u" KG"_s;
}

QColor SummaryInfoPanel::prominentBorderColor() const {
    return m_data.accentColor && m_data.accentColor->isValid() ? *m_data.accentColor : QColor::fromRgba(kDefaultAccent);
}

void SummaryInfoPanel::setData(SummaryInfoPanelData data) {
    if (data.showsLike(m_data)) {
        m_data = std::move(data);
        return;
    }
    const bool shape = sameShape(data, m_data);
    m_data = std::move(data);
    if (shape) {
        showValues();
    } else {
        rebuild();
    }
}

void SummaryInfoPanel::showValues() {
    const QString money = m_data.valuesVisible ? m_data.totalValue : kMasked;
    if (m_data.prominent) {
        if (m_order) {
            m_order->setText(m_data.orderValue);
            fitOrderPart();
        }
        if (m_weight) {
            m_weight->setText(prominentWeightText(m_data.totalWeight));
        }
        if (m_items) {
            m_items->setText(QString::number(m_data.itemCount));
        }
    } else {
        if (m_orderText) {
            m_orderText->setText(m_data.orderValue);
        }
        if (m_weight) {
            m_weight->setText(u"Peso Total: "_s + framedWeightText(m_data.totalWeight));
        }
        if (m_items) {
            m_items->setText(u"Itens: "_s + QString::number(m_data.itemCount));
        }
        if (m_profit && m_data.profitValue) {
            m_profit->setText(u"Lucro: "_s + *m_data.profitValue);
        }
    }
    if (m_counterparty) {
        m_counterparty->setText(m_data.counterpartyValue);
    }
    if (m_total) {
        m_total->setText(money);
    }
    if (m_eye) {
        const QuarvGlyph glyph = m_data.valuesVisible ? QuarvGlyph::visibility : QuarvGlyph::visibilityOff;
        m_eye->setIcon(QuarvIcon(glyph).toQIcon(16, AppColors::current().primary));
        m_eye->setToolTip(m_data.valuesVisible ? u"Ocultar valores"_s : u"Mostrar valores"_s);
    }
}

void SummaryInfoPanel::rebuild() {
    if (m_content) {
        // The old content may be handling the click that led here (the eye).
        m_content->hide();
        layout()->removeWidget(m_content);
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_eye = nullptr;
    m_counterparty = nullptr;
    m_order = nullptr;
    m_orderPart = nullptr;
    m_orderCaption = nullptr;
    m_orderText = nullptr;
    m_weight = nullptr;
    m_items = nullptr;
    m_total = nullptr;
    m_profit = nullptr;
    m_content = m_data.prominent ? buildProminentGluedLayout() : buildInfoContainer();
    layout()->addWidget(m_content);
    showValues();
    update();
}

QWidget *SummaryInfoPanel::buildRotuloTotal() {
    auto *box = new QWidget;
    box->setObjectName(u"summaryTotalLabel"_s);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    if (m_data.showValuesToggle) {
        auto *eye = new QToolButton(box);
        eye->setObjectName(u"summaryValuesToggle"_s);
        eye->setAutoRaise(true);
        eye->setCursor(Qt::PointingHandCursor);
        eye->setFocusPolicy(Qt::NoFocus);
        eye->setIconSize(QSize(16, 16));
        eye->setStyleSheet(u"QToolButton { border: none; border-radius: 10px; padding: 2px; }"_s);
        connect(eye, &QToolButton::clicked, this, [this] {
            // A copy: the section may hand the panel new data from inside it.
            const std::function<void()> toggle = m_data.onToggleValues;
            if (toggle) {
                toggle();
            }
        });
        layout->addWidget(eye);
        m_eye = eye;
    }
    QLabel *label = captionLabel(m_data.totalLabel, box, Qt::AlignRight);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(label);
    return box;
}

void SummaryInfoPanel::fitOrderPart() {
    if (!m_orderPart || !m_order) {
        return;
    }
    int width = m_order->fontMetrics().horizontalAdvance(m_order->text());
    if (m_orderCaption) {
        width = std::max(width, m_orderCaption->fontMetrics().horizontalAdvance(m_orderCaption->text()));
    }
    m_orderPart->setFixedWidth(width + 4);
}

QWidget *SummaryInfoPanel::buildProminentGluedLayout() {
    const AppColors &colors = AppColors::current();
    const QColor accent = prominentBorderColor();
    auto *row = new QWidget(this);
    row->setObjectName(u"summaryProminent"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 2, 12, 2);
    layout->setSpacing(0);
    row->setFixedHeight(kProminentHeight + 4);

    auto *order = new SummaryValueLabel(m_data.orderValue);
    order->setObjectName(u"summaryOrder"_s);
    order->setFont(sized(14, QFont::Bold));
    m_order = order;
    // The code is read out to the office: it takes the width of its text and
    // never elides; the counterparty's name gives way.
    QLabel *orderCaption = captionLabel(m_data.orderLabel, nullptr);
    m_orderCaption = orderCaption;
    m_orderPart = prominentPart(orderCaption, order, row);
    // Fixed, not ignored: a part without stretch is laid out at its size hint.
    m_orderPart->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_orderPart, 0);
    fitOrderPart();
    layout->addSpacing(6);

    auto *counterparty = new AutoScrollText(m_data.counterpartyValue, sized(14, QFont::Bold), false);
    counterparty->setObjectName(u"summaryCounterparty"_s);
    m_counterparty = counterparty;
    layout->addWidget(prominentPart(captionLabel(m_data.counterpartyLabel, nullptr), counterparty, row), 5);

    layout->addSpacing(10);
    auto *divider = new QFrame(row);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, withOpacity(colors.outline, 0.5));
    divider->setPalette(dividerPalette);
    layout->addWidget(divider);
    layout->addSpacing(10);

    auto *weight = new SummaryValueLabel(QString());
    weight->setObjectName(u"summaryWeight"_s);
    m_weight = weight;
    weight->setFont(sized(14, QFont::Bold));
    weight->setAlignment(Qt::AlignCenter);
    colour(weight, QColor::fromRgba(kWeightBlue));
    layout->addWidget(prominentPart(captionLabel(u"Peso Total"_s, nullptr, Qt::AlignHCenter), weight, row), 2);

    auto *items = new SummaryValueLabel(QString());
    items->setObjectName(u"summaryItems"_s);
    m_items = items;
    items->setFont(sized(18, QFont::Bold));
    items->setAlignment(Qt::AlignCenter);
    layout->addWidget(prominentPart(captionLabel(u"Itens"_s, nullptr, Qt::AlignHCenter), items, row), 1);

    if (m_data.showTotal) {
        auto *value = new SummaryValueLabel(QString(), true);
        value->setObjectName(u"summaryTotalValue"_s);
        m_total = value;
        value->setFont(sized(22, QFont::ExtraBold));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        colour(value, accent);
        layout->addWidget(prominentPart(buildRotuloTotal(), value, row), 3);
    }
    return row;
}

QWidget *SummaryInfoPanel::buildInfoContainer() {
    auto *box = new QWidget(this);
    box->setObjectName(u"summaryFramed"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    auto *order = new AutoScrollText(m_data.orderValue, sized(16, QFont::Bold), true);
    order->setObjectName(u"summaryOrder"_s);
    m_orderText = order;
    first->addWidget(new SummaryField(captionLabel(m_data.orderLabel, nullptr), order, false, box), 15);
    auto *counterparty = new AutoScrollText(m_data.counterpartyValue, sized(16, QFont::Bold), false);
    counterparty->setObjectName(u"summaryCounterparty"_s);
    m_counterparty = counterparty;
    first->addWidget(new SummaryField(captionLabel(m_data.counterpartyLabel, nullptr), counterparty, false, box), 50);
    if (m_data.showTotal) {
        auto *value = new SummaryValueLabel(QString());
        value->setObjectName(u"summaryTotalValue"_s);
        m_total = value;
        value->setFont(sized(16, QFont::Bold));
        colour(value, QColor::fromRgba(kFramedValueGreen));
        first->addWidget(new SummaryField(buildRotuloTotal(), value, true, box), 35);
    }
    layout->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    auto *weight = new SummaryValueLabel(QString(), false, box);
    weight->setObjectName(u"summaryWeight"_s);
    m_weight = weight;
    colour(weight, QColor::fromRgba(kWeightBlue));
    second->addWidget(weight, 1);
    auto *items = new SummaryValueLabel(QString(), false, box);
    items->setObjectName(u"summaryItems"_s);
    m_items = items;
    items->setAlignment((m_data.itemsAlignedRight ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    second->addWidget(items, 1);
    if (m_data.profitValue && m_data.valuesVisible) {
        auto *profit = new SummaryValueLabel(QString(), false, box);
        profit->setObjectName(u"summaryProfit"_s);
        m_profit = profit;
        profit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        second->addWidget(profit, 1);
    }
    layout->addLayout(second);
    return box;
}

void SummaryInfoPanel::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &colors = AppColors::current();
    QPainterPath frame;
    if (m_data.prominent) {
        frame.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
        painter.setPen(QPen(prominentBorderColor(), 2));
    } else {
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter.setPen(QPen(colors.outline, 1));
    }
    painter.drawPath(frame);
}

}  // namespace qv
