/*
 * Lays out the checklist page once, in the constructor, and afterwards changes only its texts,
 * marks and enabled state. The boxes are built from coletasChecklistItens() and kept by item key,
 * so the marks travel both ways under that key: a toggle leaves as marcaAlterada, and setMarcas
 * writes the wizard's map back into the boxes. The buttons emit signals without checking the
 * mandatory marks, which leaves that decision to the receiver.
 */
#include "presentation/features/coletas/view/coletas_step_checklist.h"

#include "presentation/features/coletas/state/coletas_wizard_rules.h"
#include "presentation/features/coletas/state/coletas_wizard_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

QLabel *negrito(const QString &texto, QWidget *parent) {
    auto *label = new QLabel(texto, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

ColetasStepChecklist::ColetasStepChecklist(QWidget *parent) : QWidget(parent) {
    using T = ColetasWizardTexts;
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *corpo = new QWidget(scroll);
    auto *layout = new QVBoxLayout(corpo);
    m_veiculo = negrito(T::kVeiculoSelecionado, corpo);
    layout->addWidget(m_veiculo);
    m_placa = new QLabel(corpo);
    m_placa->hide();
    layout->addWidget(m_placa);

    // Runs twice over the whole list, taking one kind of item each time. The mandatory group
    // therefore comes first whatever the list's order, and items keep their list order within a
    // group.
    const auto grupo = [&](bool obrigatorio) {
        layout->addSpacing(8);
        layout->addWidget(negrito(obrigatorio ? T::kObrigatorios : T::kOpcionais, corpo));
        layout->addWidget(new QLabel(obrigatorio ? T::kObrigatoriosDica : T::kOpcionaisDica, corpo));
        for (const ColetasChecklistItem &item : coletasChecklistItens()) {
            if (item.obrigatorio != obrigatorio) {
                continue;
            }
            auto *linha = new QHBoxLayout;
            auto *box = new QCheckBox(obrigatorio ? item.texto + u" *"_s : item.texto, corpo);
            box->setObjectName(u"coletasCheck_"_s + item.chave);
            linha->addWidget(box);
            if (!obrigatorio) {
                auto *opc = new QLabel(T::kOpc, corpo);
                opc->setStyleSheet(u"color: #6B7280; font-size: 11px;"_s);
                linha->addWidget(opc);
            }
            linha->addStretch(1);
            layout->addLayout(linha);
            m_marcas.insert(item.chave, box);
            // The lambda gets its own copy of the key, because the box can be toggled long after
            // the loop's reference is gone.
            const QString chave = item.chave;
            connect(box, &QCheckBox::toggled, this, [this, chave](bool marcada) { Q_EMIT marcaAlterada(chave, marcada); });
        }
    };
    grupo(true);
    grupo(false);
    layout->addStretch(1);
    scroll->setWidget(corpo);
    outer->addWidget(scroll, 1);

    m_continuar = new QPushButton(T::kContinuarCliente, this);
    m_continuar->setObjectName(u"coletasContinuarCliente"_s);
    m_continuar->setDefault(true);
    outer->addWidget(m_continuar);
    auto *trocar = new QPushButton(T::kTrocarCaminhao, this);
    trocar->setFlat(true);
    outer->addWidget(trocar);
    connect(m_continuar, &QPushButton::clicked, this, &ColetasStepChecklist::continuarPedido);
    connect(trocar, &QPushButton::clicked, this, &ColetasStepChecklist::trocarCaminhaoPedido);
}

void ColetasStepChecklist::setVeiculo(const std::optional<QString> &rotulo, const std::optional<QString> &placa) {
    using T = ColetasWizardTexts;
    // The label wins over the plate, and the fixed text stands in when neither is known.
    m_veiculo->setText(rotulo ? *rotulo : placa ? *placa : T::kVeiculoSelecionado);
    // The plate line appears only when it adds something: with no label the title already shows
    // the plate, and a label equal to the plate would repeat it.
    const bool mostraPlaca = rotulo && placa && *rotulo != *placa;
    m_placa->setText(mostraPlaca ? T::kPlaca + *placa : QString());
    m_placa->setVisible(mostraPlaca);
}

void ColetasStepChecklist::setMarcas(const QMap<QString, bool> &marcas) {
    for (auto it = m_marcas.cbegin(); it != m_marcas.cend(); ++it) {
        // Without the blocker, writing the marks back would emit marcaAlterada and feed the
        // wizard's own values to it again during a render.
        const QSignalBlocker bloqueio(it.value());
        // A key absent from the map reads as unmarked.
        it.value()->setChecked(marcas.value(it.key(), false));
    }
}

void ColetasStepChecklist::setOcupado(bool ocupado) { m_continuar->setEnabled(!ocupado); }

}  // namespace qv
