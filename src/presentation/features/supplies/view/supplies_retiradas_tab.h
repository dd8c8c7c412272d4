#pragma once

#include <QWidget>

namespace qv {

// The supplies screen's tab of the history of withdrawals.
class SuppliesRetiradasTab : public QWidget {
    Q_OBJECT
public:
    explicit SuppliesRetiradasTab(QWidget *parent = nullptr);
};

}  // namespace qv
