#pragma once

#include <QWidget>

namespace qv {

// The operation natures of the NF-e.
class FiscalNaturezasScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalNaturezasScreen(QWidget *parent = nullptr);
};

}  // namespace qv
