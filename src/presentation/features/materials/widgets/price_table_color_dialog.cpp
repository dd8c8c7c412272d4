#include "presentation/features/materials/widgets/price_table_color_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

constexpr int kSwatchSize = 36;
constexpr int kSwatchSpacing = 8;
constexpr int kSwatchesPerRow = 5;

// One palette entry: a rounded square in its colour, marked when selected.
class PriceTableSwatch : public QAbstractButton {
public:
    PriceTableSwatch(QColor color, bool selected, QWidget *parent)
        : QAbstractButton(parent), m_color(color), m_selected(selected) {
        setFixedSize(kSwatchSize, kSwatchSize);
        setCursor(Qt::PointingHandCursor);
        setCheckable(false);
        setObjectName(QStringLiteral("priceTableSwatch"));
        setAccessibleName(transparent() ? QStringLiteral("Sem cor") : color.name(QColor::HexArgb));
        setProperty("selectedColor", selected);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppColors &theme = AppColors::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal border = m_selected ? 2 : 1;
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        QColor fill = m_color;
        if (transparent()) {
            fill = theme.surfaceContainerHighest.isValid() ? theme.surfaceContainerHighest : theme.surface;
        }
        painter.setPen(QPen(m_selected ? theme.onSurface : theme.outline, border));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 8, 8);
        const QPointF centre = box.center();
        if (transparent()) {
            // The "no colour" sign: a ring crossed once.
            const qreal radius = (m_selected ? 18 : 16) / 2.0 - 1;
            painter.setPen(QPen(theme.onSurfaceVariant, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, radius, radius);
            const qreal d = radius * 0.7071;
            painter.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
        } else if (m_selected) {
            const double luminance = 0.2126 * m_color.redF() + 0.7152 * m_color.greenF() + 0.0722 * m_color.blueF();
            painter.setPen(QPen(luminance > 0.55 ? Qt::black : Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
            QPainterPath check;
            check.moveTo(centre + QPointF(-6, 0));
            check.lineTo(centre + QPointF(-2, 4));
            check.lineTo(centre + QPointF(6, -5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
        }
    }

private:
    bool transparent() const { return m_color.alpha() == 0; }

    QColor m_color;
    bool m_selected = false;
};

bool isSelectedEntry(QRgb entry, const std::optional<QColor> &current) {
    if (!current || !current->isValid()) {
        return qAlpha(entry) == 0;
    }
    return current->rgba() == entry;
}

}  // namespace

bool isUsableColor(std::optional<QColor> color) { return color && color->isValid() && color->alphaF() > 0.02; }

std::optional<QColor> usableColorOrNone(std::optional<QColor> color) {
    return isUsableColor(color) ? color : std::nullopt;
}

QCoro::Task<std::optional<QColor>> showPriceTableColorDialog(QWidget *parent, std::optional<QColor> current) {
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("priceTablePalette"));
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(kSwatchSpacing);
    layout->setVerticalSpacing(kSwatchSpacing);
    for (int i = 0; i < static_cast<int>(kPriceTablePalette.size()); ++i) {
        const QRgb entry = kPriceTablePalette.at(static_cast<std::size_t>(i));
        auto *swatch = new PriceTableSwatch(QColor::fromRgba(entry), isSelectedEntry(entry, current), grid);
        QObject::connect(swatch, &QAbstractButton::clicked, swatch,
                         [swatch, entry] { closeQuarvDialog(swatch, QVariant(QColor::fromRgba(entry))); });
        layout->addWidget(swatch, i / kSwatchesPerRow, i % kSwatchesPerRow);
    }
    layout->setColumnStretch(kSwatchesPerRow, 1);

    QuarvDialogOptions options;
    options.barrierDismissible = false;
    options.message = PriceTableColorTexts::message;
    options.details = grid;
    options.detailsMaxHeight = 280;
    options.actions = QList<QuarvDialogAction>{{PriceTableColorTexts::cancel, QVariant(), false}};
    auto showing = showQuarvDialog(parent, PriceTableColorTexts::title, QuarvDialogType::price, options);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer || !answer->isValid() || answer->metaType() != QMetaType::fromType<QColor>()) {
        co_return std::nullopt;
    }
    co_return answer->value<QColor>();
}

}  // namespace qv
