#pragma once

#include "presentation/features/dashboard/state/dashboard_models.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qv {

// What the home dashboard shows: the last figures loaded, whether a load
// runs, and the error of the last load.
struct DashboardScreenState {
    std::optional<DashboardBundle> bundle;
    bool loading = true;
    std::optional<QString> error;
};

// The home dashboard, the operation window's dashboard view: today's and the
// current month's purchases and sales, read-only, to the users the access
// rules allow. It loads once after it is first shown, and again from its
// refresh button, "Tentar de novo" or a pull down at the top of its list. A
// later load keeps the figures shown while it runs and under the error line
// when it fails; a load that ends after the screen is gone changes nothing.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget *parent = nullptr);
    ~DashboardScreen() override;

    const DashboardScreenState &state() const { return m_state; }
    // Whether the signed-in user may see the figures (asked anew each time).
    static bool allowed();

    // Loads again, unless a load runs already.
    QCoro::Task<> carregar();

    QToolButton *refreshButton() const { return m_refresh; }

    // How far a press at the top of the list must be pulled down to refresh.
    static constexpr int kPullDistance = 72;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildPeriod(const QString &key, const QString &title, const QString &subtitle,
                         const DashboardPeriodSummary &period, QWidget *parent);

    DashboardScreenState m_state;
    bool m_inFlight = false;
    bool m_firstShown = false;
    QLabel *m_permission = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_body = nullptr;
    QToolButton *m_refresh = nullptr;
};

}  // namespace qv
