// The load tab's material lines: the left panel (direction, notice, party
// chips, the row of actions and the material entry) and the right panel
// (summary and line list), and adding a line.
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"

#include "core/async/guarded.h"
#include "presentation/features/sales/balanceiro/controller/carga_linhas_acoes.h"
#include "presentation/features/sales/balanceiro/widgets/carga_linhas_panels.h"

namespace qv {

QWidget *EntradaSaidaCargaTab::criarPainelEsquerdo(bool preencherAltura) {
    return new CargaPainelEsquerdo(*this, preencherAltura, this);
}

QWidget *EntradaSaidaCargaTab::criarPainelDireito() { return new CargaPainelDireito(*this, this); }

QCoro::Task<> EntradaSaidaCargaTab::adicionarItem() {
    auto adicionando = adicionarLinhaCarga(m_rascunho);
    auto guardando = guarded(this, std::move(adicionando));
    const std::optional<CargaLinhaAdicao> adicao = co_await std::move(guardando);
    if (!adicao) {
        co_return;
    }
    if (adicao->mensagem) {
        mensagem(*adicao->mensagem);
    }
    if (adicao->focarMaterial) {
        if (auto *painel = qobject_cast<CargaPainelEsquerdo *>(m_painelEsquerdo.data())) {
            painel->focarMaterial();
        }
    }
}

}  // namespace qv
