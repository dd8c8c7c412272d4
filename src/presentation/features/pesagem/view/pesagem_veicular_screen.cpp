/*
 * Builds the truck weighing screen once and afterwards redraws it from m_state, which the ticket
 * side and the scale side share. At construction the scale, the cameras and the operator's open
 * ticket start loading independently. A ticket answered by the service goes through aplicarTicket,
 * which replaces the ticket, refills the fields and redraws everything. A timer drives
 * pollLeituraBalanca, whose frames reach registrarLeitura; the end of the poll decides whether the
 * scale is online and which stable weight a capture may take. The coroutines check that the screen
 * still exists after a wait before they touch its members.
 */
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/pesagem_cabecalho_strip.h"
#include "presentation/features/pesagem/widgets/pesagem_hero_panel.h"
#include "presentation/features/pesagem/widgets/pesagem_timeline_panel.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_live_reader_io.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The dark layer over the screen while an operation runs: it takes every
// pointer event, so nothing under it can be clicked.
class PesagemBusyOverlay : public QWidget {
public:
    explicit PesagemBusyOverlay(QWidget *parent) : QWidget(parent) {
        // An event that is not accepted would otherwise travel on to the parent, which is the
        // screen itself.
        setAttribute(Qt::WA_NoMousePropagation);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch(1);
        layout->addWidget(new QuarvProgressRing(44, QColor(Qt::white), this), 0, Qt::AlignCenter);
        layout->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Alpha 110 of 255 is about 43 %, so the screen stays readable under the layer.
        painter.fillRect(rect(), QColor(0, 0, 0, 110));
    }
    // QWidget ignores these events by default, hence the explicit accept in the four handlers.
    // Keys are not stopped here: the capture shortcut looks at the busy mark itself.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

// The content follows the width of the area and scrolls only vertically. The viewport is not
// filled, so that the screen's background shows through.
QScrollArea *pesagemColunaScroll(QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget *pesagemPainel(QWidget *child, QWidget *parent) {
    return new FinanceDarkPanel({.child = child, .padding = QMargins(16, 16, 16, 16)}, parent);
}

// Editable text: a line or text editor that takes typing, a spin box or an
// editable drop-down.
bool pesagemEditavel(const QWidget *widget) {
    // A read-only editor counts as not editable, so the capture keys keep working while such a
    // field has the focus.
    if (const auto *line = qobject_cast<const QLineEdit *>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto *text = qobject_cast<const QTextEdit *>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget)) {
        return !spin->isReadOnly();
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
        return combo->isEditable();
    }
    return false;
}

// Raises the first character after a space and leaves the others as typed: "ana de SOUZA" becomes
// "Ana De SOUZA". Characters are replaced one for one, so the length stays the same and a saved
// cursor position still fits.
QString pesagemCapitalizarPalavras(const QString &text) {
    QString out = text;
    bool inicio = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return out;
}

}  // namespace

// ----- construction -----

PesagemVeicularScreen::PesagemVeicularScreen(QWidget *parent) : PesagemVeicularScreen(Dependencias{}, parent) {}

PesagemVeicularScreen::PesagemVeicularScreen(Dependencias dependencias, QWidget *parent)
    : QWidget(parent), m_dependencias(std::move(dependencias)) {
    // Without an injected data source the member keeps its default one.
    if (m_dependencias.dataSource) {
        m_dataSource = *m_dependencias.dataSource;
    }
    // Lets the screen itself hold the focus, by click or by Tab. While it does, no text field
    // takes the keys and the capture shortcut works.
    setFocusPolicy(Qt::StrongFocus);
    // The fields come first because the panels of the layout are built around them, and the layout
    // must be complete before atualizarTudo writes to its widgets.
    criarCampos();
    construirLayout();
    // The timer is only prepared here. It starts once a scale is known, so it must exist before
    // carregarBalanca runs, which stops and starts it.
    m_poll = std::make_unique<ClockTimer>();
    m_poll->setSingleShot(false);
    m_poll->setInterval(kIntervaloPoll);
    connect(m_poll.get(), &ClockTimer::timeout, this, [this]() { spawn(pollLeituraBalanca()); });
    // The filter sits on the application because a key goes to the widget with the focus, often a
    // child, and the shortcut must see it before that widget does.
    qApp->installEventFilter(this);
    // The first draw passes true so that the hero panel and the timeline are told there is no
    // ticket yet.
    atualizarTudo(true);

    // The scale, the cameras and the ticket load side by side.
    spawn(carregarBalanca());
    carregarCameras();
    spawn(carregarTicketAberto());
}

PesagemVeicularScreen::~PesagemVeicularScreen() {
    // Taken off before the members go, so that no event sent during the teardown reaches
    // eventFilter.
    qApp->removeEventFilter(this);
    if (m_poll) {
        m_poll->stop();
    }
}

void PesagemVeicularScreen::criarCampos() {
    // The fields exist from the start, hidden, because the ticket code reads and writes them
    // whether or not a panel shows them. A field becomes visible when campo() moves it into its
    // box.
    for (QLineEdit **field : {&m_campos.placaVeiculo, &m_campos.placaCarreta, &m_campos.motorista,
                              &m_campos.transportadora, &m_campos.cliente, &m_campos.classificacao,
                              &m_campos.observacoes, &m_campos.valorKg, &m_campos.desconto}) {
        *field = new QLineEdit(this);
        (*field)->hide();
    }
    // campo() sets this flag again from its options, so a panel that places this field has to ask
    // for somenteLeitura as well.
    m_campos.cliente->setReadOnly(true);
    // The header shows what is typed in these.
    for (QLineEdit *field : {m_campos.placaVeiculo, m_campos.motorista, m_campos.cliente}) {
        // textChanged also fires on setText, so the header follows a ticket applied by
        // aplicarTicket as well as typing.
        connect(field, &QLineEdit::textChanged, this, [this]() { atualizarCabecalho(); });
    }
}

void PesagemVeicularScreen::construirLayout() {
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(construirCabecalho());
    layout->addWidget(construirCorpo(), 1);
    m_statusBar = new QLabel(m_state.statusText, inner);
    // The status line includes text from the service, such as the ticket code. Plain text keeps
    // markup in it from being interpreted.
    m_statusBar->setTextFormat(Qt::PlainText);
    m_statusBar->setContentsMargins(16, 6, 16, 6);
    m_statusBar->setStyleSheet(u"color: %1;"_s.arg(FinancePalette::of(this).textMuted.name()));
    layout->addWidget(m_statusBar);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new FinanceScreenBackground(inner, this));

    // The overlay belongs to no layout, because it has to lie over the others. setBusy and
    // resizeEvent give it its size.
    m_overlay = new PesagemBusyOverlay(this);
    m_overlay->hide();
}

QWidget *PesagemVeicularScreen::construirCabecalho() {
    m_cabecalho = new PesagemCabecalhoStrip;
    connect(m_cabecalho, &PesagemCabecalhoStrip::configurarBalancaPedido, this,
            [this]() { spawn(abrirCadastroBalanca()); });
    connect(m_cabecalho, &PesagemCabecalhoStrip::configurarDvrPedido, this, [this]() { abrirConfiguracaoDvr(); });
    return m_cabecalho;
}

QWidget *PesagemVeicularScreen::construirCorpo() {
    m_corpo = new QStackedWidget;
    // The width of the body decides between one and two columns, so its own resizes are watched.
    m_corpo->installEventFilter(this);

    auto *carregando = new QWidget(m_corpo);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    carregandoLayout->addStretch(1);
    carregandoLayout->addWidget(new QuarvProgressRing(40, FinancePalette::of(this).accent, carregando), 0,
                                Qt::AlignCenter);
    carregandoLayout->addStretch(1);
    // This is page 0 and m_conteudo, added at the end, is page 1. atualizarCorpo selects them by
    // these numbers, so the order of the two addWidget calls matters.
    m_corpo->addWidget(carregando);

    // The left column: the empty state or the ticket; the identification
    // panel moves between the two.
    m_colunaEsquerda = new QWidget;
    auto *esquerda = new QVBoxLayout(m_colunaEsquerda);
    esquerda->setContentsMargins(0, 0, 0, 0);
    esquerda->setSpacing(12);

    auto *vazio = new QWidget;
    auto *vazioLayout = new QVBoxLayout(vazio);
    vazioLayout->setContentsMargins(0, 0, 0, 0);
    vazioLayout->setSpacing(12);
    auto *vazioTitulo = new QLabel(PesagemVeicularTexts::vazioTitulo, vazio);
    const FinanceTextStyle titulo = FinanceDashboardTheme::tituloSecao(this);
    vazioTitulo->setFont(titulo.font);
    vazioTitulo->setStyleSheet(u"color: %1;"_s.arg(titulo.color.name()));
    auto *vazioLinha = new QLabel(PesagemVeicularTexts::vazioLinha, vazio);
    vazioLinha->setWordWrap(true);
    vazioLinha->setStyleSheet(u"color: %1;"_s.arg(FinancePalette::of(this).textMuted.name()));
    vazioLayout->addWidget(vazioTitulo);
    vazioLayout->addWidget(vazioLinha);
    // An empty place for the identification panel. There is a single panel, and it sits either
    // here or in the matching slot of the ticket view.
    m_vazioSlotIdentificacao = new QVBoxLayout;
    m_vazioSlotIdentificacao->setContentsMargins(0, 0, 0, 0);
    vazioLayout->addLayout(m_vazioSlotIdentificacao);
    m_botaoCriarTicket = criarBotaoCriarTicket();
    vazioLayout->addWidget(m_botaoCriarTicket);
    m_vazio = pesagemPainel(vazio, m_colunaEsquerda);
    esquerda->addWidget(m_vazio);

    m_comTicket = new QWidget(m_colunaEsquerda);
    auto *comTicket = new QVBoxLayout(m_comTicket);
    comTicket->setContentsMargins(0, 0, 0, 0);
    comTicket->setSpacing(12);
    m_hero = new PesagemHeroPanel;
    comTicket->addWidget(pesagemPainel(m_hero, m_comTicket));
    m_comTicketSlotIdentificacao = new QVBoxLayout;
    m_comTicketSlotIdentificacao->setContentsMargins(0, 0, 0, 0);
    comTicket->addLayout(m_comTicketSlotIdentificacao);
    m_confirmarDescarga = criarPainelConfirmarDescarga();
    comTicket->addWidget(m_confirmarDescarga);
    m_botoes = criarBotoesOperacionais();
    comTicket->addWidget(m_botoes);
    esquerda->addWidget(m_comTicket);
    esquerda->addStretch(1);

    m_identificacao = criarPainelIdentificacao();
    // The panel starts in the empty state, which fits a screen that has no ticket yet.
    m_vazioSlotIdentificacao->addWidget(m_identificacao);

    m_colunaDireita = new QWidget;
    auto *direita = new QVBoxLayout(m_colunaDireita);
    direita->setContentsMargins(0, 0, 0, 0);
    direita->setSpacing(12);
    m_timeline = new PesagemTimelinePanel;
    direita->addWidget(pesagemPainel(m_timeline, m_colunaDireita));
    m_cameras = criarPainelCameras();
    direita->addWidget(m_cameras);
    direita->addStretch(1);

    m_conteudo = new QWidget(m_corpo);
    m_colunasLayout = new QHBoxLayout(m_conteudo);
    m_colunasLayout->setContentsMargins(16, 12, 16, 12);
    m_colunasLayout->setSpacing(12);
    m_scrollEsquerda = pesagemColunaScroll(m_conteudo);
    m_scrollDireita = pesagemColunaScroll(m_conteudo);
    // With stretches 7 and 3 the left column gets about 70 % of the width.
    m_colunasLayout->addWidget(m_scrollEsquerda, 7);
    m_colunasLayout->addWidget(m_scrollDireita, 3);
    // One column: both in one scrolling area, the left content first.
    auto *unico = new QWidget;
    m_umaColunaLayout = new QVBoxLayout(unico);
    m_umaColunaLayout->setContentsMargins(0, 0, 0, 0);
    m_umaColunaLayout->setSpacing(12);
    m_scrollUnico = pesagemColunaScroll(m_conteudo);
    m_scrollUnico->setWidget(unico);
    m_colunasLayout->addWidget(m_scrollUnico, 1);
    // The flag has to agree with the arrangement built here. atualizarColunas returns early when
    // the wanted number of columns equals it, so a wrong start value would leave the columns where
    // they are.
    m_duasColunas = true;
    m_scrollEsquerda->setWidget(m_colunaEsquerda);
    m_scrollDireita->setWidget(m_colunaDireita);
    m_scrollUnico->hide();
    m_corpo->addWidget(m_conteudo);
    return m_corpo;
}

// ----- what the screen shows -----

void PesagemVeicularScreen::atualizarTudo(bool ticketMudou) {
    // The panels take a null pointer for "no ticket". They are given the ticket only when it
    // changed, which spares the hero panel and the timeline a rebuild when just the status or the
    // loading mark moved.
    const PesagemTicketOperacional *ticket = m_state.ticket ? &*m_state.ticket : nullptr;
    if (ticketMudou) {
        m_hero->setTicket(ticket);
        m_timeline->setTicket(ticket);
    }
    atualizarCabecalho();
    m_hero->setPesoAoVivo(m_state.pesoAoVivo, m_state.online);
    atualizarCorpo();
    if (m_statusBar->text() != m_state.statusText) {
        m_statusBar->setText(m_state.statusText);
    }
    atualizarAcoes();
    atualizarIdentificacao();
    Q_EMIT stateChanged();
}

void PesagemVeicularScreen::atualizarCabecalho() {
    // The fields are connected before the header is built, so a text change can arrive while there
    // is no header.
    if (!m_cabecalho) {
        return;
    }
    const PesagemIdentificacaoTextos textos{m_campos.placaVeiculo->text(), m_campos.cliente->text(),
                                            m_campos.motorista->text()};
    m_cabecalho->setValores(pesagemCabecalhoValores(m_state, textos, Clock::current().now()), m_state.online);
}

void PesagemVeicularScreen::atualizarPesoAoVivo() {
    // The short path for readings: while a truck settles, weights can come often, and only the two
    // places that draw the live weight are touched.
    m_cabecalho->setPesoAoVivo(pesagemFormatarKgAoVivo(m_state.pesoAoVivo), m_state.online);
    m_hero->setPesoAoVivo(m_state.pesoAoVivo, m_state.online);
}

void PesagemVeicularScreen::atualizarCorpo() {
    m_corpo->setCurrentIndex(m_state.loading ? 0 : 1);
    const bool comTicket = m_state.temTicket();
    QVBoxLayout *slot = comTicket ? m_comTicketSlotIdentificacao : m_vazioSlotIdentificacao;
    // The panel is moved only when it sits in the other view. A change of parent hides a widget
    // and can take the focus from it, which an ordinary redraw must not do while someone types.
    if (m_identificacao && m_identificacao->parentWidget() != slot->parentWidget()) {
        slot->addWidget(m_identificacao);
    }
    // temTicket() also asks for an id of at least 1, so a stored ticket with id 0 still shows the
    // empty state.
    m_vazio->setVisible(!comTicket);
    m_comTicket->setVisible(comTicket);
    if (m_confirmarDescarga) {
        // aguardandoConfirmarDescarga() does not look at the id, hence the extra test.
        m_confirmarDescarga->setVisible(comTicket && m_state.aguardandoConfirmarDescarga());
    }
    if (m_botaoCriarTicket) {
        m_botaoCriarTicket->setEnabled(!m_state.busy);
    }
    atualizarColunas();
}

void PesagemVeicularScreen::atualizarColunas() {
    const bool duas = m_corpo->width() >= kLarguraDuasColunas;
    // Resizes come in long runs. The widgets are moved only when the width crosses the limit.
    if (duas == m_duasColunas) {
        return;
    }
    m_duasColunas = duas;
    if (duas) {
        // The columns leave the shared layout before the scroll areas take them over. The two
        // areas are shown only once they have their content.
        m_umaColunaLayout->removeWidget(m_colunaEsquerda);
        m_umaColunaLayout->removeWidget(m_colunaDireita);
        m_scrollEsquerda->setWidget(m_colunaEsquerda);
        m_scrollDireita->setWidget(m_colunaDireita);
        m_scrollUnico->hide();
        m_scrollEsquerda->show();
        m_scrollDireita->show();
    } else {
        // A scroll area owns its widget. takeWidget releases the column without deleting it, and
        // leaves it without a parent until the shared layout adopts it just below.
        m_scrollEsquerda->takeWidget();
        m_scrollDireita->takeWidget();
        m_umaColunaLayout->addWidget(m_colunaEsquerda);
        m_umaColunaLayout->addWidget(m_colunaDireita);
        // Losing the parent hid the columns, so they are shown again explicitly.
        m_colunaEsquerda->show();
        m_colunaDireita->show();
        m_scrollEsquerda->hide();
        m_scrollDireita->hide();
        m_scrollUnico->show();
    }
}

QString PesagemVeicularScreen::valorCabecalho(const QString &rotulo) const { return m_cabecalho->valor(rotulo); }

QString PesagemVeicularScreen::textoOnline() const { return m_cabecalho->textoOnline(); }

QString PesagemVeicularScreen::textoStatusBar() const { return m_statusBar->text(); }

QWidget *PesagemVeicularScreen::corpo() const { return m_corpo; }

void PesagemVeicularScreen::setBusy(bool busy) {
    // The mark is a flag and not a counter: after two calls with true, a single false lifts the
    // overlay.
    if (m_state.busy == busy) {
        return;
    }
    m_state.busy = busy;
    // The size is set again here, and raise() below puts the overlay above sibling widgets that
    // may have been added or raised since.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(busy);
    if (busy) {
        m_overlay->raise();
    }
    atualizarCorpo();
    atualizarAcoes();
    Q_EMIT stateChanged();
}

void PesagemVeicularScreen::setStatusText(const QString &text) {
    // The text goes into the state as well as the label. Otherwise the next atualizarTudo would
    // bring the former text back.
    m_state.statusText = text;
    m_statusBar->setText(text);
}

void PesagemVeicularScreen::setClienteId(std::optional<qint64> id) { m_state.clienteId = id; }

void PesagemVeicularScreen::setMotoristaId(std::optional<qint64> id) { m_state.motoristaId = id; }

void PesagemVeicularScreen::setMaterial(std::optional<qint64> id, const QString &nome) {
    // Id and name are set together so that they describe the same material. Nothing is redrawn
    // here.
    m_state.materialId = id;
    m_state.materialNome = nome;
}

void PesagemVeicularScreen::showMessage(const QString &text) {
    // On a hidden screen the message is dropped and not kept for later.
    if (isVisible()) {
        QuarvFeedback::showInfoSnack(this, text);
    }
}

// Wraps a field that already exists in a labelled frame and returns the frame. With a
// capitalization mode, a second call for the same field would add a second handler, so a field is
// meant to pass through once.
QWidget *PesagemVeicularScreen::campo(const QString &rotulo, QLineEdit *field, PesagemCampoOpcoes opcoes) {
    const FinancePalette palette = FinancePalette::of(this);
    auto *box = new QFrame;
    box->setObjectName(u"pesagemCampo"_s);
    // The selector by object name keeps border and background on the frame alone. A plain rule
    // would also reach the labels inside it.
    box->setStyleSheet(u"#pesagemCampo { background: %1; border: 1px solid %2; border-radius: 10px; }"_s.arg(
        palette.surfaceHigh.name(), palette.border.name()));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(0);
    auto *label = new QLabel(rotulo, box);
    label->setStyleSheet(u"color: %1; font-size: 11px; border: none; background: transparent;"_s.arg(
        palette.textMuted.name()));
    label->setBuddy(field);
    layout->addWidget(label);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    field->setParent(box);
    field->setFrame(false);
    field->setStyleSheet(u"QLineEdit { border: none; background: transparent; color: %1; }"_s.arg(palette.text.name()));
    field->setAccessibleName(rotulo);
    field->setProperty("rotulo", rotulo);
    field->setInputMethodHints(opcoes.teclado);
    field->setReadOnly(opcoes.somenteLeitura);
    field->show();
    linha->addWidget(field, 1);
    if (!opcoes.sufixo.isEmpty()) {
        auto *sufixo = new QLabel(opcoes.sufixo, box);
        sufixo->setStyleSheet(u"color: %1; border: none; background: transparent;"_s.arg(palette.textMuted.name()));
        linha->addWidget(sufixo);
    }
    layout->addLayout(linha);
    if (opcoes.capitalizacao != PesagemCampoOpcoes::Capitalizacao::nenhuma) {
        const auto modo = opcoes.capitalizacao;
        // textEdited fires for typing and not for setText. The rewrite below therefore does not
        // call itself again, and text set from a ticket stays as the service wrote it.
        connect(field, &QLineEdit::textEdited, field, [field, modo](const QString &text) {
            const QString escrito =
                modo == PesagemCampoOpcoes::Capitalizacao::maiusculas ? text.toUpper() : pesagemCapitalizarPalavras(text);
            if (escrito != text) {
                // setText moves the cursor to the end, so its place is saved and restored. Typing
                // x after AB in "ABCD" gives "ABxCD" with the cursor at 3, and "ABXCD" keeps it at
                // 3.
                const int cursor = field->cursorPosition();
                field->setText(escrito);
                field->setCursorPosition(cursor);
            }
        });
    }
    return box;
}

// ----- the ticket -----

std::optional<qint64> PesagemVeicularScreen::operadorId() const {
    // An injected source has the last word: when it gives no id, or one below 1, the signed-in
    // user is not asked instead.
    if (m_dependencias.operadorId) {
        const std::optional<qint64> id = m_dependencias.operadorId();
        return id && *id >= 1 ? id : std::nullopt;
    }
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    if (!user || user->userId < 1) {
        return std::nullopt;
    }
    return user->userId;
}

// Ends in one of three ways: no operator, a ticket applied, or the empty state. Each of them
// clears the loading mark, since the body would otherwise keep showing the progress ring.
QCoro::Task<> PesagemVeicularScreen::carregarTicketAberto() {
    const std::optional<qint64> operador = operadorId();
    if (!operador) {
        m_state.loading = false;
        m_state.statusText = PesagemVeicularTexts::operadorNaoIdentificado;
        atualizarTudo(false);
        co_return;
    }
    m_state.loading = true;
    m_state.statusText = PesagemVeicularTexts::buscandoTicket;
    atualizarTudo(false);
    // The coroutine keeps its own copy, so the request does not lean on a member of a screen that
    // may go while the answer is awaited.
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<PesagemTicketOperacional> ticket;
    try {
        auto fetching = dataSource.fetchOpenPesagemTicket(*operador);
        const std::optional<std::optional<PesagemTicketOperacional>> answer =
            co_await guarded(this, std::move(fetching));
        // Two levels of optional: an empty outer one means stop here without touching the screen,
        // an empty inner one means the service has no open ticket.
        if (!answer) {
            co_return;
        }
        ticket = *answer;
    } catch (...) {
        // A failed fetch is logged and leaves the ticket empty, so it ends like an answer without
        // a ticket.
        debugPrint(u"PesagemVeicularScreen: "_s + describeException(std::current_exception()));
    }
    if (ticket) {
        aplicarTicket(*ticket);
        co_return;
    }
    limparFormulario();
    m_state.ticket.reset();
    m_state.loading = false;
    m_state.statusText = PesagemVeicularTexts::nenhumTicketAberto;
    atualizarTudo(true);
}

void PesagemVeicularScreen::aplicarTicket(const PesagemTicketOperacional &ticket) {
    // The ticket is stored first because each setText on a header field redraws the header from
    // m_state.
    m_state.ticket = ticket;
    // The service's header always wins, empty values included.
    m_campos.placaVeiculo->setText(ticket.placaVeiculo());
    m_campos.placaCarreta->setText(ticket.placaCarreta());
    m_campos.motorista->setText(ticket.motoristaNome());
    m_campos.transportadora->setText(ticket.transportadoraNome());
    m_state.motoristaId = ticket.motoristaId();
    m_state.clienteId = ticket.clienteId();
    // Only a blank client field is filled: with client id 42 it becomes "Cliente #42", and with no
    // id it stays blank.
    if (m_campos.cliente->text().trimmed().isEmpty() && m_state.clienteId) {
        m_campos.cliente->setText(u"Cliente #"_s + QString::number(*m_state.clienteId));
    }
    m_state.loading = false;
    m_state.statusText = u"Ticket "_s + ticket.codigoTicket() + u" — "_s + pesagemStatusLabel(ticket.status());
    atualizarTudo(true);
}

// Sends the typed identification to the service and gives true only when the updated ticket came
// back and was applied. A caller can thus stop its own operation on false.
QCoro::Task<bool> PesagemVeicularScreen::sincronizarCabecalho() {
    if (!m_state.temTicket()) {
        co_return false;
    }
    setBusy(true);
    SalesLocalDataSource::PesagemTicketCabecalho cabecalho;
    // Plates are sent trimmed and in capitals: " abc1d23 " goes out as "ABC1D23". Names are only
    // trimmed.
    cabecalho.placaVeiculo = m_campos.placaVeiculo->text().trimmed().toUpper();
    cabecalho.placaCarreta = m_campos.placaCarreta->text().trimmed().toUpper();
    cabecalho.motoristaNome = m_campos.motorista->text().trimmed();
    cabecalho.transportadoraNome = m_campos.transportadora->text().trimmed();
    cabecalho.clienteId = m_state.clienteId;
    cabecalho.motoristaId = m_state.motoristaId;
    // The id is read before the wait, while the check above still holds.
    const qint64 ticketId = m_state.ticket->ticketId();
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<PesagemTicketOperacional> answer;
    try {
        auto sending = dataSource.updatePesagemTicket(std::move(cabecalho), ticketId);
        const std::optional<std::optional<PesagemTicketOperacional>> result =
            co_await guarded(this, std::move(sending));
        if (!result) {
            co_return false;
        }
        answer = *result;
    } catch (...) {
        debugPrint(u"PesagemVeicularScreen: "_s + describeException(std::current_exception()));
    }
    // Reached after an answer and after a caught failure alike, so the overlay does not stay up.
    // On failure the typed texts are kept and can be sent again.
    setBusy(false);
    if (!answer) {
        showMessage(PesagemVeicularTexts::falhaCabecalho);
        co_return false;
    }
    aplicarTicket(*answer);
    co_return true;
}

// A quiet refresh: no overlay and no message. If the fetch fails or brings nothing, the ticket on
// screen stays as it is.
QCoro::Task<> PesagemVeicularScreen::recarregarTicket() {
    if (!m_state.temTicket()) {
        co_return;
    }
    const qint64 ticketId = m_state.ticket->ticketId();
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<PesagemTicketOperacional> answer;
    try {
        auto fetching = dataSource.fetchPesagemTicket(ticketId);
        const std::optional<std::optional<PesagemTicketOperacional>> result =
            co_await guarded(this, std::move(fetching));
        if (!result) {
            co_return;
        }
        answer = *result;
    } catch (...) {
        debugPrint(u"PesagemVeicularScreen: "_s + describeException(std::current_exception()));
    }
    if (answer) {
        aplicarTicket(*answer);
    }
}

// ----- the live scale -----

QCoro::Task<> PesagemVeicularScreen::carregarBalanca() {
    // Finds the scale to read and starts the polls. A failed search is logged and then treated
    // like a search that found no scale.
    std::optional<BalancaConfig> scale;
    try {
        auto resolving = m_dependencias.resolverBalanca ? m_dependencias.resolverBalanca() : BalancaAtivaResolver::resolver();
        const std::optional<std::optional<BalancaConfig>> result = co_await guarded(this, std::move(resolving));
        if (!result) {
            co_return;
        }
        scale = *result;
    } catch (...) {
        debugPrint(u"PesagemVeicularScreen: "_s + describeException(std::current_exception()));
    }
    if (!scale) {
        // Without a scale the timer stops, and the live weight and the stable weight are cleared,
        // so nothing read earlier remains for a capture.
        m_poll->stop();
        m_state.balancaAtiva.reset();
        m_state.online = false;
        m_state.pesoAoVivo = 0;
        m_estavel.reiniciar();
        m_pesoEstavelPoll.reset();
        atualizarPesoAoVivo();
        Q_EMIT stateChanged();
        co_return;
    }
    m_poll->stop();
    m_state.balancaAtiva = *scale;
    m_poll->start();
    // The first poll runs at once. The timer alone would leave the scale silent for a whole
    // interval.
    spawn(pollLeituraBalanca());
}

// Switches to another scale. Weight, last reading and stability marks are cleared before the polls
// resume, because they describe the former one. If a poll is still running, the call at the end
// returns at once and a later tick does the work.
void PesagemVeicularScreen::iniciarLeitorBalanca(const BalancaConfig &scale) {
    m_poll->stop();
    m_state.balancaAtiva = scale;
    m_state.pesoAoVivo = 0;
    m_state.ultimaLeitura.reset();
    m_state.online = false;
    m_estavel.reiniciar();
    m_pesoEstavelPoll.reset();
    m_ultimaLeituraPositiva = false;
    atualizarPesoAoVivo();
    Q_EMIT stateChanged();
    m_poll->start();
    spawn(pollLeituraBalanca());
}

void PesagemVeicularScreen::exigirNovaLeitura() {
    // Forgets the stable weight already found, so pesoEstavelParaCaptura gives nothing until a
    // poll ends with a new one.
    m_estavel.reiniciar();
    m_pesoEstavelPoll.reset();
    // Until the scale settles again a capture is told to wait for it.
    m_emMovimento = m_state.online && m_ultimaLeituraPositiva;
}

void PesagemVeicularScreen::registrarLeitura(double peso, std::optional<bool> estavel) {
    // Counts the frames of the current poll. With 0 at its end, the poll offers no stable weight
    // even if the scale still counts as online.
    ++m_leiturasNoPoll;
    // Every weight frame read, an empty platform's too, keeps the scale online.
    m_state.ultimaLeitura = Clock::current().now();
    m_estavel.registrarLeitura(estavel, peso);
    // Written as a negation so that a value that is not a number is also turned away. The live
    // weight keeps the last positive reading.
    if (!(peso > 0)) {
        // An empty platform: nothing may be weighed until the scale reads again.
        m_ultimaLeituraPositiva = false;
        m_pesoEstavelPoll.reset();
        return;
    }
    m_ultimaLeituraPositiva = true;
    // True only when the scale says it is unstable. A frame that says nothing about stability
    // leaves the earlier stable weight in place.
    if (estavel == false) {
        m_pesoEstavelPoll.reset();
    }
    const double arredondado = pesagemArredondarLeitura(peso);
    // The comparison is with the weight on screen, not with the previous frame, so slow drift
    // still shows: from 15230.00 a reading of 15230.01 is skipped and one of 15230.02 is drawn.
    if (!pesagemLeituraMudaPeso(m_state.pesoAoVivo, arredondado)) {
        return;
    }
    m_state.pesoAoVivo = arredondado;
    atualizarPesoAoVivo();
    Q_EMIT pesoAoVivoChanged(arredondado);
}

QCoro::Task<> PesagemVeicularScreen::pollLeituraBalanca() {
    // Only one read runs at a time. A tick that falls into a running read is dropped and not
    // queued.
    if (!m_state.balancaAtiva || m_state.pollEmCurso) {
        co_return;
    }
    m_state.pollEmCurso = true;
    m_leiturasNoPoll = 0;
    // The read works on a copy, since the active scale can be replaced while it runs.
    const BalancaConfig scale = *m_state.balancaAtiva;
    // The callbacks and the code after the wait go through this pointer, which becomes null when
    // the screen is destroyed.
    const QPointer<PesagemVeicularScreen> self(this);
    BalancaLiveReader::PesoCallback onPeso = [self](double peso, std::optional<bool> estavel) {
        if (self) {
            self->registrarLeitura(peso, estavel);
        }
    };
    // A port that opens is no reading: only weight frames keep the scale online.
    BalancaLiveReader::StatusCallback onStatus = [](bool, const std::optional<QString> &) {};
    const auto ler = [scale, onPeso, onStatus, self]() {
        // The read ends with the screen, not a few seconds after it; a screen
        // gone before its turn at the scale reads nothing.
        const auto duracao = self ? kDuracaoLeitura : std::chrono::milliseconds(0);
        return BalancaLiveReader::lerPorDuracao(scale, duracao, onPeso, onStatus, self.data());
    };
    try {
        // The lambda is handed over and not called here, so the read can begin when its turn at
        // the scale comes.
        auto reading = BalancaComSessao::exclusiva(ler);
        co_await std::move(reading);
    } catch (...) {
        // A failed read only leaves the scale silent; the marks tell the rest.
        if (self) {
            debugPrint(u"PesagemVeicularScreen: "_s + describeException(std::current_exception()));
        }
    }
    // Has to come before any member is touched. The line after it also runs when the read failed,
    // as otherwise the mark would block all later polls.
    if (!self) {
        co_return;
    }
    m_state.pollEmCurso = false;
    const QDateTime agora = Clock::current().now();
    // The age must be below the limit: with 8 s, a last frame 7.999 s old is online and one 8.000
    // s old is not. A single poll without frames therefore does not take the scale offline.
    const bool online = m_state.ultimaLeitura && m_state.ultimaLeitura->msecsTo(agora) < kLimiteOnline.count();
    // The weight a capture may take: only what this poll read and found stable.
    if (online && m_leiturasNoPoll > 0 && m_ultimaLeituraPositiva) {
        m_pesoEstavelPoll = m_estavel.pesoEstavelKg();
    } else {
        m_pesoEstavelPoll.reset();
    }
    // Movement means that this poll read a weight above 0 that has not settled. An empty platform
    // or a silent scale is not movement.
    m_emMovimento = online && m_leiturasNoPoll > 0 && m_ultimaLeituraPositiva && !m_pesoEstavelPoll;
    // Listeners hear of the state only when it flips, while pollTerminado below marks the end of
    // the poll either way.
    if (online != m_state.online) {
        m_state.online = online;
        atualizarPesoAoVivo();
        Q_EMIT stateChanged();
    }
    Q_EMIT pollTerminado();
}

std::optional<double> PesagemVeicularScreen::pesoEstavelParaCaptura() const {
    // The stable weight dates from the end of the last poll, so the current marks are checked
    // again before it is given out.
    if (!m_state.balancaAtiva || !m_state.online) {
        return std::nullopt;
    }
    return m_pesoEstavelPoll;
}

bool PesagemVeicularScreen::balancaEmMovimento() const {
    // m_emMovimento is set when a poll ends, but m_ultimaLeituraPositiva changes with the frames,
    // so an emptied platform ends the movement without waiting for the poll.
    return m_state.balancaAtiva && m_state.online && m_ultimaLeituraPositiva && m_emMovimento;
}

QCoro::Task<> PesagemVeicularScreen::abrirCadastroBalanca() {
    std::optional<BalancaConfig> scale;
    try {
        auto asking = m_dependencias.cadastrarBalanca ? m_dependencias.cadastrarBalanca(this)
                                                       : mostrarDialogoCadastroBalanca(this);
        const std::optional<std::optional<BalancaConfig>> result = co_await guarded(this, std::move(asking));
        if (!result) {
            co_return;
        }
        scale = *result;
    } catch (...) {
        debugPrint(u"PesagemVeicularScreen: "_s + describeException(std::current_exception()));
    }
    // A dialog closed without a scale, or one that failed, leaves the present scale and its polls
    // untouched.
    if (!scale) {
        co_return;
    }
    iniciarLeitorBalanca(*scale);
    showMessage(u"Balanca \""_s + scale->nome + u"\" ativa."_s);
}

// ----- keyboard and events -----

bool PesagemVeicularScreen::focoEmCampoTexto() const {
    // The focus may lie on an inner part of an editor, so the parents are checked too, up to and
    // including the window.
    for (const QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (pesagemEditavel(w)) {
            return true;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

bool PesagemVeicularScreen::atalhoTeclado(QObject *watched, const QKeyEvent *event) {
    // The application filter also sees events for objects that are not widgets, such as the native
    // window, which gets a key first. The cast below relies on this test.
    if (!watched->isWidgetType() || !isVisible()) {
        return false;
    }
    const auto *receiver = static_cast<const QWidget *>(watched);
    // Only the key's first delivery counts: to the focused element, or to the
    // window when nothing has the focus.
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *first = focus ? focus : receiver->window();
    // Qt offers an ignored key to the parents in turn and the filter sees each step, so without
    // the first test one press could capture several times. isAncestorOf stays within one window,
    // which leaves out keys typed in a dialog.
    if (receiver != first || !(receiver == this || isAncestorOf(receiver))) {
        return false;
    }
    // A key held down repeats, and only the press itself may weigh.
    if (event->isAutoRepeat()) {
        return false;
    }
    // In a text field Space has to write a space. F1 is left alone there too.
    if (focoEmCampoTexto()) {
        return false;
    }
    if (event->key() != Qt::Key_F1 && event->key() != Qt::Key_Space) {
        return false;
    }
    // While an operation runs the key is still consumed but captures nothing, so Space does not
    // press a focused button under the overlay either.
    if (!m_state.busy) {
        Q_EMIT capturaPedida();
        capturarPeso();
    }
    return true;
}

bool PesagemVeicularScreen::eventFilter(QObject *watched, QEvent *event) {
    // Returning true ends the delivery, so a Space that captured does not also click the button
    // that has the focus.
    if (event->type() == QEvent::KeyPress && atalhoTeclado(watched, static_cast<const QKeyEvent *>(event))) {
        return true;
    }
    if (watched == m_corpo && event->type() == QEvent::Resize) {
        atualizarColunas();
    }
    return QWidget::eventFilter(watched, event);
}

void PesagemVeicularScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void PesagemVeicularScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // With the focus on the screen itself the capture keys work as soon as it appears, without a
    // click first.
    setFocus(Qt::OtherFocusReason);
}

}  // namespace qv
