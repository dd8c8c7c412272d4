#pragma once

#include <QWidget>

namespace qv {

// The store's catalogue tab.
class ProdutosRecuperadosCatalogoTab : public QWidget {
    Q_OBJECT
public:
    explicit ProdutosRecuperadosCatalogoTab(QWidget *parent = nullptr);
};

}  // namespace qv
