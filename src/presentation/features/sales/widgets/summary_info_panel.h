#pragma once

#include "presentation/features/sales/widgets/auto_scroll_text.h"

#include <QColor>
#include <QLabel>
#include <QToolButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

// What the summary above a line table shows; every value is prepared by the
// section.
struct SummaryInfoPanelData {
    QString orderLabel;
    QString orderValue;
    QString counterpartyLabel;
    QString counterpartyValue;
    QString totalLabel;
    QString totalValue;
    int itemCount = 0;
    double totalWeight = 0;  // kg
    std::optional<QString> profitValue;  // framed layout only
    bool itemsAlignedRight = false;      // framed layout: the item count to the right
    bool prominent = false;              // the one-row layout instead of the framed one
    bool showTotal = true;
    std::optional<QColor> accentColor;   // prominent layout: border and value colour
    bool showValuesToggle = false;       // the value label carries the eye
    bool valuesVisible = true;           // clear: money values are masked
    std::function<void()> onToggleValues;

    // Equal in everything shown (the eye's action only by its presence).
    bool showsLike(const SummaryInfoPanelData &other) const;
};

// A text on one line, never wrapped nor cut: it asks for the width of its
// whole text at its own font, and the panel's rows give it that much.
class SummaryValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit SummaryValueLabel(const QString &text, QWidget *parent = nullptr);
};

// A label stacked over its value, 4 pixels apart, aligned to the start or to
// the end.
class SummaryField : public QWidget {
    Q_OBJECT
public:
    SummaryField(QWidget *label, QWidget *value, bool alignEnd, QWidget *parent = nullptr);
};

// The summary of the operation being entered: order, counterparty, total
// weight, number of lines and total value, in the prominent layout (one row,
// or the figures in a row of their own when they do not fit whole beside the
// name) or the framed one (two rows, more when the figures need them). The masking of money values is the section's state:
// the panel shows it and its eye calls the section.
class SummaryInfoPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kDefaultAccent = 0xFF43A047;
    static constexpr QRgb kWeightBlue = 0xFF1976D2;
    static constexpr QRgb kFramedValueGreen = 0xFF388E3C;
    static inline const QString kMasked = QStringLiteral("••••••");

    explicit SummaryInfoPanel(SummaryInfoPanelData data = {}, QWidget *parent = nullptr);

    void setData(SummaryInfoPanelData data);
    const SummaryInfoPanelData &data() const { return m_data; }

    // "1.234,50 KG": point grouping and comma decimals (prominent layout).
    static QString prominentWeightText(double kg);
    // "1234.50 KG": two decimals and a point (framed layout).
    static QString framedWeightText(double kg);

    // The frame's border colour in the prominent layout.
    QColor prominentBorderColor() const;
    // The eye of the value label; none when it is not shown.
    QToolButton *valuesToggle() const { return m_eye; }
    AutoScrollText *counterpartyText() const { return m_counterparty; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Builds the widgets of the layout; showValues fills them.
    void rebuild();
    void showValues();
    QWidget *buildProminentGluedLayout();
    QWidget *buildInfoContainer();
    QWidget *buildRotuloTotal();

    SummaryInfoPanelData m_data;
    QWidget *m_content = nullptr;
    QPointer<QToolButton> m_eye;
    QPointer<AutoScrollText> m_counterparty;
    QPointer<QLabel> m_order;          // prominent layout
    QPointer<AutoScrollText> m_orderText;  // framed layout
    QPointer<QLabel> m_weight;
    QPointer<QLabel> m_items;
    QPointer<QLabel> m_total;
    QPointer<QLabel> m_profit;
};

}  // namespace qv
