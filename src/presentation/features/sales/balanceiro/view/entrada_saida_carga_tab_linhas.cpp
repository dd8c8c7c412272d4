// The load tab's material lines: the left panel (direction, notice, party
// chips, the row of actions and the material entry) and the right panel
// (summary and line list), and adding a line.
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"

#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

QWidget *EntradaSaidaCargaTab::criarPainelEsquerdo(bool preencherAltura) {
    auto *panel = new QWidget(this);
    panel->setObjectName(u"cargaPainelEsquerdo"_s);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(criarAcoesCarga());
    if (preencherAltura) {
        layout->addStretch(1);
    }
    return panel;
}

QWidget *EntradaSaidaCargaTab::criarPainelDireito() {
    auto *panel = new QWidget(this);
    panel->setObjectName(u"cargaPainelDireito"_s);
    return panel;
}

QCoro::Task<> EntradaSaidaCargaTab::adicionarItem() { co_return; }

}  // namespace qv
