/*
 * Stacks the labelled fields that identify the truck in one panel, each made by campo around an
 * entry of m_campos. Both plates ask for capitals and the client is read only, while driver and
 * carrier keep the default options.
 */
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

// The identification of the truck (plates, driver, carrier, client) with its
// pickers, and the four cameras.

QWidget *PesagemVeicularScreen::criarPainelIdentificacao() {
    // Created without a parent, so whoever calls this must place the panel in a layout or a parent
    // widget. The rows need no such care: addWidget hands each of them to the panel.
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(campo(QStringLiteral("Placa cavalo"), m_campos.placaVeiculo,
                            {.capitalizacao = PesagemCampoOpcoes::Capitalizacao::maiusculas}));
    layout->addWidget(campo(QStringLiteral("Placa carreta"), m_campos.placaCarreta,
                            {.capitalizacao = PesagemCampoOpcoes::Capitalizacao::maiusculas}));
    layout->addWidget(campo(QStringLiteral("Motorista"), m_campos.motorista));
    layout->addWidget(campo(QStringLiteral("Transportadora"), m_campos.transportadora));
    layout->addWidget(campo(QStringLiteral("Cliente"), m_campos.cliente, {.somenteLeitura = true}));
    return panel;
}

QWidget *PesagemVeicularScreen::criarPainelCameras() { return new QWidget; }

void PesagemVeicularScreen::carregarCameras() {}

void PesagemVeicularScreen::abrirConfiguracaoDvr() {}

void PesagemVeicularScreen::atualizarIdentificacao() {}

}  // namespace qv
