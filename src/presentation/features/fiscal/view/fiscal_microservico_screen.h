#pragma once

#include <QWidget>

namespace qv {

// The fiscal micro-service console.
class FiscalMicroservicoScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalMicroservicoScreen(QWidget *parent = nullptr);
};

}  // namespace qv
