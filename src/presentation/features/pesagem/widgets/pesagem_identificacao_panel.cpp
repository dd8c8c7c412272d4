/*
 * Arranges five ready-made fields on a dark panel and turns clicks on the icons inside them into
 * requests for the screen. The constructor adds the icons to the driver's and client's editors,
 * moves the fields into one grid and has dispor place them. Later width changes go through
 * setLargo, which runs dispor again on the same widgets, so typed text survives. The signals carry
 * no data: the receiver does the search or registration and writes the result into the editors.
 */
#include "presentation/features/pesagem/widgets/pesagem_identificacao_panel.h"

#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

PesagemIdentificacaoPanel::PesagemIdentificacaoPanel(Campos campos, bool largo, QWidget *parent)
    : QWidget(parent), m_campos(campos), m_largo(largo) {
    setObjectName(QStringLiteral("pesagemIdentificacaoPanel"));
    const QColor corIcone = FinancePalette::of(parent).textMuted;

    // The editor pointers are used without a check, so the caller must fill in each Campo. The
    // line edit creates and owns the action, so the pointer kept here is valid only while that
    // editor lives.
    m_buscarMotorista = motorista()->addAction(QuarvIcon(QuarvGlyph::personSearch).toQIcon(20, corIcone),
                                               QLineEdit::TrailingPosition);
    m_buscarMotorista->setObjectName(QStringLiteral("pesagemBuscarMotorista"));
    m_buscarMotorista->setText(PesagemIdentificacaoTexts::buscarMotorista);
    m_buscarMotorista->setToolTip(PesagemIdentificacaoTexts::buscarMotorista);
    // Signal to signal: a click is passed on as it is, and the panel itself looks up nothing.
    connect(m_buscarMotorista, &QAction::triggered, this, &PesagemIdentificacaoPanel::buscarMotoristaPedido);
    m_cadastrarMotorista = motorista()->addAction(QuarvIcon(QuarvGlyph::personAdd).toQIcon(20, corIcone),
                                                  QLineEdit::TrailingPosition);
    m_cadastrarMotorista->setObjectName(QStringLiteral("pesagemCadastrarMotorista"));
    m_cadastrarMotorista->setText(PesagemIdentificacaoTexts::cadastrarMotorista);
    m_cadastrarMotorista->setToolTip(PesagemIdentificacaoTexts::cadastrarMotorista);
    connect(m_cadastrarMotorista, &QAction::triggered, this, &PesagemIdentificacaoPanel::cadastrarMotoristaPedido);

    // Read-only stops typing but not setText, so the client's name changes only through code, such
    // as the screen's answer to selecionarClientePedido.
    cliente()->setReadOnly(true);
    m_selecionarCliente = cliente()->addAction(QuarvIcon(QuarvGlyph::personSearch).toQIcon(20, corIcone),
                                               QLineEdit::TrailingPosition);
    m_selecionarCliente->setObjectName(QStringLiteral("pesagemSelecionarCliente"));
    connect(m_selecionarCliente, &QAction::triggered, this, &PesagemIdentificacaoPanel::selecionarClientePedido);

    auto *conteudo = new QWidget;
    m_grade = new QGridLayout(conteudo);
    m_grade->setContentsMargins(0, 0, 0, 0);
    m_grade->setVerticalSpacing(kEspacoLinhas);
    m_grade->setHorizontalSpacing(kEspacoPlacas);
    // The fields arrive with whatever parent the screen gave them; from here they belong to the
    // content widget and are destroyed with it.
    for (const Campo &campo : {m_campos.placaCavalo, m_campos.placaCarreta, m_campos.motorista,
                               m_campos.transportadora, m_campos.cliente}) {
        campo.campo->setParent(conteudo);
    }
    // Called directly because m_largo already holds the wanted mode, and setLargo would return at
    // once for an equal value. The grid must exist by now.
    dispor();

    auto *painel = new FinanceDarkPanel({.child = conteudo, .padding = QMargins(14, 14, 14, 14)}, this);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(painel);
}

void PesagemIdentificacaoPanel::setLargo(bool largo) {
    // Resizes that stay in the same mode end here, without disturbing the grid.
    if (m_largo == largo) {
        return;
    }
    m_largo = largo;
    dispor();
}

void PesagemIdentificacaoPanel::dispor() {
    const QList<QWidget *> ordem = {m_campos.placaCavalo.campo, m_campos.placaCarreta.campo,
                                    m_campos.motorista.campo, m_campos.transportadora.campo,
                                    m_campos.cliente.campo};
    for (QWidget *campo : ordem) {
        // Takes only the layout item away: the widget keeps its parent, text and connections.
        // Freeing the cells first lets a field land where another stood. On the first call there
        // is nothing to remove.
        m_grade->removeWidget(campo);
    }
    if (m_largo) {
        // The two plates, the driver and the carrier side by side; the client
        // alone across the width.
        m_grade->addWidget(ordem[0], 0, 0);
        m_grade->addWidget(ordem[1], 0, 1);
        m_grade->addWidget(ordem[2], 1, 0);
        m_grade->addWidget(ordem[3], 1, 1);
        m_grade->addWidget(ordem[4], 2, 0, 1, 2);
        m_grade->setColumnStretch(0, 1);
        m_grade->setColumnStretch(1, 1);
    } else {
        // One field per row in the order of the list, so the driver, index 2, moves from row 1 on
        // a wide screen to row 2 here. Each spans both columns, as the grid does not drop a column
        // once it has been used.
        for (int i = 0; i < ordem.size(); ++i) {
            m_grade->addWidget(ordem[i], i, 0, 1, 2);
        }
        // Stretch factors outlive the widgets, so column 1 must be set back to 0 after a wide
        // arrangement.
        m_grade->setColumnStretch(0, 1);
        m_grade->setColumnStretch(1, 0);
    }
}

}  // namespace qv
