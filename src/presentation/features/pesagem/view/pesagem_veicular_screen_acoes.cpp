#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include <QLineEdit>
#include <QWidget>

namespace qv {

// The operator's actions on the ticket: create, capture, unload, finish,
// cancel and the new ticket.

QWidget *PesagemVeicularScreen::criarBotaoCriarTicket() { return new QWidget; }

QWidget *PesagemVeicularScreen::criarBotoesOperacionais() { return new QWidget; }

QWidget *PesagemVeicularScreen::criarPainelConfirmarDescarga() { return new QWidget; }

void PesagemVeicularScreen::atualizarAcoes() {}

void PesagemVeicularScreen::capturarPeso() {}

void PesagemVeicularScreen::limparFormulario() {
    for (QLineEdit *field : {m_campos.placaVeiculo, m_campos.placaCarreta, m_campos.motorista, m_campos.transportadora,
                             m_campos.cliente, m_campos.classificacao, m_campos.observacoes, m_campos.valorKg,
                             m_campos.desconto}) {
        if (field) {
            field->clear();
        }
    }
    m_state.clienteId.reset();
    m_state.motoristaId.reset();
    m_state.materialId.reset();
    m_state.materialNome.clear();
}

}  // namespace qv
