#pragma once

#include <QWidget>

namespace qv {

// The supplies screen's tab of the supply items with stock and the withdrawal dialog.
class SuppliesItensTab : public QWidget {
    Q_OBJECT
public:
    explicit SuppliesItensTab(QWidget *parent = nullptr);
};

}  // namespace qv
