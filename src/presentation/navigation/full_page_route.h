#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

class Router;

// A full page on the router's page stack, shown over the whole page area above
// the screen that opened it (the location does not change) until it is popped,
// with a result or without. Router::pushPage puts it there; Escape,
// Router::pop() and FullPageRoute::pop() from inside the page take it away.
class FullPageRoute : public QWidget {
    Q_OBJECT
public:
    // Pops the route holding the widget; false when there is none.
    static bool pop(const QWidget *inside, std::optional<QVariant> value = std::nullopt);
    static FullPageRoute *enclosing(const QWidget *widget);

    QWidget *page() const { return m_page; }
    // Asked before Escape pops the route; false keeps it.
    void setPopFilter(std::function<bool()> filter) { m_popFilter = std::move(filter); }
    void popWith(std::optional<QVariant> value);
    bool isPopped() const { return m_popped; }
    const std::optional<QVariant> &result() const { return m_result; }

Q_SIGNALS:
    void popped();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class Router;
    explicit FullPageRoute(QWidget *page);

    QWidget *m_page = nullptr;
    std::function<bool()> m_popFilter;
    std::optional<QVariant> m_result;
    bool m_popped = false;
};

}  // namespace qv
