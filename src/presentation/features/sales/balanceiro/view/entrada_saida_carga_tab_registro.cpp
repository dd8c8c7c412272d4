// Registering the load: the "Registrar" button and what it runs.
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"

#include <QPushButton>

namespace qv {

using namespace Qt::StringLiterals;

QWidget *EntradaSaidaCargaTab::criarBotaoRegistrar() {
    auto *button = new QPushButton(EntradaSaidaCargaTexts::registrar, this);
    button->setObjectName(u"cargaRegistrar"_s);
    button->setEnabled(false);
    return button;
}

QCoro::Task<> EntradaSaidaCargaTab::finalizar() { co_return; }

}  // namespace qv
