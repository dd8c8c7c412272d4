#include "presentation/features/produtos_recuperados/view/produtos_recuperados_catalogo_tab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ProdutosRecuperadosCatalogoTab::ProdutosRecuperadosCatalogoTab(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Catálogo"), this), 0, Qt::AlignCenter);
}

}  // namespace qv
