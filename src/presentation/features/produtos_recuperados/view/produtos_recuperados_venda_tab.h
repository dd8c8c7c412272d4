#pragma once

#include <QWidget>

namespace qv {

// The store's sale tab: the catalogue list and the cart.
class ProdutosRecuperadosVendaTab : public QWidget {
    Q_OBJECT
public:
    explicit ProdutosRecuperadosVendaTab(QWidget *parent = nullptr);
};

}  // namespace qv
