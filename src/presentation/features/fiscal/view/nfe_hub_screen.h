#pragma once

#include <QWidget>

namespace qv {

// The NF-e module's hub.
class NfeHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit NfeHubScreen(QWidget *parent = nullptr);
};

}  // namespace qv
