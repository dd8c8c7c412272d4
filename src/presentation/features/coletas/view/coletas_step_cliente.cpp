/*
 * Takes the client's name and asks for the creation through criarPedido, raised by the button or
 * by Enter in the field. The signal carries no text and an empty name is not stopped here, so the
 * receiver reads cliente() and judges it.
 */
#include "presentation/features/coletas/view/coletas_step_cliente.h"

#include "presentation/features/coletas/state/coletas_wizard_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

ColetasStepCliente::ColetasStepCliente(QWidget *parent) : QWidget(parent) {
    using T = ColetasWizardTexts;
    auto *layout = new QVBoxLayout(this);
    m_veiculo = new QLabel(this);
    layout->addWidget(m_veiculo);
    auto *dica = new QLabel(T::kClienteDica, this);
    dica->setWordWrap(true);
    layout->addWidget(dica);
    layout->addWidget(new QLabel(T::kClienteCampo, this));
    m_cliente = new QLineEdit(this);
    m_cliente->setObjectName(u"coletasCliente"_s);
    m_cliente->setPlaceholderText(T::kClienteCampo);
    layout->addWidget(m_cliente);
    m_criar = new QPushButton(T::kCriarColeta, this);
    m_criar->setObjectName(u"coletasCriar"_s);
    layout->addWidget(m_criar);
    layout->addStretch(1);
    connect(m_criar, &QPushButton::clicked, this, &ColetasStepCliente::criarPedido);
    // Enter does not pass through the button, so its enabled state is checked by hand; otherwise
    // Enter could ask for a second creation while the first is running.
    connect(m_cliente, &QLineEdit::returnPressed, this, [this] {
        if (m_criar->isEnabled()) {
            Q_EMIT criarPedido();
        }
    });
}

void ColetasStepCliente::setVeiculo(const QString &texto) {
    m_veiculo->setText(ColetasWizardTexts::kVeiculo + texto + ColetasWizardTexts::kChecklistOk);
}

void ColetasStepCliente::setOcupado(bool ocupado) {
    m_criar->setEnabled(!ocupado);
    // The ellipsis marks the wait, and the normal caption returns with the next setOcupado(false).
    m_criar->setText(ocupado ? u"…"_s : ColetasWizardTexts::kCriarColeta);
}

}  // namespace qv
