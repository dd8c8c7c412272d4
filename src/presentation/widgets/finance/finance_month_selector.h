#pragma once

#include <QAbstractButton>
#include <QDate>
#include <QWidget>

#include <functional>

class QToolButton;

namespace qv {

class FinanceDarkPanel;

// The month picker of the finance screens: previous and next chevrons around
// the shown month, which opens a month choice when tapped.
class FinanceMonthSelector : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString label;
        std::function<void()> onPrevious;
        std::function<void()> onNext;
        std::function<void()> onPick;
        bool canGoNext = false;
    };

    explicit FinanceMonthSelector(Config config, QWidget *parent = nullptr);

    // Whether the month of shown lies before the month of current (an earlier
    // year, or the same year and an earlier month): when going forward is allowed.
    static bool isMonthBefore(const QDate &shown, const QDate &current);

    const Config &config() const { return m_config; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QAbstractButton *pickArea() const { return m_pick; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();

    Config m_config;
    FinanceDarkPanel *m_panel = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QAbstractButton *m_pick = nullptr;
};

}  // namespace qv
