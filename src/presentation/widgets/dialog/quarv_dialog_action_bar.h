#pragma once

#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QList>
#include <QWidget>

#include <optional>

class QBoxLayout;

namespace qv {

// Buttons of a dialog in a row (equal shares, gaps of 12) or a column (full
// width, gaps of 10). Without an explicit stacked flag: a row when the window
// is at least 520 wide and there are at most two buttons.
class QuarvDialogActionBar : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    explicit QuarvDialogActionBar(QList<QWidget *> children, std::optional<bool> stacked = std::nullopt,
                                  QWidget *parent = nullptr);

    void setStacked(std::optional<bool> stacked);
    bool isStackedNow() const { return m_column; }
    const QList<QWidget *> &buttons() const { return m_children; }
    // The width a row needs so that its equal shares hold the longest label
    // whole.
    int rowWidthWithoutEliding() const;

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void arrange(bool column);

    QList<QWidget *> m_children;
    std::optional<bool> m_stacked;
    QBoxLayout *m_layout = nullptr;
    bool m_column = false;
    // What the last arrange() set, so arranging again the same way changes
    // nothing (each change asks the dialog for a new layout, which arranges again).
    bool m_arranged = false;
    QList<int> m_arrangedMinimumWidths;
    int m_screenWidth = 0;
};

}  // namespace qv
