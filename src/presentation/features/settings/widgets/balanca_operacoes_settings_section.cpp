/*
 * Shows and edits how the scale and the DVR take part in weighing operations. One widget
 * summarises the active DVR and opens its registration; the other hosts it beside cards for the
 * quantity mode, the scale list and the photo channels. Each part is redrawn whole from member
 * state, so the pattern is to change the members and then call the matching render method. The
 * mode belongs to the owner, which gets clicks through a callback and answers with setModo(),
 * while style and channels are stored from here. Closing the registration dialog reloads the DVR
 * summary first and then, through its callback, the channels card.
 */
#include "presentation/features/settings/widgets/balanca_operacoes_settings_section.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/pesagem/widgets/dvr_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/dvr_icones.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/preferences/dvr_preferences.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Limits just what the drop-downs offer; comboCanal() still shows a stored channel above it.
constexpr int kCanaisOperacoes = 16;
// Item data of the channel drop-downs besides the channel numbers.
constexpr int kItemPadraoDoDvr = -1;
// Channel items use their own number from 1 up as data, so -1 and 0 cannot clash with a channel.
constexpr int kItemDesativado = 0;

const QString kTextoDvrCompleto =
    u"Cadastre o gravador usado na pesagem veicular e nas fotos automaticas durante compra e venda. O mesmo cadastro vale para todas as telas."_s;
const QString kTituloModo = u"Modo de pesagem (operações no PC)"_s;
const QString kTextoModo =
    u"Com estoque negativo, compras e entradas não alteram o valor médio. No smartphone, compra, venda e sócio são sempre pesagem manual."_s;
const QString kTituloEstilo = u"Manual e balança — campo de quantidade"_s;
const QString kTituloBalanca = u"Cadastro da balança"_s;
const QString kTextoBalanca = u"Defina qual balanca (rede ou cabo) e a padrao nas operacoes."_s;
const QString kTituloFotos = u"Fotos do DVR (opcional)"_s;
const QString kTextoFotos =
    u"Somente nos modos com balança. Com canais desativados, nenhuma foto é tirada. Se vazio, usa canais Tara/Bruto do DVR ativo."_s;

// The text pair of one radio tile, produced by tileModo() and tileEstilo() and drawn by
// tileOperacoes().
struct TileOperacoes {
    QString titulo;
    QString subtitulo;
};

// The switch has no default; a value outside the enumerators falls through to empty texts. A new
// mode needs a case here and an entry in the list that renderModo() walks, or it gets no tile.
TileOperacoes tileModo(SalesQuantityInputMode modo) {
    switch (modo) {
    case SalesQuantityInputMode::manual:
        return {u"Somente manual"_s, u"Padrao: digitação manual. Sem balança e sem fotos do DVR."_s};
    case SalesQuantityInputMode::manualAndScale:
        return {u"Manual e balança (F6)"_s,
                u"Escolha abaixo se o campo segue o peso ao focar ou fica vazio até F6. Fotos do DVR só com canais ativos."_s};
    case SalesQuantityInputMode::scaleOnly:
        return {u"Somente balança"_s,
                u"Quantidade só pela balança padrão. Fotos do DVR só se canais estiverem ativos abaixo."_s};
    }
    return {};
}

// Works like tileModo(), with renderModo() holding the matching list of styles.
TileOperacoes tileEstilo(SalesManualAndScaleEntryStyle estilo) {
    switch (estilo) {
    case SalesManualAndScaleEntryStyle::focusLiveScale:
        return {u"Foco no peso da balança"_s,
                u"Ao focar quantidade, mostra o peso ao vivo da balança. F6 libera digitação manual."_s};
    case SalesManualAndScaleEntryStyle::emptyUntilF6:
        return {u"Vazio até confirmar com F6"_s,
                u"Quantidade começa vazia; F6 grava o peso estável da balança. Também pode digitar."_s};
    }
    return {};
}

// Creates an empty card with a vertical layout. The render methods cast card->layout() to
// QVBoxLayout without a check, so the layout type must stay as it is here.
QFrame *cartaoOperacoes(const char *name, QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setObjectName(QString::fromLatin1(name));
    card->setFrameShape(QFrame::StyledPanel);
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, AppColors::current().surfaceContainerLow);
    card->setPalette(palette);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    return card;
}

// Empties a card before it is drawn again.
void limparCartaoOperacoes(QWidget *card) { esvaziarLayout(card->layout()); }

// A pixelSize of 0 keeps the inherited font size.
QLabel *textoOperacoes(const QString &text, QWidget *parent, int pixelSize = 0) {
    auto *label = new QLabel(text, parent);
    // DVR names pass through here; plain text makes a name such as "<b>Norte</b>" appear literally
    // instead of in bold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

QLabel *tituloOperacoes(const QString &text, QWidget *parent) {
    QLabel *label = textoOperacoes(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel *textoContornoOperacoes(const QString &text, QWidget *parent) {
    QLabel *label = textoOperacoes(text, parent, 12);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().outline);
    label->setPalette(palette);
    return label;
}

// A radio tile: the button with the title, the subtitle under it.
QWidget *tileOperacoes(const TileOperacoes &tile, bool selecionado, const QString &objectName, QWidget *parent,
                       std::function<void()> aoEscolher) {
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    auto *radio = new QRadioButton(tile.titulo, box);
    radio->setObjectName(objectName + u"Radio"_s);
    // Each radio sits in its own box, so Qt's exclusivity among siblings could not link the tiles
    // anyway. Which one is checked depends solely on selecionado.
    radio->setAutoExclusive(false);
    radio->setChecked(selecionado);
    // Qt has already toggled the button when this runs, so the handler first puts the old state
    // back. With manual active, a click on the scaleOnly tile checks it, this unchecks it, and the
    // tile stays unchecked until a redraw passes selecionado as true. The signal is clicked, which
    // setChecked() does not emit, so there is no loop.
    QObject::connect(radio, &QRadioButton::clicked, box, [radio, selecionado, aoEscolher = std::move(aoEscolher)] {
        // The owner decides what is selected; the tile shows it when redrawn.
        radio->setChecked(selecionado);
        // Must stay the last statement: the callback can lead to a redraw that empties the card
        // holding this radio.
        aoEscolher();
    });
    layout->addWidget(radio);
    QLabel *subtitle = textoOperacoes(tile.subtitulo, box, 12);
    subtitle->setContentsMargins(24, 0, 0, 0);
    QPalette palette = subtitle->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    subtitle->setPalette(palette);
    layout->addWidget(subtitle);
    return box;
}

QWidget *rotuladoOperacoes(const QString &label, QComboBox *combo, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(textoOperacoes(label, box));
    // Adding the drop-down to this layout also moves it from the card it was created on to this
    // box.
    layout->addWidget(combo);
    return box;
}

// Turns item data into a choice: -1 gives the default-constructed choice, 0 gives desativado, and
// 7 gives canal with number 7. The -1 test has to come first, since -1 would also satisfy the <= 0
// test below it.
BalancaDvrCanalEscolha escolhaDoItem(int data) {
    if (data == kItemPadraoDoDvr) {
        return {};
    }
    if (data <= kItemDesativado) {
        return {.tipo = BalancaDvrCanalEscolha::Tipo::desativado};
    }
    return {.tipo = BalancaDvrCanalEscolha::Tipo::canal, .canal = data};
}

// The opposite direction of escolhaDoItem(), used to find the item to select. A stored channel is
// returned unchanged, so 20 stays 20 even though no regular item carries it.
int itemDaEscolha(const BalancaDvrCanalEscolha &escolha) {
    switch (escolha.tipo) {
    case BalancaDvrCanalEscolha::Tipo::padraoDoDvr:
        return kItemPadraoDoDvr;
    case BalancaDvrCanalEscolha::Tipo::desativado:
        return kItemDesativado;
    case BalancaDvrCanalEscolha::Tipo::canal:
        return escolha.canal;
    }
    return kItemPadraoDoDvr;
}

}  // namespace

// ---- the DVR section -----------------------------------------------------------

DvrIntelbrasSettingsSection::DvrIntelbrasSettingsSection(bool compacto, std::function<void()> aoFechar,
                                                         QWidget *parent)
    : QFrame(parent), m_compacto(compacto), m_aoFechar(std::move(aoFechar)) {
    setObjectName(compacto ? u"dvrIntelbrasCompacto"_s : u"dvrIntelbrasSection"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // In the compact form the whole frame acts as the button, through mouseReleaseEvent(), and the
    // cursor signals that.
    if (m_compacto) {
        setCursor(Qt::PointingHandCursor);
    }
    render();
    // Queued, so the creator can connect to carregado() before the first load begins; until then
    // the spinner drawn above stays visible.
    QMetaObject::invokeMethod(this, [this] { spawn(carregar()); }, Qt::QueuedConnection);
}

// Gives an empty text without an active DVR. The compact form shows name and IP; the full form
// shows the IP, then for example " - Canal tara 1 - Canal bruto 2", followed by " - 3 cadastros"
// when three are registered. The count is left out below two.
QString DvrIntelbrasSettingsSection::subtitulo() const {
    if (!m_ativo) {
        return QString();
    }
    if (m_compacto) {
        return m_ativo->nome + u" - "_s + m_ativo->ip;
    }
    QString text = u"IP "_s + m_ativo->ip + u" - Canal tara "_s + QString::number(m_ativo->canalTara) +
                   u" - Canal bruto "_s + QString::number(m_ativo->canalBruto);
    if (m_quantidade >= 2) {
        text += u" - "_s + QString::number(m_quantidade) + u" cadastros"_s;
    }
    return text;
}

// Draws one of three bodies: the spinner, the compact row or the full block. It reads m_loading,
// m_compacto, m_ativo and m_quantidade, so call it after changing them.
void DvrIntelbrasSettingsSection::render() {
    const AppColors &colors = AppColors::current();
    if (m_body) {
        // Hiding and detaching take the old body off the screen and out of m_layout at once, while
        // deleteLater() lets a handler still running inside it finish.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (m_loading) {
        layout->setContentsMargins(0, 16, 0, 16);
        auto *ring = new QuarvProgressRing(28, colors.primary, m_body);
        ring->setObjectName(u"dvrIntelbrasCarregando"_s);
        layout->addWidget(ring, 0, Qt::AlignCenter);
        return;
    }
    if (m_compacto) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *icon = new QLabel(m_body);
        icon->setPixmap(dvrIconeCamera(24, colors.primary).pixmap(24, 24));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(tituloOperacoes(kTitulo, m_body));
        QLabel *sub = textoOperacoes(m_ativo ? subtitulo() : kNenhumAtivoCompacto, m_body);
        sub->setObjectName(u"dvrIntelbrasSubtitulo"_s);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        auto *chevron = new QLabel(m_body);
        chevron->setPixmap(QuarvIcon(QuarvGlyph::chevronRight).pixmap(20, colors.onSurfaceVariant));
        row->addWidget(chevron);
        layout->addLayout(row);
        return;
    }
    layout->addWidget(tituloOperacoes(kTitulo, m_body));
    layout->addWidget(textoOperacoes(kTextoDvrCompleto, m_body, 13));
    if (!m_ativo) {
        QLabel *none = textoContornoOperacoes(kNenhumAtivo, m_body);
        none->setObjectName(u"dvrIntelbrasNenhum"_s);
        layout->addWidget(none);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *avatar = new QLabel(m_body);
        // The fixed 40 pixel square and the 20 pixel radius below together make a circle; change
        // one and the other has to follow.
        avatar->setFixedSize(40, 40);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setPixmap(dvrIconeCamera(22, colors.onPrimaryContainer).pixmap(22, 22));
        avatar->setStyleSheet(u"QLabel { background: %1; border-radius: 20px; }"_s.arg(colors.primaryContainer.name()));
        row->addWidget(avatar);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *name = textoOperacoes(m_ativo->nome, m_body);
        name->setObjectName(u"dvrIntelbrasNome"_s);
        texts->addWidget(name);
        QLabel *sub = textoOperacoes(subtitulo(), m_body, 12);
        sub->setObjectName(u"dvrIntelbrasSubtitulo"_s);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        layout->addLayout(row);
    }
    auto *button = new QPushButton(QuarvIcon(QuarvGlyph::settings).toQIcon(18, colors.primary),
                                   m_ativo ? kEditarOuTrocar : kConfigurar, m_body);
    button->setObjectName(u"configurarDvr"_s);
    connect(button, &QPushButton::clicked, this, [this] { spawn(configurar()); });
    layout->addWidget(button, 0, Qt::AlignLeft);
}

// Opens the registration on a left click in the compact form, once loading is done. The position
// is tested at release, so pressing and then dragging out of the frame cancels the click. The full
// form ignores clicks here and uses its button.
void DvrIntelbrasSettingsSection::mouseReleaseEvent(QMouseEvent *event) {
    QFrame::mouseReleaseEvent(event);
    if (m_compacto && !m_loading && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        spawn(configurar());
    }
}

// Reads the list, for its count, and then the active DVR. The members are assigned after both
// reads have finished, so a load that stops halfway leaves the previous summary whole.
QCoro::Task<> DvrIntelbrasSettingsSection::carregar() {
    auto lendoLista = DvrPreferences::carregarLista();
    const std::optional<QList<DvrConfig>> lista = co_await guarded(this, std::move(lendoLista));
    if (!lista) {
        co_return;
    }
    auto lendoAtivo = DvrPreferences::carregarAtivo();
    // The outer optional tells whether the guarded wait gave a result, the inner one whether a DVR
    // is active. An empty inner value is a normal state and still has to reach render().
    const std::optional<std::optional<DvrConfig>> ativo = co_await guarded(this, std::move(lendoAtivo));
    if (!ativo) {
        co_return;
    }
    m_ativo = *ativo;
    m_quantidade = static_cast<int>(lista->size());
    // Stays false from here on, so later reloads replace the summary directly without going back
    // to the spinner.
    m_loading = false;
    render();
    Q_EMIT carregado();
}

// Runs the dialog, reloads this section, notifies the owner and then shows a message. The owner is
// told after the reload, so it finds this section up to date.
QCoro::Task<> DvrIntelbrasSettingsSection::configurar() {
    auto mostrando = mostrarDialogoCadastroDvr(this);
    const std::optional<std::optional<DvrCadastroResultado>> fechado = co_await guarded(this, std::move(mostrando));
    if (!fechado) {
        co_return;
    }
    // Whatever the registration returned (a deletion returns nothing), the
    // stores are read again.
    auto recarregando = carregar();
    const bool aberta = co_await guarded(this, std::move(recarregando));
    if (!aberta) {
        co_return;
    }
    if (m_aoFechar) {
        // The callback runs foreign code that may destroy this section and m_aoFechar with it. The
        // local copy keeps the function alive while it runs, and the QPointer tells afterwards
        // whether members may still be touched.
        const std::function<void()> aoFechar = m_aoFechar;
        const QPointer<DvrIntelbrasSettingsSection> self(this);
        aoFechar();
        if (!self) {
            co_return;
        }
    }
    // m_ativo was just read again, so the message names the DVR that is active now, and none
    // appears when the dialog leaves no active one.
    if (m_ativo) {
        QuarvFeedback::showInfoSnack(this, u"DVR \""_s + m_ativo->nome + u"\" configurado."_s);
    }
}

// ---- the operations section ----------------------------------------------------

BalancaOperacoesSettingsSection::BalancaOperacoesSettingsSection(
    SalesQuantityInputMode modo, std::function<void(SalesQuantityInputMode)> aoEscolherModo, QWidget *parent)
    : QWidget(parent), m_modo(modo), m_aoEscolherModo(std::move(aoEscolherModo)) {
    setObjectName(u"balancaOperacoesSection"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    QFrame *cartaoDvr = cartaoOperacoes("cartaoDvrIntelbras", this);
    cartaoDvr->layout()->setContentsMargins(16, 16, 16, 16);
    // The callback is kept by the child section and may run after long waits, so it holds a
    // QPointer and checks it rather than capturing this unprotected.
    const QPointer<BalancaOperacoesSettingsSection> self(this);
    // Passing false selects the full form. Its callback reloads the channels card, whose hint
    // depends on whether a DVR is active.
    m_secaoDvr = new DvrIntelbrasSettingsSection(
        false,
        [self] {
            if (self) {
                spawn(self->carregarCanais());
            }
        },
        cartaoDvr);
    cartaoDvr->layout()->addWidget(m_secaoDvr);
    layout->addWidget(cartaoDvr);

    m_cartaoModo = cartaoOperacoes("cartaoModoPesagem", this);
    layout->addWidget(m_cartaoModo);

    QFrame *cartaoBalanca = cartaoOperacoes("cartaoCadastroBalanca", this);
    cartaoBalanca->layout()->addWidget(tituloOperacoes(kTituloBalanca, cartaoBalanca));
    cartaoBalanca->layout()->addWidget(textoOperacoes(kTextoBalanca, cartaoBalanca));
    auto *abrir = new QPushButton(QuarvIcon(QuarvGlyph::scale).toQIcon(18, AppColors::current().primary),
                                  kAbrirBalancas, cartaoBalanca);
    abrir->setObjectName(u"abrirBalancas"_s);
    connect(abrir, &QPushButton::clicked, this, &BalancaOperacoesSettingsSection::balancasRequested);
    static_cast<QVBoxLayout *>(cartaoBalanca->layout())->addWidget(abrir, 0, Qt::AlignLeft);
    layout->addWidget(cartaoBalanca);

    m_cartaoFotos = cartaoOperacoes("cartaoFotosDvr", this);
    layout->addWidget(m_cartaoFotos);
    layout->addStretch(1);

    // The mode card can be drawn at once from the mode handed in; the photos card shows its
    // spinner until carregarCanais() finishes. The queued iniciar() then brings in the stored
    // style and channels.
    renderModo();
    renderFotos();
    QMetaObject::invokeMethod(this, [this] { spawn(iniciar()); }, Qt::QueuedConnection);
}

// The owner's way to change the mode: it redraws without calling m_aoEscolherModo, so it cannot
// loop back. The style is read again too, provided the preferences are loaded; otherwise the
// current m_estilo is kept until iniciar() reads it.
void BalancaOperacoesSettingsSection::setModo(SalesQuantityInputMode modo) {
    m_modo = modo;
    if (SalesMobileSpecialPreferences::isLoaded()) {
        m_estilo = SalesMobileSpecialPreferences::manualAndScaleEntryStyle();
    }
    renderModo();
}

// Empties and refills the card from m_modo and m_estilo. The card itself stays, so its position in
// the outer layout does not change.
void BalancaOperacoesSettingsSection::renderModo() {
    limparCartaoOperacoes(m_cartaoModo);
    auto *layout = static_cast<QVBoxLayout *>(m_cartaoModo->layout());
    layout->addWidget(tituloOperacoes(kTituloModo, m_cartaoModo));
    layout->addWidget(textoOperacoes(kTextoModo, m_cartaoModo, 13));
    for (const SalesQuantityInputMode modo : {SalesQuantityInputMode::manual, SalesQuantityInputMode::manualAndScale,
                                              SalesQuantityInputMode::scaleOnly}) {
        const QPointer<BalancaOperacoesSettingsSection> self(this);
        layout->addWidget(tileOperacoes(tileModo(modo), modo == m_modo, u"modo_"_s + salesQuantityInputModeId(modo),
                                        m_cartaoModo, [self, modo] {
                                            // A click just reports the mode; m_modo keeps its
                                            // value until the owner calls setModo(). Without a
                                            // callback, the click has no effect.
                                            if (self && self->m_aoEscolherModo) {
                                                self->m_aoEscolherModo(modo);
                                            }
                                        }));
    }
    // The entry style matters when both typing and the scale are allowed, so its tiles appear in
    // the manualAndScale mode alone.
    if (m_modo != SalesQuantityInputMode::manualAndScale) {
        return;
    }
    auto *divider = new QFrame(m_cartaoModo);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    layout->addWidget(tituloOperacoes(kTituloEstilo, m_cartaoModo));
    for (const SalesManualAndScaleEntryStyle estilo :
         {SalesManualAndScaleEntryStyle::focusLiveScale, SalesManualAndScaleEntryStyle::emptyUntilF6}) {
        const QPointer<BalancaOperacoesSettingsSection> self(this);
        layout->addWidget(tileOperacoes(tileEstilo(estilo), estilo == m_estilo,
                                        u"estilo_"_s + salesManualAndScaleEntryStyleId(estilo), m_cartaoModo,
                                        [self, estilo] {
                                            if (self) {
                                                spawn(self->escolherEstilo(estilo));
                                            }
                                        }));
    }
}

// Builds one channel drop-down: the DVR default at index 0, desativado at 1, then channels 1 to 16
// at indexes 2 to 17, so channel 3 is found at index 4. The painel flag decides which of the two
// stored choices a selection changes.
QComboBox *BalancaOperacoesSettingsSection::comboCanal(const char *name, const QString &padrao,
                                                       const BalancaDvrCanalEscolha &escolha, bool painel) {
    auto *combo = new QComboBox(m_cartaoFotos);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItem(padrao, kItemPadraoDoDvr);
    combo->addItem(kDesativado, kItemDesativado);
    for (int canal = 1; canal <= kCanaisOperacoes; ++canal) {
        combo->addItem(u"Canal "_s + QString::number(canal), canal);
    }
    // Searched by data, not computed, because two special items precede the channels. Channel 20
    // is not found and gets an extra item at index 18.
    const int index = combo->findData(itemDaEscolha(escolha));
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else {
        // A stored channel above the offered ones is still shown as it is.
        combo->addItem(u"Canal "_s + QString::number(escolha.canal), escolha.canal);
        combo->setCurrentIndex(combo->count() - 1);
    }
    const QPointer<BalancaOperacoesSettingsSection> self(this);
    // The activated signal comes from a user's selection and not from setCurrentIndex(), so
    // drawing the card again does not write to the store.
    connect(combo, &QComboBox::activated, this, [self, combo, painel](int chosen) {
        if (!self || chosen < 0) {
            return;
        }
        const BalancaDvrCanalEscolha nova = escolhaDoItem(combo->itemData(chosen).toInt());
        spawn(painel ? self->escolherCanalPainel(nova) : self->escolherCanalPlataforma(nova));
    });
    return combo;
}

// Draws the photos card from m_loading, m_nomeDvr, m_painel and m_plataforma; both drop-downs are
// created anew on each call.
void BalancaOperacoesSettingsSection::renderFotos() {
    limparCartaoOperacoes(m_cartaoFotos);
    auto *layout = static_cast<QVBoxLayout *>(m_cartaoFotos->layout());
    if (m_loading) {
        auto *ring = new QuarvProgressRing(28, AppColors::current().primary, m_cartaoFotos);
        ring->setObjectName(u"fotosDvrCarregando"_s);
        layout->addWidget(ring, 0, Qt::AlignCenter);
        return;
    }
    layout->addWidget(tituloOperacoes(kTituloFotos, m_cartaoFotos));
    layout->addWidget(textoOperacoes(kTextoFotos, m_cartaoFotos, 13));
    // Without an active DVR the hint is added, but the drop-downs below are still drawn, so
    // channels can be chosen before a DVR is registered.
    if (!m_nomeDvr) {
        QLabel *hint = textoContornoOperacoes(kSemDvr, m_cartaoFotos);
        hint->setObjectName(u"fotosDvrSemDvr"_s);
        layout->addWidget(hint);
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(rotuladoOperacoes(u"Painel da balança"_s,
                                     comboCanal("canalPainelBalanca", kPadraoPainel, m_painel, true), m_cartaoFotos),
                   1);
    row->addWidget(rotuladoOperacoes(u"Plataforma de pesagem"_s,
                                     comboCanal("canalPlataformaBalanca", kPadraoPlataforma, m_plataforma, false),
                                     m_cartaoFotos),
                   1);
    auto *rowBox = new QWidget(m_cartaoFotos);
    // Installing the row here moves its two labelled boxes from the card to rowBox, so the card's
    // layout holds the row as a single widget.
    rowBox->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rowBox);
}

// The preferences have to be loaded before the style is read from them. The mode card is redrawn
// right away, without waiting for the channel reads that follow.
QCoro::Task<> BalancaOperacoesSettingsSection::iniciar() {
    auto carregando = SalesMobileSpecialPreferences::ensureLoaded();
    const bool aberta = co_await guarded(this, std::move(carregando));
    if (!aberta) {
        co_return;
    }
    m_estilo = SalesMobileSpecialPreferences::manualAndScaleEntryStyle();
    renderModo();
    co_await carregarCanais();
}

// Loads the photos card, both at the start and each time the DVR section reports a closed
// registration. The three reads finish before any member changes, so the card cannot mix old and
// new values if one of them stops early.
QCoro::Task<> BalancaOperacoesSettingsSection::carregarCanais() {
    auto lendoPainel = BalancaDvrCanaisPreferences::carregarEscolhaPainel();
    const std::optional<BalancaDvrCanalEscolha> painel = co_await guarded(this, std::move(lendoPainel));
    if (!painel) {
        co_return;
    }
    auto lendoPlataforma = BalancaDvrCanaisPreferences::carregarEscolhaPlataforma();
    const std::optional<BalancaDvrCanalEscolha> plataforma = co_await guarded(this, std::move(lendoPlataforma));
    if (!plataforma) {
        co_return;
    }
    auto lendoAtivo = DvrPreferences::carregarAtivo();
    const std::optional<std::optional<DvrConfig>> ativo = co_await guarded(this, std::move(lendoAtivo));
    if (!ativo) {
        co_return;
    }
    m_painel = *painel;
    m_plataforma = *plataforma;
    // Cleared first, so that a DVR that is no longer active brings the hint back.
    m_nomeDvr.reset();
    if (*ativo) {
        m_nomeDvr = (*ativo)->nome;
    }
    m_loading = false;
    // Drawn before the signal below, so a listener finds the finished drop-downs.
    renderFotos();
    Q_EMIT carregado();
}

QCoro::Task<> BalancaOperacoesSettingsSection::escolherEstilo(SalesManualAndScaleEntryStyle estilo) {
    // The style is shown before it is stored, so the tile responds at once; the channel handlers
    // further down store first and redraw afterwards.
    m_estilo = estilo;
    renderModo();
    auto salvando = SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(estilo);
    // The result is ignored because no step follows that would touch this object.
    co_await guarded(this, std::move(salvando));
}

namespace {

// "Desativado" is stored as the disabled channel; the DVR's own channel is the
// absence of a choice.
QCoro::Task<> salvarEscolhaOperacoes(bool painel, BalancaDvrCanalEscolha escolha) {
    // Maps a choice to the store: the DVR default clears the entry, the other two kinds save one.
    // It is a free coroutine with its own copy of the choice, so it does not depend on the section
    // while it waits.
    switch (escolha.tipo) {
    case BalancaDvrCanalEscolha::Tipo::padraoDoDvr:
        if (painel) {
            co_await BalancaDvrCanaisPreferences::limparCanalPainel();
        } else {
            co_await BalancaDvrCanaisPreferences::limparCanalPlataforma();
        }
        co_return;
    case BalancaDvrCanalEscolha::Tipo::desativado:
    case BalancaDvrCanalEscolha::Tipo::canal: {
        // Stays empty for desativado and holds the number for canal, so the save call receives
        // either an empty optional or, for example, 5.
        std::optional<int> canal;
        if (escolha.tipo == BalancaDvrCanalEscolha::Tipo::canal) {
            canal = escolha.canal;
        }
        if (painel) {
            co_await BalancaDvrCanaisPreferences::salvarCanalPainel(canal);
        } else {
            co_await BalancaDvrCanaisPreferences::salvarCanalPlataforma(canal);
        }
        co_return;
    }
    }
}

}  // namespace

QCoro::Task<> BalancaOperacoesSettingsSection::escolherCanalPainel(BalancaDvrCanalEscolha escolha) {
    // The true picks the panel's entry in the store; escolherCanalPlataforma() passes false for
    // the platform's.
    auto salvando = salvarEscolhaOperacoes(true, escolha);
    const bool aberta = co_await guarded(this, std::move(salvando));
    if (!aberta) {
        co_return;
    }
    // Updated after the save has finished, so m_painel does not run ahead of the store; the redraw
    // then selects the item from it.
    m_painel = escolha;
    renderFotos();
}

QCoro::Task<> BalancaOperacoesSettingsSection::escolherCanalPlataforma(BalancaDvrCanalEscolha escolha) {
    auto salvando = salvarEscolhaOperacoes(false, escolha);
    const bool aberta = co_await guarded(this, std::move(salvando));
    if (!aberta) {
        co_return;
    }
    // Just the platform's choice changes; the redraw rebuilds the panel's drop-down as well, from
    // the untouched m_painel.
    m_plataforma = escolha;
    renderFotos();
}

}  // namespace qv
