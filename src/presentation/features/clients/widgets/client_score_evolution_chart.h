#pragma once

// The month-by-month history of a client on the score tab: five period chips,
// a choice of the series to draw and the line chart of that series (line,
// area under it, dots, grid, tooltips). The tab builds the series for a
// period; the chart passes the chosen period up and draws what comes back.
#include "presentation/features/clients/state/client_score_evolution_chart_rules.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class SeriesMotion;
struct SeriesPlot;

struct ClientScoreEvolutionChartTexts {
    static inline const QString kSerieLabel = QStringLiteral("O que mostrar no gráfico");
    static inline const QString kSemDados = QStringLiteral("Sem dados no período selecionado.");
};

// The drawn chart of one series: a line with the area under it, dots at the
// labelled periods, the value grid and the axes' labels. New values slide
// into place over 150 ms; a new number of periods comes in from the left.
class ClientScoreChartCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 150;
    static constexpr int kTouchThreshold = 16;
    static constexpr qreal kLineWidth = 3;
    static constexpr qreal kDotRadius = 4;

    explicit ClientScoreChartCanvas(QWidget *parent = nullptr);
    ~ClientScoreChartCanvas() override;

    // Draws the series' figure of the index (kept points, new values).
    void draw(const QList<ClientEvolutionPeriod> &series, int seriesIndex);

    const ClientScoreChartScale &scale() const { return m_scale; }
    bool isCompact() const { return clientScoreChartCompact(width()); }
    int labelStep() const { return clientScoreChartLabelStep(static_cast<int>(m_series.size()), width()); }
    QList<int> dotIndices() const;
    QList<int> labelIndices() const;
    QStringList valueLabels() const;
    QStringList periodLabels() const;
    QRectF plotArea() const { return m_plot; }
    // Where a point is drawn once the series is in place.
    QPointF pointPosition(int index) const;
    bool isAnimating() const;
    QLabel *tooltip() const { return m_tooltip; }
    // Shows the tooltip of the point nearest the position (by X) or hides it.
    void touchAt(const QPointF &position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placePlotArea();
    SeriesPlot seriesPlot() const;

    QList<ClientEvolutionPeriod> m_series;
    int m_seriesIndex = 0;
    ClientScoreChartScale m_scale;
    QRectF m_plot;
    SeriesMotion *m_motion = nullptr;
    QLabel *m_tooltip = nullptr;
    // The series drawn while hidden comes in when the canvas shows.
    bool m_enterOnShow = false;
};

class ClientScoreEvolutionChart : public QWidget {
    Q_OBJECT
public:
    ClientScoreEvolutionChart(QList<ClientEvolutionPeriod> series, ClientEvolutionFilter filter,
                              std::function<void(ClientEvolutionFilter)> onFilterChanged, QWidget *parent = nullptr);

    // A new series from the tab, drawn at once.
    void setSeries(QList<ClientEvolutionPeriod> series);
    const QList<ClientEvolutionPeriod> &series() const { return m_series; }

    ClientEvolutionFilter filter() const { return m_filter; }
    int seriesIndex() const { return m_seriesIndex; }
    QPushButton *chip(ClientEvolutionFilter filter) const;
    QComboBox *seriesChoice() const { return m_choice; }
    bool showsEmptyText() const;
    ClientScoreChartCanvas *canvas() const { return m_canvas; }

private:
    void selectFilter(ClientEvolutionFilter filter);
    void redraw();

    QList<ClientEvolutionPeriod> m_series;
    ClientEvolutionFilter m_filter;
    int m_seriesIndex = 0;
    std::function<void(ClientEvolutionFilter)> m_onFilterChanged;
    QList<QPushButton *> m_chips;
    QComboBox *m_choice = nullptr;
    QLabel *m_empty = nullptr;
    ClientScoreChartCanvas *m_canvas = nullptr;
};

}  // namespace qv
