#include "presentation/features/produtos_recuperados/view/produtos_recuperados_historico_tab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ProdutosRecuperadosHistoricoTab::ProdutosRecuperadosHistoricoTab(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Movimentações"), this), 0, Qt::AlignCenter);
}

}  // namespace qv
