#pragma once

#include "presentation/navigation/router.h"

#include <QWidget>

class QStackedWidget;

namespace qv::test {

// A window whose whole area is a router's page stack, opened on one page (a
// blank one when none is given): for screens that push full pages.
class RoutedWindow : public QWidget {
public:
    explicit RoutedWindow(QWidget *firstPage = nullptr);

    Router &router() { return m_router; }
    QStackedWidget *stack() const { return m_stack; }

private:
    Router m_router;
    QStackedWidget *m_stack = nullptr;
};

}  // namespace qv::test
