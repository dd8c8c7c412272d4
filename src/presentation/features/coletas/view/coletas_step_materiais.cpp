/*
 * Presents the lines of the collection around the item form and passes the user's requests on as
 * signals. The wizard pushes state in through mostrar, setOcupado and setFlash; the lines are read
 * to build texts and are not stored. The flash card is filled and shown by setFlash, while its
 * fading is driven from outside through setFlashOpacidade. Confirming an item is the one request
 * that leaves through the form instead of this widget.
 */
#include "presentation/features/coletas/view/coletas_step_materiais.h"

#include "presentation/features/coletas/state/coletas_wizard_texts.h"
#include "presentation/features/coletas/widgets/coletas_item_form.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

ColetasStepMateriais::ColetasStepMateriais(QWidget *parent) : QWidget(parent) {
    using T = ColetasWizardTexts;
    auto *outer = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    m_cliente = new QPushButton(T::kCliente, this);
    m_cancelar = new QToolButton(this);
    m_cancelar->setText(u"✕"_s);
    m_cancelar->setToolTip(T::kCancelarColeta);
    m_cancelar->setStyleSheet(u"color: #B3261E;"_s);
    m_confirmarToolbar = new QToolButton(this);
    m_confirmarToolbar->setText(u"+"_s);
    m_confirmarToolbar->setToolTip(T::kAdicionarItem);
    m_fotosToolbar = new QToolButton(this);
    m_fotosToolbar->setText(u"📷"_s);
    m_fotosToolbar->setToolTip(T::kFotosEFinalizar);
    toolbar->addWidget(m_cliente);
    toolbar->addWidget(m_cancelar);
    toolbar->addStretch(1);
    toolbar->addWidget(m_confirmarToolbar);
    toolbar->addWidget(m_fotosToolbar);
    outer->addLayout(toolbar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *corpo = new QWidget(scroll);
    auto *layout = new QVBoxLayout(corpo);
    m_resumo = new QLabel(corpo);
    m_resumo->setObjectName(u"coletasResumo"_s);
    m_resumo->setTextFormat(Qt::PlainText);
    m_resumo->setStyleSheet(u"QLabel { border: 1px solid #BF00FF; border-radius: 8px; padding: 8px; }"_s);
    layout->addWidget(m_resumo);
    m_flash = new QLabel(corpo);
    m_flash->setTextFormat(Qt::PlainText);
    m_flash->setObjectName(u"coletasFlash"_s);
    m_flash->setStyleSheet(
        u"QLabel { border: 2px solid #BF00FF; border-radius: 10px; padding: 8px; background: #F2CCFF; }"_s);
    // The effect fades the card as a whole, with its border and background, and setFlashOpacidade
    // finds it again through graphicsEffect(). The label owns it.
    m_flash->setGraphicsEffect(new QGraphicsOpacityEffect(m_flash));
    m_flash->hide();
    layout->addWidget(m_flash);
    m_verItens = new QPushButton(corpo);
    m_verItens->setObjectName(u"coletasVerItens"_s);
    m_verItens->setFlat(true);
    layout->addWidget(m_verItens);
    m_form = new ColetasItemForm(corpo);
    layout->addWidget(m_form);
    m_fotosCarga = new QPushButton(T::kFotosEFinalizarCarga, corpo);
    m_fotosCarga->setObjectName(u"coletasFotosCarga"_s);
    layout->addWidget(m_fotosCarga);
    layout->addStretch(1);
    scroll->setWidget(corpo);
    outer->addWidget(scroll, 1);

    connect(m_cliente, &QPushButton::clicked, this, &ColetasStepMateriais::trocarClientePedido);
    connect(m_cancelar, &QToolButton::clicked, this, &ColetasStepMateriais::cancelarPedido);
    // The toolbar button raises the form's own signal, so both ways of confirming an item end in
    // the same wizard handler.
    connect(m_confirmarToolbar, &QToolButton::clicked, m_form, &ColetasItemForm::confirmarPedido);
    // The toolbar button and the one below the form share one signal, so the wizard cannot tell
    // them apart.
    connect(m_fotosToolbar, &QToolButton::clicked, this, &ColetasStepMateriais::fotosPedido);
    connect(m_fotosCarga, &QPushButton::clicked, this, &ColetasStepMateriais::fotosPedido);
    connect(m_verItens, &QPushButton::clicked, this, &ColetasStepMateriais::verItensPedido);
}

void ColetasStepMateriais::mostrar(const QString &codigo, const QString &cliente,
                                   const QList<ColetasItemLinha> &itens) {
    using T = ColetasWizardTexts;
    // The total is worked out again from the lines at each call. A total of exactly 0 is shown as
    // a dash, in the card and in the bar alike.
    const double total = coletasTotalPeso(itens);
    m_resumo->setText(u"Coleta\n"_s + (codigo.isEmpty() ? u"—"_s : codigo) + u"\n\nCliente\n"_s +
                      (cliente.isEmpty() ? u"—"_s : cliente) + u"\n\nPeso\n"_s +
                      (total == 0 ? u"—"_s : coletasFmtPesoResumo(total) + u" KG"_s) + u"\n"_s + T::kItens +
                      QString::number(itens.size()));
    QString barra;
    // The badge with the number of lines is left out for an empty list, and the bar then starts
    // with kVerItens.
    if (!itens.isEmpty()) {
        barra = coletasBadgeItens(static_cast<int>(itens.size())) + u"  ▾ "_s;
    }
    barra += T::kVerItens + u"   "_s + T::kTotal +
             (total == 0 ? u"—"_s : coletasFmtPeso(total) + u" kg"_s);
    m_verItens->setText(barra);
    // isVisible() is also false while a parent is hidden, so the chip reads as visible only with
    // this page on screen. The wizard's render() switches the page and calls the form's
    // setEditando before mostrar, and this line depends on that order.
    m_confirmarToolbar->setToolTip(m_form->editandoChip()->isVisible() ? T::kSalvarItem : T::kAdicionarItem);
}

// Photos need at least one line, hence temLinhas besides the busy flag.
void ColetasStepMateriais::setOcupado(bool ocupado, bool temLinhas) {
    m_cliente->setEnabled(!ocupado);
    m_cancelar->setEnabled(!ocupado);
    m_confirmarToolbar->setEnabled(!ocupado);
    m_form->setOcupado(ocupado);
    m_fotosToolbar->setEnabled(temLinhas && !ocupado);
    m_fotosCarga->setEnabled(temLinhas);
}

void ColetasStepMateriais::setFlash(const std::optional<ColetasItemLinha> &linha, bool edicao) {
    using T = ColetasWizardTexts;
    // With no line the card is just hidden, and edicao is not read.
    if (!linha) {
        m_flash->hide();
        return;
    }
    QString detalhe;
    // One detail is shown, by priority: the estimated weight, then a description that is not
    // empty, then the text for no weight given.
    if (linha->pesoEstimadoKg) {
        detalhe = u"Qtd: "_s + coletasFmtPeso(linha->pesoEstimadoKg) + u" kg"_s;
    } else if (linha->descricao && !linha->descricao->isEmpty()) {
        detalhe = *linha->descricao;
    } else {
        detalhe = T::kSemPesoInformado;
    }
    m_flash->setText((edicao ? T::kItemAtualizado : T::kItemAdicionado) + u"\n"_s + linha->materialNome.toUpper() +
                     u"\n"_s + detalhe);
    // A finished fade leaves the opacity at 0, so it goes back to 1 first; without this the next
    // card would be shown fully transparent.
    setFlashOpacidade(1);
    m_flash->show();
}

void ColetasStepMateriais::setFlashOpacidade(qreal opacidade) {
    if (auto *efeito = qobject_cast<QGraphicsOpacityEffect *>(m_flash->graphicsEffect())) {
        efeito->setOpacity(opacidade);
    }
}

}  // namespace qv
