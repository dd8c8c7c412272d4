// The wizard's category, subtype, configuration, value and details steps.
#include "presentation/features/supplies/widgets/nova_despesa_wizard_dialog.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/supplies/widgets/nova_despesa_wizard_cartao.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "utils/despesa_icone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
namespace wz = nova_despesa_wizard;

namespace {

// A default-constructed QColor is invalid, so a theme that leaves primaryContainer unset falls
// back to primary and a selected card still stands out.
QColor fundoSelecionadoPassos(const AppColors &colors) {
    return colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary;
}

// A step's title and its line in the secondary colour.
void cabecalhoPassos(QVBoxLayout *layout, QWidget *parent, const QString &titulo, const QString &linha) {
    const AppColors &colors = AppColors::current();
    auto *t = plainTextLabel(titulo, parent);
    t->setObjectName(u"novaDespesaTituloPasso"_s);
    t->setFont(pixelFont(17, QFont::Bold));
    t->setWordWrap(true);
    layout->addWidget(t);
    auto *l = plainTextLabel(linha, parent);
    l->setWordWrap(true);
    setTextColor(l, colors.onSurfaceVariant);
    layout->addWidget(l);
}

// Serves two kinds of card with one rule: the touch cards are matched by class, because their
// object names differ from one to the next, and the plain frames by the name novaDespesaCartao. A
// frame with another name would get no background from it.
void pintarCartaoPassos(QWidget *card, const QColor &fundo) {
    // A QWidget subclass does not paint a style sheet background by itself. This attribute makes
    // it do so.
    card->setAttribute(Qt::WA_StyledBackground, true);
    // Qt style sheets write the :: of a namespace as two hyphens, so the first selector means
    // qv::NovaDespesaCartaoToque. Renaming the class or the namespace without changing this text
    // would silently lose the background.
    card->setStyleSheet(u"qv--NovaDespesaCartaoToque, #novaDespesaCartao { background: %1; border-radius: 12px; }"_s
                            .arg(fundo.name(QColor::HexArgb)));
}

// The pixmap is drawn for the parent's device pixel ratio, so tamanho is a size in logical pixels
// and the icon stays sharp on scaled screens.
QLabel *iconePassos(QuarvGlyph glyph, const QColor &cor, int tamanho, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(QuarvIcon(glyph).pixmap(tamanho, cor, parent->devicePixelRatioF()));
    return label;
}

// A switch with its second line, on a card.
QWidget *interruptorPassos(QWidget *parent, const QString &objectName, const QString &titulo, const QString &linha,
                           bool ligado, bool habilitado, std::function<void(bool)> mudou) {
    const AppColors &colors = AppColors::current();
    auto *card = new QFrame(parent);
    // pintarCartaoPassos finds the frame by this name. The caller's objectName goes to the check
    // box instead.
    card->setObjectName(u"novaDespesaCartao"_s);
    pintarCartaoPassos(card, colors.surfaceContainerHighest);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(2);
    auto *caixa = new QCheckBox(titulo, card);
    caixa->setObjectName(objectName);
    // Set before toggled is connected, so showing the current state does not count as a change and
    // mudou is not called while the step is being built.
    caixa->setChecked(ligado);
    caixa->setEnabled(habilitado);
    layout->addWidget(caixa, 0, Qt::AlignLeft);
    auto *segunda = plainTextLabel(linha, card);
    segunda->setWordWrap(true);
    segunda->setFont(pixelFont(12, QFont::Normal));
    setTextColor(segunda, colors.onSurfaceVariant);
    layout->addWidget(segunda);
    // The card is the connection's context, so the callback goes away together with the card.
    QObject::connect(caixa, &QCheckBox::toggled, card, [mudou = std::move(mudou)](bool on) { mudou(on); });
    return card;
}

}  // namespace

// Has three outcomes: a progress ring alone while the categories load, one card for each category
// that has a usable id, or a notice with a reload button when no card could be made.
QWidget *NovaDespesaWizard::passoCategoria() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    box->setObjectName(u"novaDespesaPassoCategoria"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    cabecalhoPassos(layout, box, u"Qual o tipo de despesa?"_s,
                    u"Escolha a categoria que melhor descreve esta despesa."_s);
    // Returning here keeps the notice for an empty list from showing while the answer is still on
    // its way.
    if (m_estado.carregando) {
        auto *anel = new QuarvProgressRing(32, colors.primary, box);
        anel->setObjectName(u"novaDespesaCarregando"_s);
        layout->addWidget(anel, 0, Qt::AlignHCenter);
        return box;
    }
    int mostradas = 0;
    for (const QJsonObject &categoria : std::as_const(m_estado.categorias)) {
        // A category is chosen by its id, so a record without an integer one gets no card. Such
        // records do not count in mostradas: three records with one lacking its id give 2, and if
        // all three lack it the empty notice appears although the list is not empty.
        const std::optional<qint64> id = wz::asInt(categoria.value("id"_L1));
        if (!id) {
            continue;
        }
        ++mostradas;
        // id holds a value here, so an empty m_estado.categoria matches no card.
        const bool selecionada = m_estado.categoria == id;
        auto *card = new NovaDespesaCartaoToque(selecionada, box);
        card->setObjectName(u"novaDespesaCategoria_%1"_s.arg(*id));
        pintarCartaoPassos(card, selecionada ? fundoSelecionadoPassos(colors) : colors.surfaceContainerHighest);
        auto *linha = new QHBoxLayout(card);
        linha->setContentsMargins(14, 10, 14, 10);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(2);
        // Going through QVariant also turns a number into text, where QJsonValue::toString would
        // give an empty string.
        auto *nome = plainTextLabel(categoria.value("nome"_L1).toVariant().toString(), card);
        nome->setFont(pixelFont(14, QFont::DemiBold));
        nome->setWordWrap(true);
        textos->addWidget(nome);
        const QString descricao = categoria.value("descricao"_L1).toVariant().toString();
        if (!descricao.isEmpty()) {
            auto *segunda = plainTextLabel(descricao, card);
            segunda->setWordWrap(true);
            setTextColor(segunda, colors.onSurfaceVariant);
            textos->addWidget(segunda);
        }
        linha->addLayout(textos, 1);
        linha->addWidget(selecionada ? iconePassos(QuarvGlyph::checkCircle, colors.primary, 22, card)
                                     : iconePassos(QuarvGlyph::chevronRight, colors.onSurfaceVariant, 22, card));
        // A plain copy of the id for the handler, which runs long after this pass of the loop has
        // ended.
        const qint64 escolhida = *id;
        connect(card, &NovaDespesaCartaoToque::tocado, this, [this, escolhida] {
            // The choice must not change under a save that is running, so a touch is ignored until
            // salvando is cleared.
            if (!m_estado.salvando) {
                escolherCategoria(escolhida);
            }
        });
        layout->addWidget(card);
    }
    // Tests the cards made and not the size of categorias. categoriasFalharam then tells a failed
    // read apart from a list that gave nothing to show.
    if (mostradas == 0) {
        auto *vazio = plainTextLabel(m_estado.categoriasFalharam ? wz::Textos::categoriasNaoCarregadas
                                                                 : wz::Textos::semCategorias,
                                     box);
        vazio->setObjectName(u"novaDespesaSemCategorias"_s);
        vazio->setWordWrap(true);
        setTextColor(vazio, colors.error);
        layout->addWidget(vazio);
        // Offered after a failed read and for an empty result alike, so the user can ask again
        // without leaving the wizard.
        auto *recarregar = new QuarvDialogSecondaryButton({.label = wz::Textos::recarregarCategorias,
                                                           .onPressed =
                                                               [self = QPointer<NovaDespesaWizard>(this)] {
                                                                   if (self) {
                                                                       spawn(self->recarregarCategorias());
                                                                   }
                                                               }},
                                                          box);
        recarregar->setObjectName(u"novaDespesaRecarregar"_s);
        layout->addWidget(recarregar, 0, Qt::AlignLeft);
    }
    return box;
}

// Lays out one tile for each subtype, with an icon found from the subtype's code or name. When the
// state is recurrent, the day of the month and the monthly switch follow below, so a suggestion
// that came with the subtype can be adjusted or turned off on this same step.
QWidget *NovaDespesaWizard::passoSubtipo() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    box->setObjectName(u"novaDespesaPassoSubtipo"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    cabecalhoPassos(layout, box, u"Qual o subtipo?"_s,
                    u"Categoria: "_s + m_estado.nomeCategoria() + u" — escolha o subtipo com ícone."_s);
    auto *grade = new QWidget(box);
    auto *fluxo = new QuarvFlowLayout(8, grade);
    fluxo->setContentsMargins(0, 0, 0, 0);
    // Each tile keeps this width whatever its text. With margins of 8 on both sides, 104 leaves 88
    // pixels for the name and 128 leaves 112.
    const int largura = m_compact ? 104 : 128;
    const QList<QJsonObject> subtipos = m_estado.subcategorias();
    for (int i = 0; i < subtipos.size(); ++i) {
        const QJsonObject subtipo = subtipos.at(i);
        const std::optional<qint64> id = wz::idSubtipo(subtipo.value("id"_L1));
        // The test on id is needed because two empty optionals compare equal: without it, before
        // any choice, every subtype lacking an id would be drawn as selected.
        const bool selecionado = id && m_estado.subtipo == id;
        auto *tile = new NovaDespesaCartaoToque(selecionado, grade);
        // Named by position, since a subtype may have no id and still gets its tile.
        tile->setObjectName(u"novaDespesaSubtipo_%1"_s.arg(i));
        tile->setFixedWidth(largura);
        pintarCartaoPassos(tile, selecionado ? fundoSelecionadoPassos(colors) : colors.surfaceContainerHighest);
        auto *col = new QVBoxLayout(tile);
        col->setContentsMargins(8, 10, 8, 10);
        col->setSpacing(4);
        std::optional<QString> codigo;
        // The first of the two keys that holds a value wins, and null counts as absent: an "icone"
        // of null with a "codigo" of "agua" gives "agua". An empty string is a value and ends the
        // search. If neither key is there, codigo stays empty and the name is all the icon lookup
        // has.
        for (const char *chave : {"icone", "codigo"}) {
            const QJsonValue valor = subtipo.value(QLatin1StringView(chave));
            if (!valor.isNull() && !valor.isUndefined()) {
                codigo = valor.toVariant().toString();
                break;
            }
        }
        const QString nomeSubtipo = subtipo.value("nome"_L1).toVariant().toString();
        // A code or name that leads to no known glyph ends in the general category icon, so no
        // tile is left without one.
        const QuarvGlyph glyph =
            quarvGlyphForIconName(despesaIconePorCodigo(codigo, nomeSubtipo)).value_or(QuarvGlyph::category);
        col->addWidget(iconePassos(glyph, selecionado ? colors.primary : colors.secondary, 28, tile), 0,
                       Qt::AlignHCenter);
        auto *nome = plainTextLabel(nomeSubtipo, tile);
        nome->setAlignment(Qt::AlignHCenter);
        nome->setWordWrap(true);
        nome->setFont(pixelFont(13, selecionado ? QFont::Bold : QFont::Medium));
        col->addWidget(nome);
        // Both flags together read "Estoque • Mensal". With neither, the label is not created and
        // takes no room in the tile.
        QStringList marcas;
        // Only an exact true shows here (a 1 or "true" still applies the flag).
        if (subtipo.value("controla_estoque"_L1) == QJsonValue(true)) {
            marcas.append(u"Estoque"_s);
        }
        if (subtipo.value("sugere_recorrente"_L1) == QJsonValue(true)) {
            marcas.append(u"Mensal"_s);
        }
        if (!marcas.isEmpty()) {
            auto *marca = plainTextLabel(marcas.join(u" • "_s), tile);
            marca->setObjectName(u"novaDespesaSubtipoMarcas"_s);
            marca->setAlignment(Qt::AlignHCenter);
            marca->setFont(pixelFont(11, QFont::Normal));
            setTextColor(marca, colors.onSurfaceVariant);
            col->addWidget(marca);
        }
        // The flow lays its tiles out by their size hints, which do not follow a
        // name wrapped over two lines: the tile asks for the height its width needs.
        if (col->hasHeightForWidth()) {
            tile->setMinimumHeight(col->totalHeightForWidth(largura));
        }
        // The whole record is captured by value, because escolherSubtipo takes the object and
        // subtipos is local to this method.
        connect(tile, &NovaDespesaCartaoToque::tocado, this, [this, subtipo] {
            if (!m_estado.salvando) {
                escolherSubtipo(subtipo);
            }
        });
        fluxo->addWidget(tile);
    }
    layout->addWidget(grade);
    // Drawn only while the state is recurrent, so turning the switch off takes away the day list
    // and the switch itself.
    if (m_estado.recorrente) {
        layout->addWidget(listaDias(box));
        // The first true is the current state, which this branch has already established. The
        // second leaves the switch enabled.
        layout->addWidget(interruptorPassos(box, u"novaDespesaRecorrente"_s, u"Repetir todo mês"_s,
                                            u"Sugestão do subtipo — você pode desligar se for pontual."_s, true, true,
                                            [this](bool on) {
                                                m_estado.setRecorrente(on);
                                                mostrar();
                                            }));
    }
    return box;
}

// Shows two settings that depend on each other: while the expense is recurrent, the stock switch
// is disabled and a note gives the reason. Both handlers therefore go through the setters of
// m_estado and then call mostrar, since one change can affect the rest of the step.
QWidget *NovaDespesaWizard::passoConfiguracao() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    box->setObjectName(u"novaDespesaPassoConfiguracao"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    cabecalhoPassos(layout, box, u"Como funciona esta despesa?"_s, u"Categoria: "_s + m_estado.nomeCategoria());
    // Enabled only while recorrente is off. To control stock for a recurrent expense, the user
    // must first turn the monthly switch off.
    layout->addWidget(interruptorPassos(box, u"novaDespesaControlaEstoque"_s, u"Controlar estoque"_s,
                                        u"EPIs, material de limpeza, consumíveis de escritório e similares."_s,
                                        m_estado.controlaEstoque, !m_estado.recorrente, [this](bool on) {
                                            m_estado.setControlaEstoque(on);
                                            mostrar();
                                        }));
    if (m_estado.recorrente) {
        auto *nota = plainTextLabel(u"Despesas recorrentes (internet, água, luz…) não controlam estoque."_s, box);
        nota->setWordWrap(true);
        nota->setFont(pixelFont(12, QFont::Normal));
        setTextColor(nota, colors.onSurfaceVariant);
        layout->addWidget(nota);
    }
    // Stays enabled in both states, so the user can always get back from a recurrent expense to a
    // single one.
    layout->addWidget(interruptorPassos(box, u"novaDespesaRecorrente"_s, u"Repetir todo mês"_s,
                                        u"Internet, água, luz, software, alimentação, contabilidade…"_s,
                                        m_estado.recorrente, true, [this](bool on) {
                                            m_estado.setRecorrente(on);
                                            mostrar();
                                        }));
    if (m_estado.recorrente) {
        layout->addWidget(listaDias(box));
    }
    return box;
}

// Shared by the subtype and configuration steps, which add it only while the expense is recurrent.
// The day lives in m_estado.diaRecorrencia, so a choice made on one step shows on the other.
QWidget *NovaDespesaWizard::listaDias(QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *combo = new QComboBox(box);
    combo->setObjectName(u"novaDespesaDia"_s);
    for (int dia = 1; dia <= 31; ++dia) {
        // The day itself is the entry's data, so the handler needs no arithmetic on the index.
        combo->addItem(u"Dia %1"_s.arg(dia), dia);
    }
    // Day 5 is found at index 4. A value outside 1 to 31 gives -1 and leaves the combo without a
    // selection.
    combo->setCurrentIndex(combo->findData(m_estado.diaRecorrencia));
    // Nothing else in this block shows the day, as the help text below is fixed, so storing it is
    // enough and mostrar is not called.
    connect(combo, &QComboBox::activated, this,
            [this, combo](int index) { m_estado.diaRecorrencia = combo->itemData(index).toInt(); });
    layout->addWidget(campoRotulado(u"Dia do mês para lançar a despesa"_s, combo));
    auto *ajuda = plainTextLabel(u"Ex.: dia 5 — todo dia 5 o valor será registrado"_s, box);
    ajuda->setFont(pixelFont(12, QFont::Normal));
    setTextColor(ajuda, AppColors::current().onSurfaceVariant);
    layout->addWidget(ajuda);
    return box;
}

// Takes the description and amount of an expense entered as a single value instead of a list of
// items. recorrente changes only the heading texts; the fields and what they store are the same
// for a monthly and a single expense.
QWidget *NovaDespesaWizard::passoValor() {
    auto *box = new QWidget;
    box->setObjectName(u"novaDespesaPassoValor"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const bool mensal = m_estado.recorrente;
    cabecalhoPassos(layout, box, mensal ? u"Valor mensal da despesa"_s : u"Valor da despesa"_s,
                    mensal ? u"Informe o valor que se repete todo mês nesta categoria."_s
                           : u"Esta despesa não entra no estoque — informe descrição e valor."_s);
    const QString subtipo = m_estado.nomeSubtipo();
    // The subtype's name serves as a placeholder and is not written to m_estado.descricao. A field
    // left empty stays empty in the state.
    auto *descricao = new FormTextField(
        {.label = u"Descrição"_s, .hint = subtipo.isEmpty() ? u"Ex.: Internet, Energia elétrica"_s : u"Ex.: "_s + subtipo},
        box);
    descricao->setObjectName(u"novaDespesaDescricao"_s);
    descricao->setText(m_estado.descricao);
    connect(descricao, &FormTextField::textChanged, this, [this](const QString &text) { m_estado.descricao = text; });
    layout->addWidget(descricao);
    if (!subtipo.isEmpty()) {
        auto *sugestao = plainTextLabel(u"Sugestão com base no subtipo: "_s + subtipo, box);
        sugestao->setFont(pixelFont(12, QFont::Normal));
        setTextColor(sugestao, AppColors::current().onSurfaceVariant);
        layout->addWidget(sugestao);
    }
    auto *valor = new FormTextField({.label = u"Valor (R$)"_s, .inputHints = Qt::ImhFormattedNumbersOnly}, box);
    valor->setObjectName(u"novaDespesaValor"_s);
    // The amount is kept as typed, so an unfinished number survives leaving the step and coming
    // back. valorCentavos reads it later for the summary.
    valor->setText(m_estado.valor);
    connect(valor, &FormTextField::textChanged, this, [this](const QString &text) { m_estado.valor = text; });
    layout->addWidget(valor);
    return box;
}

// Collects the optional supplier and note, shows when the expense falls, and sums up the earlier
// choices. The summary is text fixed at the time of the call. The fields edited here do not appear
// in it, so their handlers need no mostrar.
QWidget *NovaDespesaWizard::passoDetalhes() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    box->setObjectName(u"novaDespesaPassoDetalhes"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    cabecalhoPassos(layout, box, u"Informações finais"_s,
                    u"Opcional: fornecedor e observação. Confira o resumo antes de salvar."_s);
    auto *fornecedor = new FormTextField({.label = u"Fornecedor (opcional)"_s}, box);
    fornecedor->setObjectName(u"novaDespesaFornecedor"_s);
    fornecedor->setText(m_estado.fornecedor);
    connect(fornecedor, &FormTextField::textChanged, this,
            [this](const QString &text) { m_estado.fornecedor = text; });
    layout->addWidget(fornecedor);

    auto *data = new QLineEdit(box);
    data->setObjectName(u"novaDespesaData"_s);
    // Read-only in both cases: a single expense changes its date through the button, and a
    // recurrent one takes its day from listaDias.
    data->setReadOnly(true);
    if (m_estado.recorrente) {
        // A recurrent expense has no date to pick, so the day of the month stands in its place and
        // there is no button to change it.
        data->setText(u"Todo dia %1"_s.arg(m_estado.diaRecorrencia));
        layout->addWidget(campoRotulado(u"Próximo lançamento (automático)"_s, data));
    } else {
        data->setText(m_estado.dataDespesa.date().toString(u"yyyy-MM-dd"_s));
        auto *linha = new QWidget(box);
        // The two layouts are cast to their common base because both branches of a conditional
        // expression need one type. The row is stacked in the compact form and side by side
        // otherwise.
        QBoxLayout *linhaLayout = m_compact ? static_cast<QBoxLayout *>(new QVBoxLayout(linha))
                                            : static_cast<QBoxLayout *>(new QHBoxLayout(linha));
        linhaLayout->setContentsMargins(0, 0, 0, 0);
        linhaLayout->setSpacing(8);
        linhaLayout->addWidget(campoRotulado(u"Data da despesa"_s, data), 1);
        auto *alterar = new QuarvDialogPrimaryButton({.label = u"Alterar"_s,
                                                      .onPressed =
                                                          [self = QPointer<NovaDespesaWizard>(this)] {
                                                              if (self) {
                                                                  spawn(self->alterarData());
                                                              }
                                                          },
                                                      .icon = QuarvIcon(QuarvGlyph::calendarToday)},
                                                     linha);
        alterar->setObjectName(u"novaDespesaAlterarData"_s);
        linhaLayout->addWidget(alterar, 0, m_compact ? Qt::AlignLeft : Qt::AlignBottom);
        layout->addWidget(linha);
    }

    auto *nota = new FormTextField({.label = u"Observação (opcional)"_s, .minLines = 2, .maxLines = 2}, box);
    nota->setObjectName(u"novaDespesaObservacao"_s);
    nota->setText(m_estado.nota);
    connect(nota, &FormTextField::textChanged, this, [this](const QString &text) { m_estado.nota = text; });
    layout->addWidget(nota);

    auto *resumo = new QFrame(box);
    // The same name the switch cards use, as pintarCartaoPassos matches plain frames by it.
    resumo->setObjectName(u"novaDespesaCartao"_s);
    pintarCartaoPassos(resumo, colors.surfaceContainerHighest);
    auto *col = new QVBoxLayout(resumo);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);
    auto *titulo = plainTextLabel(u"Resumo"_s, resumo);
    titulo->setFont(pixelFont(14, QFont::Bold));
    col->addWidget(titulo);
    QStringList linhas{u"Categoria: "_s + m_estado.nomeCategoria()};
    // A category without a chosen subtype gets no line here, rather than a label with nothing
    // after it.
    if (const QString subtipo = m_estado.nomeSubtipo(); !subtipo.isEmpty()) {
        linhas.append(u"Subtipo: "_s + subtipo);
    }
    linhas.append(m_estado.controlaEstoque ? u"Controla estoque: Sim"_s : u"Controla estoque: Não"_s);
    if (m_estado.recorrente) {
        linhas.append(u"Recorrente: todo dia %1 de cada mês"_s.arg(m_estado.diaRecorrencia));
    }
    // An expense made of items shows how many lines it has, so three lines give "Itens: 3".
    // Otherwise the amount is shown, and a text that yields no value counts as 0 in this line.
    linhas.append(m_estado.usaItensEstoque()
                      ? u"Itens: %1"_s.arg(m_estado.linhas.size())
                      : u"Valor: "_s + wz::textoValor(m_estado.valorCentavos().value_or(0)));
    for (const QString &texto : linhas) {
        col->addWidget(plainTextLabel(texto, resumo));
    }
    // Taken from totalCentavos in both cases, so this label does not have to tell items from a
    // single value.
    auto *total = plainTextLabel(u"Total: "_s + wz::textoValor(m_estado.totalCentavos()), resumo);
    total->setObjectName(u"novaDespesaTotal"_s);
    total->setFont(pixelFont(14, QFont::Bold));
    col->addWidget(total);
    layout->addWidget(resumo);
    return box;
}

}  // namespace qv
