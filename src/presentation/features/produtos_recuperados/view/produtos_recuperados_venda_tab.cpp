#include "presentation/features/produtos_recuperados/view/produtos_recuperados_venda_tab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ProdutosRecuperadosVendaTab::ProdutosRecuperadosVendaTab(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Venda"), this), 0, Qt::AlignCenter);
}

}  // namespace qv
