#include "presentation/features/sales/widgets/summary_info_panel.h"

#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/features/sales/widgets/auto_scroll_text.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <vector>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kProminentHeight = 48;
constexpr int kValueBoxHeight = 20;
constexpr int kRadius = 12;
// The least width the counterparty's name keeps beside the figures in one
// row; with less the figures go to a row of their own.
constexpr int kNameRoom = 140;
// Between two figures side by side.
constexpr int kFigureGap = 8;

// The panel's parts side by side in one row when every figure fits whole
// beside the name's room; otherwise each group (the order and the name; the
// figures) takes a row of its own, and a group whose parts do not fit side
// by side goes on in a row below. A part is never narrower than its minimum
// (a figure's whole text); the width left is shared by stretch. The divider
// stands between the groups: upright in one row, across between the rows.
class SummaryRowsLayout final : public QLayout {
public:
    struct Options {
        QMargins margins;
        int rowHeight = 0;  // 0: the tallest part of the row
        int rowGap = 0;
        bool joinGroups = true;  // all in one row when it fits
    };

    SummaryRowsLayout(QWidget *parent, Options options) : QLayout(parent), m_options(options) {
        setContentsMargins(options.margins);
        setSpacing(0);
    }

    ~SummaryRowsLayout() override {
        for (const Part &part : m_parts) {
            delete part.item;
        }
    }

    void addPart(QWidget *widget, int group, int stretch, int spaceBefore = 0, int room = 0) {
        addChildWidget(widget);
        m_parts.push_back({new QWidgetItem(widget), group, stretch, spaceBefore, room, false});
        invalidate();
    }

    void addDivider(QWidget *widget, int spaceBefore) {
        addChildWidget(widget);
        m_parts.push_back({new QWidgetItem(widget), -1, 0, spaceBefore, 0, true});
        invalidate();
    }

    void addItem(QLayoutItem *item) override { m_parts.push_back({item, 0, 0, 0, 0, false}); }
    int count() const override { return static_cast<int>(m_parts.size()); }
    QLayoutItem *itemAt(int index) const override {
        return index >= 0 && index < count() ? m_parts.at(static_cast<size_t>(index)).item : nullptr;
    }
    QLayoutItem *takeAt(int index) override {
        if (index < 0 || index >= count()) {
            return nullptr;
        }
        QLayoutItem *item = m_parts.at(static_cast<size_t>(index)).item;
        m_parts.erase(m_parts.begin() + index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightOf(plan(innerWidth(width))); }

    // As narrow as the minimum: the columns around the panel share their
    // width by their stretch, and the panel takes its rows from what it gets.
    QSize sizeHint() const override {
        return {minimumSize().width(), heightOf(plan(rowNeed(shown(true), true)))};
    }

    QSize minimumSize() const override {
        int width = 0;
        for (const int index : shown(false)) {
            width = std::max(width, m_parts.at(static_cast<size_t>(index)).item->minimumSize().width());
        }
        // The height the width gives comes from heightForWidth.
        return {width + horizontalMargins(), heightOf({shown(true)})};
    }

    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        const QRect area = rect.marginsRemoved(contentsMargins());
        const std::vector<std::vector<int>> rows = plan(area.width());
        const Part *divider = dividerPart();
        int y = area.top();
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::vector<int> &row = rows.at(r);
            const int height = rowHeight(row);
            const std::vector<int> widths = share(row, area.width());
            int x = area.left();
            for (size_t i = 0; i < row.size(); ++i) {
                const Part &part = m_parts.at(static_cast<size_t>(row.at(i)));
                if (i > 0) {
                    x += part.spaceBefore;
                }
                part.item->setGeometry(QRect(x, y, widths.at(i), height));
                x += widths.at(i);
            }
            y += height;
            if (r + 1 < rows.size()) {
                if (divider && r == 0) {
                    // Across, in the gap under the first row.
                    divider->item->setGeometry(QRect(area.left(), y + (m_options.rowGap - 1) / 2, area.width(), 1));
                }
                y += m_options.rowGap;
            }
        }
        if (divider && rows.size() == 1 && std::find(rows.front().begin(), rows.front().end(),
                                                     static_cast<int>(divider - m_parts.data())) == rows.front().end()) {
            divider->item->setGeometry(QRect());
        }
    }

private:
    struct Part {
        QLayoutItem *item;
        int group;
        int stretch;
        int spaceBefore;
        int room;
        bool divider;
    };

    int horizontalMargins() const { return contentsMargins().left() + contentsMargins().right(); }
    int innerWidth(int width) const { return std::max(0, width - horizontalMargins()); }

    const Part *dividerPart() const {
        for (const Part &part : m_parts) {
            if (part.divider && !part.item->isEmpty()) {
                return &part;
            }
        }
        return nullptr;
    }

    // The parts shown, in order; the divider too when asked.
    std::vector<int> shown(bool withDivider) const {
        std::vector<int> indices;
        for (size_t i = 0; i < m_parts.size(); ++i) {
            const Part &part = m_parts.at(i);
            if (!part.item->isEmpty() && (withDivider || !part.divider)) {
                indices.push_back(static_cast<int>(i));
            }
        }
        return indices;
    }

    int least(const Part &part) const {
        if (part.divider) {
            return 1;
        }
        return std::max(part.item->minimumSize().width(), part.room);
    }

    int rowNeed(const std::vector<int> &row, bool withRoom) const {
        int need = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const Part &part = m_parts.at(static_cast<size_t>(row.at(i)));
            need += withRoom ? least(part) : part.item->minimumSize().width();
            if (i > 0) {
                need += part.spaceBefore;
            }
        }
        return need;
    }

    // The rows at this inner width, each a list of part indices.
    std::vector<std::vector<int>> plan(int width) const {
        const std::vector<int> all = shown(true);
        if (all.empty()) {
            return {};
        }
        if (m_options.joinGroups && rowNeed(all, true) <= width) {
            return {all};
        }
        std::vector<std::vector<int>> rows;
        std::vector<int> row;
        int used = 0;
        int group = INT_MIN;
        for (const int index : shown(false)) {
            const Part &part = m_parts.at(static_cast<size_t>(index));
            const int need = least(part) + (row.empty() ? 0 : part.spaceBefore);
            if (!row.empty() && (part.group != group || used + need > width)) {
                rows.push_back(std::move(row));
                row.clear();
                used = 0;
            }
            used += row.empty() ? least(part) : need;
            row.push_back(index);
            group = part.group;
        }
        if (!row.empty()) {
            rows.push_back(std::move(row));
        }
        return rows;
    }

    int rowHeight(const std::vector<int> &row) const {
        if (m_options.rowHeight > 0) {
            return m_options.rowHeight;
        }
        int height = 0;
        for (const int index : row) {
            const Part &part = m_parts.at(static_cast<size_t>(index));
            if (!part.divider) {
                height = std::max(height, part.item->sizeHint().height());
            }
        }
        return height;
    }

    int heightOf(const std::vector<std::vector<int>> &rows) const {
        int height = contentsMargins().top() + contentsMargins().bottom();
        for (size_t r = 0; r < rows.size(); ++r) {
            height += rowHeight(rows.at(r)) + (r > 0 ? m_options.rowGap : 0);
        }
        return height;
    }

    // The widths of a row's parts: each at least its minimum (the name its
    // room, as far as the row holds it), the rest shared by stretch.
    std::vector<int> share(const std::vector<int> &row, int width) const {
        std::vector<int> widths(row.size(), 0);
        std::vector<bool> settled(row.size(), false);
        int free = width;
        for (size_t i = 0; i < row.size(); ++i) {
            const Part &part = m_parts.at(static_cast<size_t>(row.at(i)));
            if (i > 0) {
                free -= part.spaceBefore;
            }
            if (part.stretch == 0) {
                widths.at(i) = least(part);
                settled.at(i) = true;
                free -= widths.at(i);
            }
        }
        // A stretched part whose share falls below its minimum keeps its
        // minimum; the others share again what is left.
        for (bool again = true; again;) {
            again = false;
            int stretch = 0;
            for (size_t i = 0; i < row.size(); ++i) {
                if (!settled.at(i)) {
                    stretch += m_parts.at(static_cast<size_t>(row.at(i))).stretch;
                }
            }
            if (stretch == 0) {
                break;
            }
            for (size_t i = 0; i < row.size(); ++i) {
                const Part &part = m_parts.at(static_cast<size_t>(row.at(i)));
                if (settled.at(i)) {
                    continue;
                }
                const int minimum = std::min(least(part), std::max(part.item->minimumSize().width(), free));
                if (free * part.stretch / stretch < minimum) {
                    widths.at(i) = minimum;
                    settled.at(i) = true;
                    free -= minimum;
                    again = true;
                }
            }
            if (!again) {
                int left = free;
                size_t last = row.size();
                for (size_t i = 0; i < row.size(); ++i) {
                    if (!settled.at(i)) {
                        widths.at(i) = free * m_parts.at(static_cast<size_t>(row.at(i))).stretch / stretch;
                        left -= widths.at(i);
                        last = i;
                    }
                }
                if (last < row.size()) {
                    widths.at(last) += left;  // the rounding's pixels
                }
            }
        }
        return widths;
    }

    Options m_options;
    std::vector<Part> m_parts;
};

QFont sized(int pixels, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel *captionLabel(const QString &text, QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft) {
    auto *label = new SummaryValueLabel(text, parent);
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
    // 20 pixels, or the line of a larger font (the total's): its "$" and
    // commas reach below the digits and are drawn whole too.
    const auto *sliding = qobject_cast<AutoScrollText *>(value);
    const int line = sliding ? sliding->label()->fontMetrics().height() : value->fontMetrics().height();
    value->setFixedHeight(std::max(kValueBoxHeight, line));
    layout->addWidget(label);
    layout->addWidget(value);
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

SummaryValueLabel::SummaryValueLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // A plain one-line label asks for the width of its whole text, and the
    // panel's rows never give it less.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
            // The code reads whole: its part is never narrower than its text.
            m_orderText->setMinimumWidth(m_orderText->label()->sizeHint().width());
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

QWidget *SummaryInfoPanel::buildProminentGluedLayout() {
    const AppColors &colors = AppColors::current();
    const QColor accent = prominentBorderColor();
    auto *row = new QWidget(this);
    row->setObjectName(u"summaryProminent"_s);
    // Rows of 48 pixels: the figures beside the name while they fit whole,
    // else in a row under it.
    auto *layout = new SummaryRowsLayout(
        row, {.margins = QMargins(12, 2, 12, 2), .rowHeight = kProminentHeight, .rowGap = 1, .joinGroups = true});

    // The code is read out to the office: it takes the width of its text and
    // never elides; the counterparty's name gives way.
    auto *order = new SummaryValueLabel(m_data.orderValue);
    order->setObjectName(u"summaryOrder"_s);
    order->setFont(sized(14, QFont::Bold));
    m_order = order;
    layout->addPart(prominentPart(captionLabel(m_data.orderLabel, nullptr), order, row), 0, 0);

    auto *counterparty = new AutoScrollText(m_data.counterpartyValue, sized(14, QFont::Bold), false);
    counterparty->setObjectName(u"summaryCounterparty"_s);
    m_counterparty = counterparty;
    layout->addPart(prominentPart(captionLabel(m_data.counterpartyLabel, nullptr), counterparty, row), 0, 5, 6,
                    kNameRoom);

    auto *divider = new QFrame(row);
    divider->setObjectName(u"summaryDivider"_s);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, withOpacity(colors.outline, 0.5));
    divider->setPalette(dividerPalette);
    layout->addDivider(divider, 10);

    auto *weight = new SummaryValueLabel(QString());
    weight->setObjectName(u"summaryWeight"_s);
    m_weight = weight;
    weight->setFont(sized(14, QFont::Bold));
    weight->setAlignment(Qt::AlignCenter);
    colour(weight, QColor::fromRgba(kWeightBlue));
    layout->addPart(prominentPart(captionLabel(u"Peso Total"_s, nullptr, Qt::AlignHCenter), weight, row), 1, 2, 10);

    auto *items = new SummaryValueLabel(QString());
    items->setObjectName(u"summaryItems"_s);
    m_items = items;
    items->setFont(sized(18, QFont::Bold));
    items->setAlignment(Qt::AlignCenter);
    layout->addPart(prominentPart(captionLabel(u"Itens"_s, nullptr, Qt::AlignHCenter), items, row), 1, 1,
                    kFigureGap);

    if (m_data.showTotal) {
        // Whole at its own size: the row makes room for it, never the font.
        auto *value = new SummaryValueLabel(QString());
        value->setObjectName(u"summaryTotalValue"_s);
        m_total = value;
        value->setFont(sized(22, QFont::ExtraBold));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        colour(value, accent);
        layout->addPart(prominentPart(buildRotuloTotal(), value, row), 1, 3, kFigureGap);
    }
    return row;
}

QWidget *SummaryInfoPanel::buildInfoContainer() {
    auto *box = new QWidget(this);
    box->setObjectName(u"summaryFramed"_s);
    // The order, the name and the total over the weight, the items and the
    // profit; a row whose figures do not fit whole side by side goes on below.
    auto *layout = new SummaryRowsLayout(
        box, {.margins = QMargins(16, 16, 16, 16), .rowHeight = 0, .rowGap = 8, .joinGroups = false});

    auto *order = new AutoScrollText(m_data.orderValue, sized(16, QFont::Bold), true);
    order->setObjectName(u"summaryOrder"_s);
    m_orderText = order;
    layout->addPart(new SummaryField(captionLabel(m_data.orderLabel, nullptr), order, false, box), 0, 15);
    auto *counterparty = new AutoScrollText(m_data.counterpartyValue, sized(16, QFont::Bold), false);
    counterparty->setObjectName(u"summaryCounterparty"_s);
    m_counterparty = counterparty;
    layout->addPart(new SummaryField(captionLabel(m_data.counterpartyLabel, nullptr), counterparty, false, box), 0,
                    50, 8, kNameRoom);
    if (m_data.showTotal) {
        auto *value = new SummaryValueLabel(QString());
        value->setObjectName(u"summaryTotalValue"_s);
        m_total = value;
        value->setFont(sized(16, QFont::Bold));
        colour(value, QColor::fromRgba(kFramedValueGreen));
        layout->addPart(new SummaryField(buildRotuloTotal(), value, true, box), 0, 35, 8);
    }

    auto *weight = new SummaryValueLabel(QString(), box);
    weight->setObjectName(u"summaryWeight"_s);
    m_weight = weight;
    colour(weight, QColor::fromRgba(kWeightBlue));
    layout->addPart(weight, 1, 1);
    auto *items = new SummaryValueLabel(QString(), box);
    items->setObjectName(u"summaryItems"_s);
    m_items = items;
    items->setAlignment((m_data.itemsAlignedRight ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    layout->addPart(items, 1, 1, kFigureGap);
    if (m_data.profitValue && m_data.valuesVisible) {
        auto *profit = new SummaryValueLabel(QString(), box);
        profit->setObjectName(u"summaryProfit"_s);
        m_profit = profit;
        profit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addPart(profit, 1, 1, kFigureGap);
    }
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
