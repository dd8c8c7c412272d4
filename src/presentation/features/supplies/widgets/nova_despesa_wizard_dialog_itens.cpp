// The wizard's items step: supply items of the category with quantities and
// unit prices, and the registration of a new supply item.
#include "presentation/features/supplies/widgets/nova_despesa_wizard_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/idempotency_key.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
namespace wz = nova_despesa_wizard;

// Builds the step afresh from m_estado on each call, so that state decides which parts appear.
// With novoItem set, the new item's fields stand between the heading and the added lines.
// Otherwise come the registered items, if there are any, the button that sets novoItem, and the
// quantity fields once an item is chosen. Handlers write back into m_estado and call mostrar where
// the visible parts must change. cadastrarNovoItem closes the loop: it sends the new item, reads
// the items again and goes on to the variations.
QWidget *NovaDespesaWizard::passoItens() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    box->setObjectName(u"novaDespesaPassoItens"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const QList<QJsonObject> locais = m_estado.itensLocais();
    const bool temItens = !locais.isEmpty();

    auto *titulo = plainTextLabel(u"Itens em \"%1\""_s.arg(m_estado.nomeCategoria()), box);
    titulo->setObjectName(u"novaDespesaTituloPasso"_s);
    titulo->setFont(pixelFont(17, QFont::Bold));
    titulo->setWordWrap(true);
    layout->addWidget(titulo);
    auto *linha = plainTextLabel(
        temItens ? u"Selecione um item cadastrado ou cadastre um novo. Informe quantidade e valor antes de adicionar."_s
                 : u"Você ainda não cadastrou itens nesta categoria. Crie o primeiro item abaixo."_s,
        box);
    linha->setObjectName(u"novaDespesaItensAjuda"_s);
    linha->setWordWrap(true);
    setTextColor(linha, colors.onSurfaceVariant);
    layout->addWidget(linha);

    // The list is left out in new-item mode and when the category has no items, so an empty combo
    // never appears.
    if (temItens && !m_estado.novoItem) {
        auto *combo = new QComboBox(box);
        combo->setObjectName(u"novaDespesaItem"_s);
        for (const QJsonObject &record : locais) {
            // The id travels as the entry's data, so the handler and findData work with ids and
            // not with positions in the list.
            combo->addItem(record.value("nome"_L1).toString(), wz::asInt(record.value("id"_L1)).value_or(0));
        }
        // QComboBox selects its first entry by itself, which would show an item that m_estado does
        // not hold, so the index is set in both cases. findData gives -1 for an id that is not
        // listed, and the combo then shows no selection either.
        combo->setCurrentIndex(m_estado.item ? combo->findData(*m_estado.item) : -1);
        // activated fires on the user's choice alone, so the setCurrentIndex above does not reach
        // escolherItem.
        connect(combo, &QComboBox::activated, this,
                [this, combo](int index) { escolherItem(combo->itemData(index).toLongLong()); });
        layout->addWidget(campoRotulado(u"Item cadastrado"_s, combo));
    }
    if (m_estado.novoItem) {
        itensNovoItem(box, layout);
    } else {
        itensModoNovoItem(box, layout, temItens);
    }
    // Quantity and price need a chosen item. They stay hidden in new-item mode even if
    // m_estado.item still holds an id.
    if (!m_estado.novoItem && m_estado.item && temItens) {
        itensQuantidade(box, layout);
    }
    itensAdicionados(box, layout);
    return box;
}

// The new supply item's fields and "Cadastrar item".
void NovaDespesaWizard::itensNovoItem(QWidget *box, QVBoxLayout *layout) {
    // The button takes its callback as a std::function, with no receiver whose destruction would
    // end a connection. The QPointer turns null once the wizard is destroyed, and the callback
    // then does nothing.
    const QPointer<NovaDespesaWizard> self(this);
    auto *nome = new FormTextField({.label = u"Nome do novo item"_s}, box);
    nome->setObjectName(u"novaDespesaNovoItemNome"_s);
    // Filled before the connect, so restoring the text does not write it back to m_estado.
    nome->setText(m_estado.novoItemNome);
    connect(nome, &FormTextField::textChanged, this, [this](const QString &t) { m_estado.novoItemNome = t; });
    layout->addWidget(nome);
    auto *unidade = new FormTextField({.label = u"Unidade (opcional)"_s, .hint = u"UN, CX, KG..."_s}, box);
    unidade->setObjectName(u"novaDespesaNovoItemUnidade"_s);
    unidade->setText(m_estado.novoItemUnidade);
    connect(unidade, &FormTextField::textChanged, this,
            [this](const QString &t) { m_estado.novoItemUnidade = t; });
    layout->addWidget(unidade);
    // Busy while its request runs: a second press sends nothing.
    auto *cadastrar = new QuarvDialogPrimaryButton(
        {.label = u"Cadastrar item"_s,
         .onPressed = m_cadastrandoItem ? std::function<void()>() : std::function<void()>([self] {
             if (self) {
                 spawn(self->cadastrarNovoItem());
             }
         }),
         .icon = m_cadastrandoItem ? QuarvIcon() : QuarvIcon(QuarvGlyph::check)},
        box);
    cadastrar->setObjectName(u"novaDespesaCadastrarItem"_s);
    layout->addWidget(cadastrar, 0, Qt::AlignLeft);
}

// The button that turns to the new item's fields.
void NovaDespesaWizard::itensModoNovoItem(QWidget *box, QVBoxLayout *layout, bool temItens) {
    const QPointer<NovaDespesaWizard> self(this);
    // Without a chosen category the callback is an empty std::function, so a press has nothing to
    // run.
    auto *outro = new QuarvDialogSecondaryButton(
        {.label = temItens ? u"Cadastrar outro item"_s : u"Cadastrar novo item de despesa"_s,
         .onPressed = m_estado.categoria ? std::function<void()>([self] {
             if (self) {
                 // Only the mode changes here. Texts already in novoItemNome and novoItemUnidade
                 // are left alone, and itensNovoItem puts them back in its fields.
                 self->m_estado.novoItem = true;
                 self->mostrar();
             }
         })
                                         : std::function<void()>()},
        box);
    outro->setObjectName(u"novaDespesaModoNovoItem"_s);
    layout->addWidget(outro, 0, Qt::AlignLeft);
}

// The chosen item's variation, quantity and unit price, and "Adicionar à lista".
void NovaDespesaWizard::itensQuantidade(QWidget *box, QVBoxLayout *layout) {
    const QPointer<NovaDespesaWizard> self(this);
    // An item without variations gets no list at all, only quantity and price.
    if (!m_estado.variacoes.isEmpty()) {
        auto *variacoes = new QComboBox(box);
        variacoes->setObjectName(u"novaDespesaVariacao"_s);
        for (const QJsonObject &record : std::as_const(m_estado.variacoes)) {
            variacoes->addItem(record.value("descricao"_L1).toString(),
                               wz::asInt(record.value("id"_L1)).value_or(0));
        }
        variacoes->setCurrentIndex(m_estado.variacao ? variacoes->findData(*m_estado.variacao) : -1);
        // The choice is stored without a call to mostrar, since nothing else in this block is
        // drawn from it.
        connect(variacoes, &QComboBox::activated, this, [this, variacoes](int index) {
            m_estado.variacao = variacoes->itemData(index).toLongLong();
        });
        layout->addWidget(campoRotulado(u"Variação (se houver)"_s, variacoes));
    }
    auto *campos = new QHBoxLayout;
    campos->setSpacing(8);
    auto *quantidade = new FormTextField({.label = u"Quantidade"_s, .inputHints = Qt::ImhFormattedNumbersOnly}, box);
    quantidade->setObjectName(u"novaDespesaQuantidade"_s);
    // Quantity and price are kept as the text typed, and ImhFormattedNumbersOnly merely advises
    // input methods. A refusal comes from adicionarLinha, when the button is pressed.
    quantidade->setText(m_estado.quantidade);
    connect(quantidade, &FormTextField::textChanged, this, [this](const QString &t) { m_estado.quantidade = t; });
    auto *unitario =
        new FormTextField({.label = u"Valor unitário (R$)"_s, .inputHints = Qt::ImhFormattedNumbersOnly}, box);
    unitario->setObjectName(u"novaDespesaValorUnitario"_s);
    unitario->setText(m_estado.valorUnitario);
    connect(unitario, &FormTextField::textChanged, this, [this](const QString &t) { m_estado.valorUnitario = t; });
    campos->addWidget(quantidade, 1);
    campos->addWidget(unitario, 1);
    layout->addLayout(campos);
    auto *adicionar = new QuarvDialogPrimaryButton({.label = u"Adicionar à lista"_s,
                                                    .onPressed =
                                                        [self] {
                                                            if (!self) {
                                                                return;
                                                            }
                                                            // adicionarLinha returns the text of a refusal, or
                                                            // an empty optional when the line went in. On a
                                                            // refusal mostrar is skipped, so the fields keep
                                                            // what was typed for the user to correct.
                                                            if (const std::optional<QString> recusa =
                                                                    self->m_estado.adicionarLinha()) {
                                                                self->avisar(*recusa);
                                                                return;
                                                            }
                                                            self->mostrar();
                                                        },
                                                    .icon = QuarvIcon(QuarvGlyph::playlistAdd)},
                                                   box);
    adicionar->setObjectName(u"novaDespesaAdicionarItem"_s);
    layout->addWidget(adicionar, 0, Qt::AlignLeft);
}

// The lines added so far, one card each, and their subtotal.
void NovaDespesaWizard::itensAdicionados(QWidget *box, QVBoxLayout *layout) {
    const AppColors &colors = AppColors::current();
    auto *cabecalho = plainTextLabel(u"Itens adicionados (%1)"_s.arg(m_estado.linhas.size()), box);
    cabecalho->setObjectName(u"novaDespesaItensAdicionados"_s);
    cabecalho->setFont(pixelFont(14, QFont::DemiBold));
    layout->addWidget(cabecalho);
    if (m_estado.linhas.isEmpty()) {
        auto *vazio = plainTextLabel(u"Nenhum item adicionado ainda."_s, box);
        setTextColor(vazio, colors.onSurfaceVariant);
        layout->addWidget(vazio);
    }
    // The position is the card's identity: it names the frame and tells the remove button which
    // line to take out.
    for (int i = 0; i < m_estado.linhas.size(); ++i) {
        layout->addWidget(cartaoLinha(box, i));
    }
    // The subtotal is shown for an empty list too. Amounts stay in centavos until textoValor
    // formats them.
    auto *subtotal = plainTextLabel(u"Subtotal: "_s + wz::textoValor(m_estado.totalLinhasCentavos()), box);
    subtotal->setObjectName(u"novaDespesaSubtotal"_s);
    subtotal->setAlignment(Qt::AlignRight);
    subtotal->setFont(pixelFont(15, QFont::Bold));
    layout->addWidget(subtotal);
}

// The card of the added line at i: its title, quantity and unit price, total
// and "Remover".
QWidget *NovaDespesaWizard::cartaoLinha(QWidget *box, int i) {
    const AppColors &colors = AppColors::current();
    // This reference serves the building only. The remove handler captures i by value, because a
    // reference into linhas would not survive changes to the list.
    const NovaDespesaLinha &row = m_estado.linhas.at(i);
    auto *card = new QFrame(box);
    card->setObjectName(u"novaDespesaLinha_%1"_s.arg(i));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this one frame, as in QFrame#novaDespesaLinha_0. QLabel derives from
    // QFrame, so a bare QFrame rule would also give the texts inside the card a background and
    // round corners. HexArgb keeps the colour's alpha.
    card->setStyleSheet(u"QFrame#%1 { background: %2; border-radius: 12px; }"_s.arg(
        card->objectName(), colors.surfaceContainerHighest.name(QColor::HexArgb)));
    auto *cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(14, 8, 6, 8);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto *nome = plainTextLabel(m_estado.tituloLinha(row), card);
    nome->setObjectName(u"novaDespesaLinhaTitulo"_s);
    nome->setWordWrap(true);
    nome->setFont(pixelFont(14, QFont::DemiBold));
    textos->addWidget(nome);
    auto *detalhe = plainTextLabel(u"Qtd: "_s + wz::textoQuantidade(row.quantidade) + u" • Unit.: "_s +
                                       wz::textoValor(row.valorUnitarioCentavos),
                                   card);
    detalhe->setObjectName(u"novaDespesaLinhaDetalhe"_s);
    setTextColor(detalhe, colors.onSurfaceVariant);
    textos->addWidget(detalhe);
    cardLayout->addLayout(textos, 1);
    auto *valor = plainTextLabel(wz::textoValor(row.totalCentavos()), card);
    valor->setObjectName(u"novaDespesaLinhaValor"_s);
    valor->setFont(pixelFont(14, QFont::DemiBold));
    cardLayout->addWidget(valor);
    auto *remover = new QToolButton(card);
    remover->setObjectName(u"novaDespesaRemoverLinha"_s);
    remover->setToolTip(u"Remover"_s);
    remover->setAccessibleName(u"Remover"_s);
    remover->setAutoRaise(true);
    remover->setIcon(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(20, colors.error));
    remover->setIconSize(QSize(20, 20));
    connect(remover, &QToolButton::clicked, this, [this, i] {
        m_estado.removerLinha(i);
        mostrar();
    });
    cardLayout->addWidget(remover);
    return card;
}

// Checks the input, settles the key, marks the wizard as busy, sends the item and then reads the
// list again. m_cadastrandoItem spans both requests and is cleared when the item is not accepted
// or when the read has come back. An empty result from guarded ends the coroutine at once, and no
// member is touched after it.
QCoro::Task<> NovaDespesaWizard::cadastrarNovoItem() {
    // A button built while busy has no callback, but one built earlier still has its own, so the
    // flag is tested here as well.
    if (m_cadastrandoItem) {
        co_return;
    }
    // The variant holds either the record to send or the text of a refusal. It is settled before
    // the flag is set, so refused input leaves the step as it is.
    const std::variant<QJsonObject, QString> registro = m_estado.registroNovoItem();
    if (const QString *recusa = std::get_if<QString>(&registro)) {
        avisar(*recusa);
        co_return;
    }
    // item refers into registro, which lives in the coroutine's frame and so stays valid across
    // the co_await below.
    const QJsonObject &item = std::get<QJsonObject>(registro);
    // One item, one key: kept for every retry of the same values.
    if (m_chaveItem.isEmpty() || item != m_itemDaChave) {
        // If sending "Luva" with the unit "CX" fails, a second press with the same values reuses
        // the key. Changing the unit to "UN" makes the record differ from m_itemDaChave and brings
        // a new key.
        m_chaveItem = IdempotencyKey::create();
        m_itemDaChave = item;
    }
    // The name comes from the record that is sent, because the text field goes on writing to
    // novoItemNome while the request runs.
    const QString nome = item.value("nome"_L1).toString();
    // Set before mostrar, since itensNovoItem reads the flag to leave out the button's callback
    // and icon.
    m_cadastrandoItem = true;
    mostrar();
    auto enviando = m_controller->upsertItem(item, m_chaveItem);
    const std::optional<bool> aceito = co_await guarded(this, std::move(enviando));
    if (!aceito) {
        co_return;
    }
    if (!*aceito) {
        // Only the flag is reset. m_chaveItem and m_itemDaChave stay, which is what lets the next
        // press repeat the request under the same key.
        m_cadastrandoItem = false;
        mostrar();
        avisar(wz::Textos::falhaCadastrarItem);
        co_return;
    }
    auto lendo = m_controller->fetchItems();
    const std::optional<QList<QJsonObject>> itens = co_await guarded(this, std::move(lendo));
    if (!itens) {
        co_return;
    }
    m_cadastrandoItem = false;
    // With the key dropped, a later item with the very same values gets a key of its own.
    m_chaveItem.clear();
    m_estado.aplicarItemCadastrado(*itens, nome);
    mostrar();
    // The variations read checks on its own that the wizard is still open.
    auto variacoes = carregarVariacoes();
    co_await std::move(variacoes);
}

}  // namespace qv
