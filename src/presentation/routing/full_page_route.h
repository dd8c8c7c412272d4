#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// A page pushed over the whole application window, above the screen that
// opened it, until it is popped with a result. Messages shown meanwhile stay
// visible above it. Stands in for the navigator's full-screen routes.
class FullPageRoute : public QWidget {
    Q_OBJECT
public:
    // Shows the page (taken over) over the window of context and completes
    // with the value it was popped with, or nothing.
    static QCoro::Task<std::optional<QVariant>> push(QWidget *context, QWidget *page);
    // Pops the route holding the widget; false when there is none.
    static bool pop(const QWidget *inside, std::optional<QVariant> value = std::nullopt);
    static FullPageRoute *enclosing(const QWidget *widget);

    QWidget *page() const { return m_page; }
    // Asked before Escape pops the route; false keeps it.
    void setPopFilter(std::function<bool()> filter) { m_popFilter = std::move(filter); }
    void popWith(std::optional<QVariant> value);
    const std::optional<QVariant> &result() const { return m_result; }

Q_SIGNALS:
    void popped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FullPageRoute(QWidget *host, QWidget *page);

    QPointer<QWidget> m_host;
    QWidget *m_page = nullptr;
    std::function<bool()> m_popFilter;
    std::optional<QVariant> m_result;
    bool m_popped = false;
};

}  // namespace qv
