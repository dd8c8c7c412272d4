#pragma once

#include <QWidget>

namespace qv {

// The store's sales history tab.
class ProdutosRecuperadosHistoricoTab : public QWidget {
    Q_OBJECT
public:
    explicit ProdutosRecuperadosHistoricoTab(QWidget *parent = nullptr);
};

}  // namespace qv
