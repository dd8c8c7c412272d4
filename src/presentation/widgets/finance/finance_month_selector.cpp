/*
 * Builds a row of two chevron buttons around a self-painted label button and puts it inside a
 * FinanceDarkPanel. Each click runs the matching callback of the config; the selector keeps no
 * date and does not change its own label, so showing another month is up to the owner. The colours
 * come from the current palette: the label area reads them at each paint, while the chevron icons
 * are rendered in a fixed colour and are made again by applyTheme.
 */
#include "presentation/widgets/finance/finance_month_selector.h"

#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace qv {
namespace {

const QString kHint = QStringLiteral("Toque para escolher outro mês");

// The month label with its hint under it; the whole area is one button.
class MonthPickArea : public QAbstractButton {
public:
    explicit MonthPickArea(const QString &label, QWidget *parent) : QAbstractButton(parent) {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // With this attribute Qt repaints on mouse enter and leave, which the underMouse() fill in
        // paintEvent relies on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // Uses the same fonts and the same 2 px gap as paintEvent; change them together. With a 20 px
    // label and a 15 px hint the height is 20 + 2 + 15 + 8 = 45.
    QSize sizeHint() const override {
        const QFontMetrics label(pixelFont(16, QFont::ExtraBold));
        const QFontMetrics hint(pixelFont(12, QFont::Normal));
        return {qMax(label.horizontalAdvance(text()), hint.horizontalAdvance(kHint)) + 16,
                label.height() + 2 + hint.height() + 8};
    }
    // The width may shrink to 40, as paintEvent elides both lines; the height may not.
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override {
        const FinancePalette palette = FinancePalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        if (isDown()) {
            p.fillPath(shape, withOpacity(palette.text, 0.12));
        } else if (underMouse()) {
            p.fillPath(shape, withOpacity(palette.text, 0.06));
        }
        const QFont labelFont = pixelFont(16, QFont::ExtraBold);
        const QFont hintFont = pixelFont(12, QFont::Normal);
        const QFontMetrics lm(labelFont);
        const QFontMetrics hm(hintFont);
        const int total = lm.height() + 2 + hm.height();
        // Centres both lines as one block: in a height of 45, lines of 20 and 15 with the gap make
        // 37, so the block starts at 4.
        const int top = (height() - total) / 2;
        p.setFont(labelFont);
        p.setPen(palette.text);
        p.drawText(QRect(4, top, width() - 8, lm.height()), Qt::AlignCenter,
                   lm.elidedText(text(), Qt::ElideRight, width() - 8));
        p.setFont(hintFont);
        p.setPen(palette.textMuted);
        p.drawText(QRect(4, top + lm.height() + 2, width() - 8, hm.height()), Qt::AlignCenter,
                   hm.elidedText(kHint, Qt::ElideRight, width() - 8));
    }
};

QToolButton *chevronButton(const QString &tooltip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

FinanceMonthSelector::FinanceMonthSelector(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    m_previous = chevronButton(QStringLiteral("Mês anterior"), row);
    connect(m_previous, &QToolButton::clicked, this, [this] {
        // Runs a copy, so the function outlives m_config should the action delete this selector.
        // An empty callback does nothing.
        if (auto action = m_config.onPrevious) {
            action();
        }
    });
    m_pick = new MonthPickArea(m_config.label, row);
    connect(m_pick, &QAbstractButton::clicked, this, [this] {
        if (auto action = m_config.onPick) {
            action();
        }
    });
    m_next = chevronButton(QStringLiteral("Próximo mês"), row);
    // The flag is read just once, here; isMonthBefore is there for the caller to work it out.
    m_next->setEnabled(m_config.canGoNext);
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (auto action = m_config.onNext) {
            action();
        }
    });
    rowLayout->addWidget(m_previous);
    // The stretch gives the spare width to the label and keeps the chevrons at the edges.
    rowLayout->addWidget(m_pick, 1);
    rowLayout->addWidget(m_next);

    // The row was made without a parent; the panel's layout adopts it.
    m_panel = new FinanceDarkPanel({.child = row, .padding = QMargins(4, 4, 4, 4)}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    // Needs both chevron buttons to exist, as it sets their icons.
    applyTheme();
}

// Days do not count: 3 March against 28 March of one year gives false. December 2023 against
// January 2024 gives true by the year alone, before the months are compared.
bool FinanceMonthSelector::isMonthBefore(const QDate &shown, const QDate &current) {
    return shown.year() < current.year() || (shown.year() == current.year() && shown.month() < current.month());
}

void FinanceMonthSelector::applyTheme() {
    const QColor text = FinancePalette::of(this).text;
    m_previous->setIcon(QuarvIcon(QuarvGlyph::chevronLeft).toQIcon(24, text));
    m_next->setIcon(QuarvIcon(QuarvGlyph::chevronRight).toQIcon(24, text));
}

void FinanceMonthSelector::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyTheme();
    }
}

}  // namespace qv
