#pragma once

#include <QWidget>

namespace qv {

// The supplies screen's tab of the expenses of a period.
class SuppliesDespesasTab : public QWidget {
    Q_OBJECT
public:
    explicit SuppliesDespesasTab(QWidget *parent = nullptr);
};

}  // namespace qv
