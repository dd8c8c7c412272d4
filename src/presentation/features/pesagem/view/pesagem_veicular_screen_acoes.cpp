// The operator's actions on the truck weighing ticket: create, capture, the
// unload confirmation with its material, finish, cancel and the new ticket,
// with their buttons and the unload panel. Each action is one request; every
// answer holding a ticket replaces the one on screen, and after any failure
// the ticket and what was typed stay as they were.
//
// A capture sends only the stable weight of the scale's latest poll, and is
// kept (PesagemCapturaPendente) until the service has answered: a lost answer
// or a server error is settled by reading the ticket again, else the operator
// reads "O sistema não respondeu. Tente capturar de novo." and the next
// capture sends the same weighing under the same key; any other action, and a
// weighing found kept after a restart, asks first whether to send it again or
// to drop it; meanwhile no other weighing, unload, finish or cancellation of
// that ticket starts. Only a 4xx answer is the service's refusal.
//
// One press, one action (PesagemToqueUnico): the tail of a double click on an
// action, or on a button that an answer moved, is dropped.
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/storage/key_value_preferences.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/material_item.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"
#include "presentation/features/pesagem/controller/pesagem_captura_pendente.h"
#include "presentation/features/pesagem/state/pesagem_veicular_acoes_rules.h"
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "utils/preferences/auth_preferences.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <memory>

namespace qv {

using namespace Qt::Literals::StringLiterals;

namespace {

using AcoesTx = PesagemAcoesTexts;
using Toque = PesagemToqueUnico::Acao;

// Presses are timed on the monotonic clock, so a change of the system's date or time does not
// stretch or shorten the gap between two of them.
qint64 acoesAgoraMs() { return Clock::current().monotonicMs(); }

constexpr int kAcoesAlturaBotao = 56;
constexpr int kAcoesLarguraLadoALado = 420;  // narrower columns stack their pairs
constexpr int kAcoesJanelaEstreita = 768;     // so does a window this wide or narrower

const QColor kAcoesVerde(0x2e, 0x7d, 0x32);
const QColor kAcoesAzul(0x15, 0x65, 0xc0);

// A column that tells its owner when its width changes.
class PesagemAcoesColuna : public QWidget {
public:
    // Called after the base class has handled the resize; may stay empty, then nothing is
    // reported.
    std::function<void()> aoRedimensionar;

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        // Only the width is compared: turning a pair of widgets from a row into a stack changes
        // the column's height, and reacting to that would call the owner back for its own
        // adjustment.
        if (aoRedimensionar && event->size().width() != event->oldSize().width()) {
            aoRedimensionar();
        }
    }
};

// The button comes without a parent; the layout it is added to gives it one. A colour in
// preenchido makes a filled button with white text, an empty one an outlined button in the
// palette's text colour.
QPushButton *acoesBotao(const QString &texto, QuarvGlyph glyph, const std::optional<QColor> &preenchido,
                   const FinancePalette &palette) {
    auto *b = new QPushButton(texto);
    // The object name is the label at creation and stays so: the material button keeps it even
    // after its caption becomes the name of a material.
    b->setObjectName(texto);
    b->setMinimumHeight(kAcoesAlturaBotao);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);  // space and F1 stay the screen's shortcut
    // The icon is painted in the label's colour here because a style sheet colour does not reach
    // an icon.
    const QColor texto_cor = preenchido ? QColor(Qt::white) : palette.text;
    b->setIcon(QuarvIcon(glyph).toQIcon(22, texto_cor));
    b->setIconSize(QSize(22, 22));
    if (preenchido) {
        // QColor::name() gives "#rrggbb", so the green of "Capturar peso" goes in as "#2e7d32"; an
        // alpha value would be dropped.
        b->setStyleSheet(
            u"QPushButton { background: %1; color: white; border: none; border-radius: 12px; font-weight: 600; }"
            u"QPushButton:disabled { background: %2; color: %3; }"_s.arg(
                preenchido->name(), palette.surfaceHigh.name(), palette.textMuted.name()));
    } else {
        b->setStyleSheet(
            u"QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 12px; "
            u"font-weight: 600; } QPushButton:disabled { color: %3; }"_s.arg(
                palette.text.name(), palette.border.name(), palette.textMuted.name()));
    }
    return b;
}

// Part of the key under which a weighing is kept. A failed read of the preferences ends here as an
// empty string, so the lookups made while buttons are refreshed do not throw because of it.
QString acoesCodigoCliente() {
    try {
        return AuthPreferences::trimmedCodigoCliente().value_or(QString());
    } catch (...) {
        return {};
    }
}

// Made anew at each use over the one preferences instance. Nothing in this file holds on to a
// copy, so a weighing stored by executarCaptura is what enviarCaptura and temCapturaPendente look
// up afterwards.
PesagemCapturasPendentes acoesCapturasPendentes() { return PesagemCapturasPendentes(KeyValuePreferences::instance()); }

}  // namespace

// The pointers do not own their widgets, which belong to their Qt parents. Each group stays null
// until its criar... method has run, and the code that refreshes them tests one member per group
// before touching it.
struct PesagemVeicularScreen::AcoesWidgets {
    QPushButton *criar = nullptr;
    QPushButton *capturar = nullptr;
    QPushButton *confirmar = nullptr;
    QPushButton *finalizar = nullptr;
    QPushButton *cancelar = nullptr;
    QPushButton *novo = nullptr;
    QBoxLayout *parFinal = nullptr;  // "Cancelar operacao" and "Novo ticket"
    PesagemAcoesColuna *botoes = nullptr;
    QLabel *diferenca = nullptr;
    QPushButton *material = nullptr;
    QBoxLayout *parNumeros = nullptr;  // "Valor / kg" and "Desconto (kg)"
    PesagemAcoesColuna *painel = nullptr;
    // One press, one action: the tail of a double click is dropped.
    PesagemToqueUnico toque;
    // The ticket whose kept weighing went unanswered on this screen: the next
    // "Capturar peso" sends it again under its key (0: none).
    qint64 capturaParaRepetir = 0;
};

// Created at first use, so the three builders may run in any order. atualizarAcoes and
// ajustarLarguraAcoes test m_acoes instead and do nothing before the first builder has run.
PesagemVeicularScreen::AcoesWidgets &PesagemVeicularScreen::acoes() {
    if (!m_acoes) {
        m_acoes = std::make_shared<AcoesWidgets>();
    }
    return *m_acoes;
}

// ----- buttons and panel -----

QWidget *PesagemVeicularScreen::criarBotaoCriarTicket() {
    const FinancePalette palette = FinancePalette::of(this);
    QPushButton *b = acoesBotao(AcoesTx::criarTicket, QuarvGlyph::add, palette.accent, palette);
    // This button does not go through toque; the busy flag stops a second press. criarTicket
    // raises it before its first suspension, so a second click already finds it set.
    connect(b, &QPushButton::clicked, this, [this]() {
        if (!m_state.busy) {
            spawn(criarTicket());
        }
    });
    acoes().criar = b;
    return b;
}

// The order in which the buttons are added is also the order of the place numbers in
// atualizarAcoes: capture, unload, finish, then the pair of cancel and new. Moving a button here
// means changing its number there.
QWidget *PesagemVeicularScreen::criarBotoesOperacionais() {
    const FinancePalette palette = FinancePalette::of(this);
    AcoesWidgets &a = acoes();
    auto *coluna = new PesagemAcoesColuna;
    coluna->setObjectName(u"pesagemBotoesOperacionais"_s);
    auto *layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    a.capturar = acoesBotao(AcoesTx::capturarPeso, QuarvGlyph::scale, kAcoesVerde, palette);
    a.confirmar = acoesBotao(AcoesTx::confirmarDescarga, QuarvGlyph::checkCircle, kAcoesAzul, palette);
    a.finalizar = acoesBotao(AcoesTx::finalizarTicket, QuarvGlyph::doneAll, palette.accent, palette);
    a.cancelar = acoesBotao(AcoesTx::cancelarOperacao, QuarvGlyph::close, std::nullopt, palette);
    a.novo = acoesBotao(AcoesTx::novoTicket, QuarvGlyph::add, std::nullopt, palette);
    layout->addWidget(a.capturar);
    layout->addWidget(a.confirmar);
    layout->addWidget(a.finalizar);
    // A plain QBoxLayout, because ajustarLarguraAcoes switches its direction at run time, which
    // the fixed row and column classes are not meant for.
    a.parFinal = new QBoxLayout(QBoxLayout::LeftToRight);
    a.parFinal->setSpacing(10);
    a.parFinal->addWidget(a.cancelar);
    a.parFinal->addWidget(a.novo);
    layout->addLayout(a.parFinal);
    a.botoes = coluna;
    coluna->aoRedimensionar = [this]() { ajustarLarguraAcoes(); };

    // No toque test here: capturarPeso does it for the button, F1 and space alike, and testing
    // here as well would put one press to the tracker twice.
    connect(a.capturar, &QPushButton::clicked, this, [this]() { capturarPeso(); });
    connect(a.confirmar, &QPushButton::clicked, this, [this]() {
        if (acoes().toque.aceita(Toque::confirmarDescarga, acoesAgoraMs())) {
            spawn(confirmarDescarga());
        }
    });
    connect(a.finalizar, &QPushButton::clicked, this, [this]() {
        if (acoes().toque.aceita(Toque::finalizar, acoesAgoraMs())) {
            spawn(finalizarTicket());
        }
    });
    connect(a.cancelar, &QPushButton::clicked, this, [this]() {
        if (acoes().toque.aceita(Toque::cancelar, acoesAgoraMs())) {
            spawn(cancelarOperacao());
        }
    });
    // Busy is tested before aceita, so a press ignored because of a running request is not
    // registered with the tracker as an accepted one.
    connect(a.novo, &QPushButton::clicked, this, [this]() {
        if (!m_state.busy && acoes().toque.aceita(Toque::novo, acoesAgoraMs())) {
            spawn(novoTicket());
        }
    });
    return coluna;
}

// The four unload fields must already exist, since campo() wraps the screen's own line edits
// instead of making new ones. The panel only gives them a place; confirmarDescarga reads them
// through m_campos.
QWidget *PesagemVeicularScreen::criarPainelConfirmarDescarga() {
    const FinancePalette palette = FinancePalette::of(this);
    AcoesWidgets &a = acoes();
    auto *painel = new PesagemAcoesColuna;
    painel->setObjectName(u"pesagemConfirmarDescarga"_s);
    // A plain QWidget subclass does not paint a style sheet's background or border without this
    // attribute.
    painel->setAttribute(Qt::WA_StyledBackground, true);
    painel->setStyleSheet(u"#pesagemConfirmarDescarga { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
        palette.surface.name(), palette.border.name()));
    auto *layout = new QVBoxLayout(painel);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto *titulo = new QLabel(AcoesTx::confirmarDescarga);
    const FinanceTextStyle estiloTitulo = FinanceDashboardTheme::tituloSecao(this);
    titulo->setFont(estiloTitulo.font);
    titulo->setStyleSheet(u"color: %1; border: none;"_s.arg(estiloTitulo.color.name()));
    layout->addWidget(titulo);
    a.diferenca = new QLabel;
    a.diferenca->setStyleSheet(u"color: %1; border: none;"_s.arg(palette.text.name()));
    layout->addWidget(a.diferenca);
    a.material = acoesBotao(AcoesTx::selecionarMaterial, QuarvGlyph::layers, std::nullopt, palette);
    // Lower than the 56 pixels acoesBotao sets, as this button stands among form fields and not
    // among the actions.
    a.material->setMinimumHeight(44);
    connect(a.material, &QPushButton::clicked, this, [this]() { spawn(selecionarMaterial()); });
    layout->addWidget(a.material);
    layout->addWidget(campo(AcoesTx::classificacao, m_campos.classificacao));
    layout->addWidget(campo(AcoesTx::observacao, m_campos.observacoes));
    a.parNumeros = new QBoxLayout(QBoxLayout::LeftToRight);
    a.parNumeros->setSpacing(12);
    PesagemCampoOpcoes decimal;
    // Only a hint for on-screen keyboards: letters can still be typed, and lerNumerosDescarga
    // checks the text when the unload is confirmed.
    decimal.teclado = Qt::ImhFormattedNumbersOnly;
    a.parNumeros->addWidget(campo(AcoesTx::valorKg, m_campos.valorKg, decimal));
    a.parNumeros->addWidget(campo(AcoesTx::descontoKg, m_campos.desconto, decimal));
    layout->addLayout(a.parNumeros);
    a.painel = painel;
    painel->aoRedimensionar = [this]() { ajustarLarguraAcoes(); };
    return painel;
}

// Runs at each width change of the two columns and at the end of atualizarAcoes. A direction is
// set only when it differs, so repeated calls do not trigger a new layout pass.
void PesagemVeicularScreen::ajustarLarguraAcoes() {
    if (!m_acoes) {
        return;
    }
    AcoesWidgets &a = *m_acoes;
    const bool janelaEstreita = window() && window()->width() <= kAcoesJanelaEstreita;
    auto direcao = [janelaEstreita](QWidget *coluna) {
        // In a window of 1024, a column of 419 stacks its pair and one of 420 keeps it side by
        // side. In a window of 768 every pair stacks, even in a column of 700. A column not built
        // yet counts as wide enough.
        const bool empilhar = janelaEstreita || (coluna && coluna->width() < kAcoesLarguraLadoALado);
        return empilhar ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    };
    if (a.parFinal && a.parFinal->direction() != direcao(a.botoes)) {
        a.parFinal->setDirection(direcao(a.botoes));
    }
    if (a.parNumeros && a.parNumeros->direction() != direcao(a.painel)) {
        a.parNumeros->setDirection(direcao(a.painel));
    }
}

// Derives the buttons, the unload texts and the press places from m_state alone, so it can run
// after any change and any number of times. Visibility and enabling come first because the places
// computed below depend on them.
void PesagemVeicularScreen::atualizarAcoes() {
    if (!m_acoes) {
        return;
    }
    AcoesWidgets &a = *m_acoes;
    const bool comTicket = m_state.temTicket();
    const bool encerrado = m_state.encerrado();
    const bool aguardando = m_state.aguardandoConfirmarDescarga();
    const bool busy = m_state.busy;
    if (a.criar) {
        a.criar->setEnabled(!busy);
    }
    // criarBotoesOperacionais sets its five buttons and their column together, so this one test
    // covers them all.
    if (a.capturar) {
        a.capturar->setEnabled(!encerrado && !aguardando && !busy);
        // Hidden, not just disabled, while a request runs, so the rows below it move up as soon as
        // the unload is sent and down again if it fails.
        a.confirmar->setVisible(aguardando && !busy);
        a.finalizar->setEnabled(comTicket && !encerrado && !aguardando && !busy);
        a.cancelar->setEnabled(comTicket && !encerrado);
        a.novo->setEnabled(!busy);
        // The places the buttons take presses in (two per row, for the pair
        // side by side): one that moves, the unload button shown or gone,
        // would catch the tail of a double click.
        const int abaixoDoConfirmar = a.confirmar->isVisibleTo(a.botoes) ? 2 : 0;
        // Read once, so that the places of one refresh all carry the same time.
        const qint64 agora = acoesAgoraMs();
        // A hidden or disabled button takes no press and therefore has no place. Visibility is
        // asked relative to the parent, so the answer also holds while the whole screen is not
        // showing.
        const auto lugar = [](QPushButton *b, int place) {
            return b->isVisibleTo(b->parentWidget()) && b->isEnabled() ? std::optional<int>(place) : std::nullopt;
        };
        // With the unload button shown the places are 0, 2, 4, 6 and 7; without it capture keeps 0
        // and finish, cancel and new take 2, 4 and 5. After an unload, finish thus stands at 2,
        // just where the second click of a double click on the unload button would land.
        a.toque.posicionar(Toque::capturar, lugar(a.capturar, 0), agora);
        a.toque.posicionar(Toque::confirmarDescarga, lugar(a.confirmar, 2), agora);
        a.toque.posicionar(Toque::finalizar, lugar(a.finalizar, 2 + abaixoDoConfirmar), agora);
        a.toque.posicionar(Toque::cancelar, lugar(a.cancelar, 4 + abaixoDoConfirmar), agora);
        a.toque.posicionar(Toque::novo, lugar(a.novo, 5 + abaixoDoConfirmar), agora);
    }
    if (a.diferenca) {
        // Without a ticket the panel shows a difference of 0 instead of the previous ticket's.
        const double diferenca = m_state.ticket ? m_state.ticket->ultimaDiferenca : 0;
        a.diferenca->setText(AcoesTx::pesoDescarregado + pesagemFormatarKg(diferenca));
        a.material->setText(m_state.materialNome.isEmpty() ? AcoesTx::selecionarMaterial : m_state.materialNome);
    }
    ajustarLarguraAcoes();

    // A ticket shown for the first time may have a weighing kept from before
    // (the program closed while it waited for its answer).
    if (!comTicket) {
        // Forgotten once no ticket shows, so the same ticket loaded again later is looked up
        // again.
        m_ticketConferido = 0;
    } else if (!busy && m_state.ticket->ticketId() != m_ticketConferido) {
        // Noted before the lookup, so later refreshes with the same ticket neither read the
        // preferences again nor start a second check. A ticket that arrives while busy is not
        // noted yet; the first refresh after the request ends takes it up.
        m_ticketConferido = m_state.ticket->ticketId();
        if (acoesCapturasPendentes().doTicket(acoesCodigoCliente(), m_ticketConferido)) {
            spawn(retomarCapturaPendente(m_ticketConferido));
        }
    }
}

void PesagemVeicularScreen::limparFormulario() { limparFormulario(false); }

// The fields form two groups: the identification, which novoTicket keeps, and the unload data,
// which belongs to one weighing and goes in either case.
void PesagemVeicularScreen::limparFormulario(bool manterIdentificacao) {
    if (!manterIdentificacao) {
        for (QLineEdit *field : {m_campos.placaVeiculo, m_campos.placaCarreta, m_campos.motorista,
                                 m_campos.transportadora, m_campos.cliente}) {
            if (field) {
                field->clear();
            }
        }
        // The ids go together with the texts; otherwise the next header would still carry a client
        // or driver whose name is no longer in the field.
        m_state.clienteId.reset();
        m_state.motoristaId.reset();
    }
    for (QLineEdit *field : {m_campos.classificacao, m_campos.observacoes, m_campos.valorKg, m_campos.desconto}) {
        if (field) {
            field->clear();
        }
    }
    // Only the state changes here: the material button shows its old caption until atualizarAcoes
    // runs again.
    m_state.materialId.reset();
    m_state.materialNome.clear();
}

// ----- create -----

QCoro::Task<> PesagemVeicularScreen::criarTicket() {
    // The operator and the plate are checked before the overlay goes up, so a refused press only
    // shows its message and leaves the form ready for typing.
    const std::optional<qint64> operador = operadorId();
    if (!operador) {
        showMessage(AcoesTx::operadorNaoIdentificado);
        co_return;
    }
    // Typing " abc1d23 " sends "ABC1D23", and a field holding only spaces counts as empty.
    const QString placa = m_campos.placaVeiculo->text().trimmed().toUpper();
    if (placa.isEmpty()) {
        showMessage(AcoesTx::informePlaca);
        co_return;
    }
    // Filled before the first suspension, so the request carries what the fields held at the
    // press. Only the plate is required; the ids may be absent and the other texts empty.
    SalesLocalDataSource::PesagemTicketCabecalho cabecalho;
    cabecalho.clienteId = m_state.clienteId;
    cabecalho.motoristaId = m_state.motoristaId;
    cabecalho.placaVeiculo = placa;
    cabecalho.placaCarreta = m_campos.placaCarreta->text().trimmed().toUpper();
    cabecalho.motoristaNome = m_campos.motorista->text().trimmed();
    cabecalho.transportadoraNome = m_campos.transportadora->text().trimmed();
    // From here on each way out with the screen still alive has to lower the flag again, or the
    // overlay would stay up.
    setBusy(true);
    if (m_criacaoSemTicket) {
        // The last creation got no ticket back: the service may have opened it
        // all the same, and then it is the operator's open ticket.
        auto adotando = adotarTicketAbertoCriado(*operador);
        const std::optional<bool> adotado = co_await guarded(this, std::move(adotando));
        // An empty result of guarded means the screen is gone while the step was running. The
        // coroutine then ends without touching a member, not even the busy flag; the same test
        // follows the other guarded steps in this file.
        if (!adotado) {
            co_return;
        }
        // The ticket found has already been applied and announced, so no second creation is sent
        // and the earlier one does not end in two tickets.
        if (*adotado) {
            setBusy(false);
            co_return;
        }
    }
    // The coroutine works on its own copy, because m_dataSource goes away with the screen while
    // the request may still be running.
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<PesagemTicketOperacional> ticket;
    QString erro;
    try {
        auto creating = dataSource.createPesagemTicket(std::move(cabecalho), *operador);
        // Two levels of optional: the outer one is empty when the screen is gone, the inner one
        // when the service answered without a ticket.
        const std::optional<std::optional<PesagemTicketOperacional>> answer =
            co_await guarded(this, std::move(creating));
        if (!answer) {
            co_return;
        }
        ticket = *answer;
    } catch (...) {
        // Only the text is taken here, since C++ allows no co_await inside a catch block. The
        // ticket stays empty, so an exception and an answer without a ticket continue on the same
        // path below.
        erro = userFacingError(std::current_exception(), AcoesTx::criarFalhou);
    }
    if (!ticket) {
        // A refusal and a lost answer look alike here: which one it was, the
        // operator's open ticket tells, now and before the next creation.
        m_criacaoSemTicket = true;
        auto adotando = adotarTicketAbertoCriado(*operador);
        const std::optional<bool> adotado = co_await guarded(this, std::move(adotando));
        if (!adotado) {
            co_return;
        }
        // Lowered only after the search for the open ticket, so "Criar ticket" cannot be pressed
        // again while it is still unknown whether one was opened.
        setBusy(false);
        if (!*adotado) {
            // erro is empty when the service answered without throwing but gave no ticket; then
            // the general text is shown.
            showMessage(erro.isEmpty() ? AcoesTx::criarFalhou : erro);
        }
        co_return;
    }
    setBusy(false);
    // Were the flag left set, the next creation would first adopt the operator's open ticket
    // instead of sending the new header.
    m_criacaoSemTicket = false;
    aplicarTicket(*ticket);
    showMessage(AcoesTx::ticketCriado(ticket->codigoTicket()));
}

// Leaves the busy flag to the caller. False stands for no open ticket and for a failed read alike;
// in both cases m_criacaoSemTicket stays set, so the next creation looks again before it sends.
QCoro::Task<bool> PesagemVeicularScreen::adotarTicketAbertoCriado(qint64 operador) {
    SalesLocalDataSource dataSource = m_dataSource;
    std::optional<PesagemTicketOperacional> ticket;
    try {
        auto fetching = dataSource.fetchOpenPesagemTicket(operador);
        const std::optional<std::optional<PesagemTicketOperacional>> answer =
            co_await guarded(this, std::move(fetching));
        if (!answer) {
            co_return false;
        }
        ticket = *answer;
    } catch (...) {
        co_return false;  // unread: the next creation reads it first
    }
    if (!ticket) {
        co_return false;
    }
    m_criacaoSemTicket = false;
    aplicarTicket(*ticket);
    showMessage(AcoesTx::ticketCriado(ticket->codigoTicket()));
    co_return true;
}

// ----- capture -----

bool PesagemVeicularScreen::temCapturaPendente() const {
    // Asks the stored record and not a flag of the screen, so a weighing kept before a restart
    // counts too. temTicket() has to come first, as the ticket is dereferenced after it.
    return m_state.temTicket() && acoesCapturasPendentes().doTicket(acoesCodigoCliente(), m_state.ticket->ticketId());
}

// The common entry of the button and the keyboard. Busy is tested first, so a press during a
// request does not reach the tracker.
void PesagemVeicularScreen::capturarPeso() {
    if (m_state.busy || !acoes().toque.aceita(Toque::capturar, acoesAgoraMs())) {
        return;
    }
    spawn(executarCaptura());
}

// A kept weighing is dealt with before the unload and scale checks: it carries its own weight, so
// it can be sent again with the scale empty or offline. Only when none is kept does a new weighing
// start, which needs a stable weight, a synchronised header and then the stored record.
QCoro::Task<> PesagemVeicularScreen::executarCaptura() {
    if (!m_state.temTicket() || m_state.encerrado()) {
        co_return;
    }
    if (temCapturaPendente()) {
        const qint64 ticketId = m_state.ticket->ticketId();
        // Equal only when the weighing went unanswered on this screen and the operator was told to
        // try again. For one found after a restart the value is still 0, so the operator is asked
        // first.
        if (acoes().capturaParaRepetir == ticketId) {
            // Told "Tente capturar de novo": the kept weighing goes again, same key.
            auto sending = enviarCaptura(ticketId);
            co_await std::move(sending);
            co_return;
        }
        auto asking = perguntarCapturaPendente(ticketId);
        co_await std::move(asking);
        co_return;
    }
    if (m_state.aguardandoConfirmarDescarga()) {
        showMessage(AcoesTx::confirmeAntesDePesar);
        co_return;
    }
    // A first check, so that no header is sent for a weighing that could not follow. The weight
    // itself is read again after the header's answer.
    if (!pesoEstavelParaCaptura()) {
        showMessage(balancaEmMovimento() ? AcoesTx::aguardeEstabilizar : AcoesTx::pesoIndisponivel);
        co_return;
    }
    const std::optional<qint64> operador = operadorId();
    if (!operador) {
        co_return;
    }
    // The header goes first, because the ticket in its answer replaces the one on screen and the
    // weighing below is built from that newer ticket.
    auto syncing = sincronizarCabecalho();
    const std::optional<bool> synced = co_await guarded(this, std::move(syncing));
    if (!synced) {
        co_return;
    }
    // The ticket is tested again because other code could run during the wait.
    if (!*synced || !m_state.temTicket()) {
        // The end of a capture press is otherwise reported by enviarCaptura, which is not reached
        // from here.
        acoes().toque.terminou(Toque::capturar, acoesAgoraMs());
        co_return;
    }
    // The weight at the moment of sending: the scale may have moved meanwhile.
    const std::optional<double> peso = pesoEstavelParaCaptura();
    if (!peso) {
        showMessage(balancaEmMovimento() ? AcoesTx::aguardeEstabilizar : AcoesTx::pesoIndisponivel);
        co_return;
    }
    // A reference into m_state is fine only because nothing suspends before the record is built;
    // after a co_await the ticket could have been replaced.
    const PesagemTicketOperacional &ticket = *m_state.ticket;
    // The camera is settled now and stored with the weight. A later resend names the same camera
    // and weight: a truck weighed at 12340 kg is sent again as 12340 even if the scale has since
    // gone back to 0.
    const QString camera = pesagemCameraCodigo(pesagemCameraDaEtapa(&ticket));
    const PesagemCapturaPendente pendente =
        PesagemCapturaPendente::nova(ticket, *operador, *peso, camera, acoesCodigoCliente());
    // Kept before it goes out: from here on it is never lost nor sent under another key.
    acoesCapturasPendentes().guardar(pendente);
    // Only the ticket's id is passed on: enviarCaptura reads the record back from the store, so a
    // first sending and a repeated one take the same path.
    auto sending = enviarCaptura(pendente.ticketId);
    co_await std::move(sending);
}

QCoro::Task<> PesagemVeicularScreen::enviarCaptura(qint64 ticketId) {
    // No record means there is nothing left to send, for example because it was settled or dropped
    // in the meantime.
    const std::optional<PesagemCapturaPendente> pendente = acoesCapturasPendentes().doTicket(acoesCodigoCliente(), ticketId);
    if (!pendente) {
        co_return;
    }
    setBusy(true);
    auto sending = enviarCapturaPendente(m_dataSource, acoesCapturasPendentes(), *pendente);
    const std::optional<ResultadoCapturaPendente> resultado = co_await guarded(this, std::move(sending));
    if (!resultado) {
        co_return;
    }
    setBusy(false);
    acoes().toque.terminou(Toque::capturar, acoesAgoraMs());
    if (resultado->tipo == ResultadoCapturaPendente::Tipo::NaoConfirmada) {
        // A server error or no answer, and the ticket read back does not hold
        // it: kept, and the operator's next capture sends it again.
        acoes().capturaParaRepetir = ticketId;
        // The answer is shown only if the same ticket is still on screen; it must not replace one
        // that came up during the wait.
        if (resultado->ticket && m_state.temTicket() && m_state.ticket->ticketId() == ticketId) {
            aplicarTicket(*resultado->ticket);
        }
        showMessage(AcoesTx::capturaSemResposta);
        co_return;
    }
    // Confirmed or refused, the weighing is settled, so the next press starts a new one under its
    // own key.
    acoes().capturaParaRepetir = 0;
    auto settling = concluirCaptura(ticketId, resultado->tipo == ResultadoCapturaPendente::Tipo::Confirmada,
                                    resultado->tipo == ResultadoCapturaPendente::Tipo::Recusada, resultado->ticket);
    co_await std::move(settling);
}

// Only reads the ticket and sends no weighing: one left from an earlier run goes out again only
// when the operator chooses so in the question that may follow.
QCoro::Task<> PesagemVeicularScreen::retomarCapturaPendente(qint64 ticketId) {
    const std::optional<PesagemCapturaPendente> pendente = acoesCapturasPendentes().doTicket(acoesCodigoCliente(), ticketId);
    // While another request runs the check is skipped. The record stays stored, and the next
    // capture, unload, finish or cancellation comes upon it.
    if (!pendente || m_state.busy) {
        co_return;
    }
    setBusy(true);
    auto checking = conferirCapturaPendente(m_dataSource, acoesCapturasPendentes(), *pendente);
    const std::optional<ResultadoCapturaPendente> resultado = co_await guarded(this, std::move(checking));
    if (!resultado) {
        co_return;
    }
    setBusy(false);
    // Passed as not refused, because reading the ticket can only show whether the weighing is
    // there. If it is not, concluirCaptura asks the operator.
    auto settling =
        concluirCaptura(ticketId, resultado->tipo == ResultadoCapturaPendente::Tipo::Confirmada, false, resultado->ticket);
    co_await std::move(settling);
}

// The outcomes are tested in order: confirmed with a ticket, confirmed without one, refused,
// unknown. The ticket comes by value, since a reference parameter could dangle once the coroutine
// suspends.
QCoro::Task<> PesagemVeicularScreen::concluirCaptura(qint64 ticketId, bool confirmada, bool recusada,
                                                    std::optional<PesagemTicketOperacional> ticket) {
    if (confirmada) {
        // The stored weight is spent: the next capture waits for a new stable reading.
        exigirNovaLeitura();
    }
    if (confirmada && ticket) {
        aplicarTicket(*ticket);
        // Shows the difference the service computed for the ticket, not the weight that was sent.
        showMessage(AcoesTx::capturaFeita + pesagemFormatarKg(ticket->ultimaDiferenca));
        co_return;
    }
    if (confirmada) {
        // Confirmed by an answer without a ticket to show: read it.
        auto reloading = recarregarTicket();
        co_await std::move(reloading);
        co_return;
    }
    // The ticket on screen is left alone, and the operator may weigh again at once.
    if (recusada) {
        showMessage(AcoesTx::capturaFalhou);
        co_return;
    }
    // Still unknown: what the service holds now is shown, the weighing is asked about.
    if (ticket && m_state.temTicket() && m_state.ticket->ticketId() == ticketId) {
        aplicarTicket(*ticket);
    }
    // Reached from retomarCapturaPendente; enviarCaptura handles the unconfirmed case itself and
    // does not ask.
    auto asking = perguntarCapturaPendente(ticketId);
    co_await std::move(asking);
}

// The weight in the question comes from the stored record, so the operator decides about the kept
// weighing and not about what the scale reads now.
QCoro::Task<> PesagemVeicularScreen::perguntarCapturaPendente(qint64 ticketId) {
    if (m_perguntaCapturaAberta) {
        co_return;
    }
    const std::optional<PesagemCapturaPendente> pendente = acoesCapturasPendentes().doTicket(acoesCodigoCliente(), ticketId);
    if (!pendente) {
        co_return;
    }
    // Raised before the dialog is awaited: a second action during the question returns above
    // instead of opening another one.
    m_perguntaCapturaAberta = true;
    const QList<QuarvDialogAction> botoes{{.label = AcoesTx::descartar, .value = 0},
                                          {.label = AcoesTx::tentarNovamente, .value = 1, .primary = true}};
    auto asking = showQuarvMessage(this, AcoesTx::pesagemNaoConfirmadaTitulo, QuarvDialogType::warning,
                                   AcoesTx::pesagemNaoConfirmada(pesagemFormatarKg(pendente->peso)), botoes);
    const std::optional<std::optional<QVariant>> escolha = co_await guarded(this, std::move(asking));
    if (!escolha) {
        co_return;
    }
    m_perguntaCapturaAberta = false;
    // Two cases besides the screen being gone: no result at all, or a result without a valid
    // value.
    if (!*escolha || !(*escolha)->isValid()) {
        co_return;  // closed without a choice: still kept, asked again at the next action
    }
    if ((*escolha)->toInt() == 0) {
        // Dropped under the client code stored in the record, not one read again now, so it is the
        // very entry the question was about.
        acoesCapturasPendentes().descartar(pendente->codigoCliente, ticketId);
        co_return;
    }
    // Another action may have started while the question was open. The weighing then stays kept
    // and is not sent beside it.
    if (m_state.busy) {
        co_return;
    }
    auto sending = enviarCaptura(ticketId);
    co_await std::move(sending);
}

// ----- the unload -----

QCoro::Task<> PesagemVeicularScreen::selecionarMaterial() {
    SalesLocalDataSource::FetchMaterialsOptions opcoes;
    opcoes.limit = 2000;
    opcoes.onlyActive = true;
    SalesLocalDataSource dataSource = m_dataSource;
    // The list's task is handed to the dialog and not awaited here, so the dialog can open while
    // the materials are still being fetched.
    auto loading = dataSource.fetchMaterials(opcoes);
    SelectionDialogOptions<MaterialItem> selecao;
    selecao.itemLabel = [](const MaterialItem &material) { return material.name; };
    auto picking = showSelectionDialog<MaterialItem>(this, std::move(loading), AcoesTx::selecionarMaterial, selecao);
    const std::optional<std::optional<MaterialItem>> escolhido = co_await guarded(this, std::move(picking));
    if (!escolhido || !*escolhido) {
        co_return;
    }
    const MaterialItem &material = **escolhido;
    setMaterial(materialIdInteiro(material.id), material.name);
    // The rule sees both the text already in the field and the material's price; when it suggests
    // nothing, the field stays as it is.
    if (const std::optional<QString> preco = precoSugeridoDescarga(m_campos.valorKg->text(), material.price)) {
        m_campos.valorKg->setText(*preco);
    }
    // Puts the chosen name on the material button.
    atualizarAcoes();
}

// Sends the unload only in the state that waits for it, with no weighing kept and with readable
// numbers. The overlay goes up only after these checks, and the fields are emptied only after a
// ticket has come back.
QCoro::Task<> PesagemVeicularScreen::confirmarDescarga() {
    const std::optional<qint64> operador = operadorId();
    if (m_state.busy || !m_state.temTicket() || !m_state.aguardandoConfirmarDescarga() || !operador) {
        co_return;
    }
    if (temCapturaPendente()) {
        auto asking = perguntarCapturaPendente(m_state.ticket->ticketId());
        co_await std::move(asking);
        co_return;
    }
    // The numbers are read as a pair: either both are usable, or the result names the field at
    // fault and the text to show.
    const LeituraNumerosDescarga leitura = lerNumerosDescarga(m_campos.valorKg->text(), m_campos.desconto->text());
    if (!leitura.numeros) {
        QLineEdit *campoInvalido =
            leitura.campoInvalido == LeituraNumerosDescarga::Campo::valorKg ? m_campos.valorKg : m_campos.desconto;
        campoInvalido->setFocus(Qt::OtherFocusReason);
        // With the whole text selected, the next key typed replaces the rejected value.
        campoInvalido->selectAll();
        showMessage(leitura.erro);
        co_return;
    }
    const PesagemTicketOperacional &ticket = *m_state.ticket;
    SalesLocalDataSource::PesagemDescarga descarga;
    descarga.operadorId = *operador;
    descarga.ticketId = ticket.ticketId();
    // Ties the unload to the ticket's latest weighing, taken from the ticket now on screen.
    descarga.pesagemId = ultimaPesagemId(ticket);
    descarga.materialId = m_state.materialId;
    descarga.classificacao = m_campos.classificacao->text().trimmed();
    // Without a material the description is left unset instead of being sent as an empty text.
    if (!m_state.materialNome.isEmpty()) {
        descarga.descricaoMaterial = m_state.materialNome;
    }
    descarga.pesoDesconto = leitura.numeros->pesoDesconto;
    descarga.valorKg = leitura.numeros->valorKg;
    descarga.observacoes = m_campos.observacoes->text().trimmed();
    // The unload names this camera whatever the ticket's step, unlike a capture, which takes the
    // camera of the step.
    descarga.tipoCamera = pesagemCameraCodigo(PesagemCameraOperacional::lateralPatio);
    SalesLocalDataSource dataSource = m_dataSource;
    auto sending = dataSource.confirmarDescargaPesagemTicket(std::move(descarga));
    auto changing = enviarAlteracaoDoTicket(std::move(sending), AcoesTx::descargaFalhou);
    const std::optional<std::optional<PesagemTicketOperacional>> answer = co_await guarded(this, std::move(changing));
    if (!answer) {
        co_return;
    }
    // Reported before the answer is looked at, so a failed unload ends its press just as a
    // successful one does.
    acoes().toque.terminou(Toque::confirmarDescarga, acoesAgoraMs());
    // enviarAlteracaoDoTicket has already shown the failure text; returning here keeps the typed
    // values for another try.
    if (!*answer) {
        co_return;
    }
    for (QLineEdit *field : {m_campos.classificacao, m_campos.observacoes, m_campos.valorKg, m_campos.desconto}) {
        field->clear();
    }
    // Cleared before the ticket is applied, so the refresh that follows does not show the old
    // material.
    setMaterial(std::nullopt, QString());
    aplicarTicket(**answer);
    showMessage(AcoesTx::descargaFeita);
}

// ----- finish, cancel, new -----

QCoro::Task<> PesagemVeicularScreen::finalizarTicket() {
    if (m_state.busy || !m_state.temTicket() || m_state.encerrado()) {
        co_return;
    }
    if (temCapturaPendente()) {
        auto asking = perguntarCapturaPendente(m_state.ticket->ticketId());
        co_await std::move(asking);
        co_return;
    }
    if (m_state.aguardandoConfirmarDescarga()) {
        showMessage(AcoesTx::confirmeAntesDeFinalizar);
        co_return;
    }
    QuarvConfirmActionOptions opcoes;
    opcoes.cancelLabel = AcoesTx::nao;
    auto asking = showConfirmActionDialog(this, AcoesTx::finalizarTicket, AcoesTx::finalizarPergunta, AcoesTx::sim, opcoes);
    const std::optional<bool> sim = co_await guarded(this, std::move(asking));
    if (!sim || !*sim) {
        co_return;
    }
    const std::optional<qint64> operador = operadorId();
    // Checked again because the dialog let other code run: the ticket may have gone or a request
    // may have started. The id sent is that of the ticket on screen now.
    if (!operador || !m_state.temTicket() || m_state.busy) {
        co_return;
    }
    SalesLocalDataSource dataSource = m_dataSource;
    auto sending = dataSource.finalizarPesagemTicket(*operador, m_state.ticket->ticketId());
    auto changing = enviarAlteracaoDoTicket(std::move(sending), AcoesTx::finalizarFalhou);
    const std::optional<std::optional<PesagemTicketOperacional>> answer = co_await guarded(this, std::move(changing));
    if (!answer) {
        co_return;
    }
    acoes().toque.terminou(Toque::finalizar, acoesAgoraMs());
    if (!*answer) {
        co_return;
    }
    aplicarTicket(**answer);
    showMessage(AcoesTx::finalizado);
}

// The request and the text come by value, so they live in the coroutine's frame while it is
// suspended. The ticket is returned and not applied, which lets confirmarDescarga empty its fields
// first.
QCoro::Task<std::optional<PesagemTicketOperacional>> PesagemVeicularScreen::enviarAlteracaoDoTicket(
    QCoro::Task<std::optional<PesagemTicketOperacional>> envio, QString falha) {
    setBusy(true);
    const std::optional<std::optional<PesagemTicketOperacional>> answer = co_await guarded(this, std::move(envio));
    if (!answer) {
        // The same empty result as for a failure; callers tell the two apart by their own guarded,
        // whose outer value is empty when the screen is gone.
        co_return std::nullopt;
    }
    setBusy(false);
    if (!*answer) {
        showMessage(falha);
        co_return std::nullopt;
    }
    co_return *answer;
}

QCoro::Task<> PesagemVeicularScreen::cancelarOperacao() {
    if (!m_state.temTicket() || m_state.encerrado()) {
        co_return;
    }
    if (temCapturaPendente()) {
        auto asking = perguntarCapturaPendente(m_state.ticket->ticketId());
        co_await std::move(asking);
        co_return;
    }
    // The lambda copies each edit into this shared string, so the reason can still be read once
    // the dialog and its editor are gone.
    auto motivo = std::make_shared<QString>();
    auto *detalhes = new QWidget;
    auto *layout = new QVBoxLayout(detalhes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *rotulo = new QLabel(AcoesTx::motivo);
    layout->addWidget(rotulo);
    auto *campoMotivo = new QPlainTextEdit;
    campoMotivo->setObjectName(u"pesagemMotivoCancelamento"_s);
    campoMotivo->setAccessibleName(AcoesTx::motivo);
    // Tab leads on to the dialog's buttons instead of being typed into the reason.
    campoMotivo->setTabChangesFocus(true);
    const int linha = campoMotivo->fontMetrics().lineSpacing();
    // Room for two lines plus 16 pixels: a line spacing of 17 gives a height of 50.
    campoMotivo->setFixedHeight(2 * linha + 16);
    rotulo->setBuddy(campoMotivo);
    layout->addWidget(campoMotivo);
    // The editor is also the connection's context, so the connection ends with it.
    connect(campoMotivo, &QPlainTextEdit::textChanged, campoMotivo,
            [motivo, campoMotivo]() { *motivo = campoMotivo->toPlainText(); });
    QuarvDialogOptions opcoes;
    opcoes.details = detalhes;
    opcoes.actions = QList<QuarvDialogAction>{{.label = AcoesTx::voltar, .value = 0},
                                              {.label = AcoesTx::cancelarTicket, .value = 1, .primary = true,
                                               .destructive = true}};
    auto asking = showQuarvDialog(this, AcoesTx::cancelarOperacao, QuarvDialogType::danger, std::move(opcoes));
    const std::optional<std::optional<QVariant>> escolha = co_await guarded(this, std::move(asking));
    // Only the value 1 goes on; "Voltar" gives 0, and closing the dialog gives no value.
    if (!escolha || !*escolha || (*escolha)->toInt() != 1) {
        co_return;
    }
    const std::optional<qint64> operador = operadorId();
    // The dialog let other code run, so the ticket has to be checked again before its id is read.
    if (!operador || !m_state.temTicket()) {
        co_return;
    }
    const QString razao = motivo->trimmed();
    std::optional<QString> enviado;
    // A reason of spaces only is sent as absent and not as an empty text.
    if (!razao.isEmpty()) {
        enviado = razao;
    }
    SalesLocalDataSource dataSource = m_dataSource;
    auto sending = dataSource.cancelarPesagemTicket(enviado, *operador, m_state.ticket->ticketId());
    auto changing = enviarAlteracaoDoTicket(std::move(sending), AcoesTx::cancelarFalhou);
    const std::optional<std::optional<PesagemTicketOperacional>> answer = co_await guarded(this, std::move(changing));
    // A failure has already been announced by enviarAlteracaoDoTicket, so both cases simply end
    // here with the ticket unchanged.
    if (!answer || !*answer) {
        co_return;
    }
    aplicarTicket(**answer);
    showMessage(AcoesTx::cancelado);
}

// Asks only while the ticket on screen is still open; with a closed one, or none, the form is made
// ready at once.
QCoro::Task<> PesagemVeicularScreen::novoTicket() {
    if (m_state.temTicket() && !m_state.encerrado()) {
        QuarvConfirmActionOptions opcoes;
        opcoes.cancelLabel = AcoesTx::cancelar;
        auto asking = showConfirmActionDialog(this, AcoesTx::novoTicket, AcoesTx::novoTicketPergunta, AcoesTx::criarNovo, opcoes);
        const std::optional<bool> sim = co_await guarded(this, std::move(asking));
        if (!sim || !*sim) {
            co_return;
        }
    }
    // Nothing is sent: a ticket left open stays open on the service.
    m_state.ticket.reset();
    // Keeps the plates, driver, carrier and client with their picks, so the same truck can be
    // registered again without retyping; the unload fields and the material are emptied.
    limparFormulario(true);
    m_state.statusText = AcoesTx::novoCadastro;
    // Passes true because the ticket has just been taken off the screen; the state above has to be
    // complete before this redraw.
    atualizarTudo(true);
}

}  // namespace qv
