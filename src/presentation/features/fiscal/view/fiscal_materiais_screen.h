#pragma once

#include <QWidget>

namespace qv {

// The fiscal settings of the materials.
class FiscalMateriaisScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalMateriaisScreen(QWidget *parent = nullptr);
};

}  // namespace qv
