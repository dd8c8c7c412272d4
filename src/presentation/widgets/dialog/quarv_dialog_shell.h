#pragma once

#include "presentation/widgets/dialog/quarv_dialog_content.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QMargins>
#include <QWidget>


class QVBoxLayout;

namespace qv {

class QuarvDialogActionBar;
class QuarvFitScrollArea;

// The frame that draws every shared dialog: icon disc, title, chip, message,
// details and the action area, laid out for the window it is shown in.
class QuarvDialogShell : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    using Config = QuarvDialogContent;

    enum class Arrangement {
        denseFill,       // dense with details: the details take the remaining height
        flexibleScroll,  // header and details scroll in all the height there is
        fittedScroll,    // header and details scroll, at most the scroll limit high
        plain,           // no scrolling; details at most the details height
    };

    // The numbers the layout is made of, for one window.
    struct Metrics {
        qreal availableHeight = 0;  // A
        bool hasActionArea = false;
        bool stacked = false;
        qreal actionsHeight = 0;
        qreal headerEstimate = 0;  // E
        qreal detailsHeight = 0;   // D
        qreal scrollLimit = 0;     // S
        QMargins padding;
        int discDiameter = 0;
        int iconSize = 0;
        int gapUnderDisc = 0;
        int detailsGap = 0;
        int actionsGap = 0;
        Arrangement arrangement = Arrangement::plain;
    };
    static Metrics computeMetrics(const Config &config, const QuarvScreenMetrics &screen);

    explicit QuarvDialogShell(Config config, QWidget *parent = nullptr);

    QColor accent() const { return m_accent; }
    QColor actionColor() const { return m_actionColor; }
    // The icon drawn in the disc.
    QuarvIcon shownIcon() const;
    const Metrics &metrics() const { return m_metrics; }
    QuarvDialogActionBar *actionBar() const { return m_actionBar; }
    QWidget *details() const { return m_config.details; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void applyMetrics();

    Config m_config;
    QColor m_accent;
    QColor m_actionColor;
    Metrics m_metrics;
    QWidget *m_disc = nullptr;
    QWidget *m_body = nullptr;
    QuarvFitScrollArea *m_bodyScroll = nullptr;
    QuarvFitScrollArea *m_detailsScroll = nullptr;
    QWidget *m_actionArea = nullptr;
    QuarvDialogActionBar *m_actionBar = nullptr;
    QVBoxLayout *m_root = nullptr;
};

}  // namespace qv
