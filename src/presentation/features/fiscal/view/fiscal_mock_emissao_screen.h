#pragma once

#include <QWidget>

namespace qv {

// The mock emission of an NF-e.
class FiscalMockEmissaoScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalMockEmissaoScreen(QWidget *parent = nullptr);
};

}  // namespace qv
