#pragma once

// The small pieces the production history's cards and details page share:
// the type colour and tag, the profit colour, a titled section card, a
// material line and a label–value row.
#include "presentation/features/inventory/state/production_history_rules.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QColor>
#include <QFrame>
#include <QWidget>

#include <optional>

class QLabel;
class QPainter;
class QVBoxLayout;

namespace qv {

// Blue 700 for a press run, purple for a dismantling run.
QColor productionHistoryTypeColour(bool press);
// Green 700 for a profit of zero or more, the theme's error colour below zero.
QColor productionHistoryProfitColour(qint64 cents);
// The type's icon (pressed layers for a press run, a cutter otherwise).
QuarvGlyph productionHistoryTypeGlyph(bool press);

// The type tag: the label upper-cased, small bold white text on a rounded box
// of the type colour. `paint` draws it right-aligned in `box` (vertically
// centred) and answers the width it took.
class ProductionHistoryTypeTag : public QWidget {
    Q_OBJECT
public:
    explicit ProductionHistoryTypeTag(const inventory::ProductionHistorySummary &run, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    static int paint(QPainter *painter, const QRect &box, const QString &label, const QColor &colour);
    static int widthFor(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};

// A bordered, rounded card with a bold heading, an optional note below it,
// and its rows.
class ProductionHistorySection : public QFrame {
    Q_OBJECT
public:
    ProductionHistorySection(const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    QString title() const { return m_title; }
    void addHeading(const QString &text);
    void addDivider();

private:
    QString m_title;
    QVBoxLayout *m_body = nullptr;
};

// A material line: icon, title, optional subtitle, optional trailing value.
class ProductionHistoryMaterialRow : public QWidget {
    Q_OBJECT
public:
    ProductionHistoryMaterialRow(const inventory::ProductionHistoryMaterialLine &line, QWidget *parent = nullptr);
    const inventory::ProductionHistoryMaterialLine &line() const { return m_line; }

private:
    inventory::ProductionHistoryMaterialLine m_line;
};

// A label on the left taking the free width and a value on the right;
// emphasised in heavier weights; the value in the colour when one is given.
class ProductionHistoryInfoRow : public QWidget {
    Q_OBJECT
public:
    ProductionHistoryInfoRow(const QString &label, const QString &value, bool emphasised = false,
                             std::optional<QColor> colour = std::nullopt, QWidget *parent = nullptr);
    QString label() const;
    QString value() const;
    QLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_label = nullptr;
    QLabel *m_value = nullptr;
};

}  // namespace qv
