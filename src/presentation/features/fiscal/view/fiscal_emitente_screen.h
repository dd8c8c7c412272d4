#pragma once

#include <QWidget>

namespace qv {

// The tenant's NF-e issuer.
class FiscalEmitenteScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalEmitenteScreen(QWidget *parent = nullptr);
};

}  // namespace qv
