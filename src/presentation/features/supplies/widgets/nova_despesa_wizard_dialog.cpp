/*
 * Runs the new-expense wizard, from choosing the frame that hosts it to sending the expense.
 * NovaDespesaWizardDialog::show() places the wizard in a full page or a dialog, hands it a closer
 * and waits for the result. Within the wizard, m_estado holds what was entered and the current
 * step; choices change it, and mostrar() rebuilds the body from it. Reads and the save run as
 * coroutines that go through guarded() and stop when the wizard has gone. While salvando is set,
 * the buttons and the frames' leave filters keep the wizard open.
 */
#include "presentation/features/supplies/widgets/nova_despesa_wizard_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using TextosWizardDespesa = nova_despesa_wizard::Textos;

namespace {

constexpr int kLarguraCompactaWizard = 768;

// Scales a fraction from 0 to 1 onto the bar's whole-number range of 0 to 1000, so 0.5 becomes
// 500.
QProgressBar *barraPassoWizard(double fracao, QWidget *parent) {
    auto *barra = new QProgressBar(parent);
    barra->setRange(0, 1000);
    barra->setValue(static_cast<int>(fracao * 1000));
    barra->setTextVisible(false);
    barra->setFixedHeight(4);
    return barra;
}

}  // namespace

NovaDespesaWizard::NovaDespesaWizard(QList<QJsonObject> categorias, QList<QJsonObject> itens, bool compact,
                                     SuppliesController &controller, QWidget *parent)
    : QWidget(parent),
      m_controller(&controller),
      m_estado(NovaDespesaWizardState::abrir(categorias, itens, Clock::current().now())),
      m_compact(compact) {
    setObjectName(u"novaDespesaWizard"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(u"novaDespesaRolagem"_s);
    m_rolagem->setWidgetResizable(true);
    m_rolagem->setFrameShape(QFrame::NoFrame);
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *corpo = new QWidget(m_rolagem);
    corpo->setObjectName(u"novaDespesaCorpo"_s);
    m_corpo = new QVBoxLayout(corpo);
    m_corpo->setContentsMargins(compact ? 16 : 4, 12, compact ? 16 : 4, 12);
    m_corpo->setSpacing(12);
    m_rolagem->setWidget(corpo);
    layout->addWidget(m_rolagem, 1);
    setMinimumWidth(compact ? 0 : 560);

    // The three buttons are made without a parent and are not placed in this layout. The host gets
    // them from acoes() and puts them in its own row.
    m_cancelar = new QuarvDialogSecondaryButton({.label = TextosWizardDespesa::cancelar});
    m_cancelar->setObjectName(u"novaDespesaCancelar"_s);
    m_voltar = new QuarvDialogSecondaryButton({.label = TextosWizardDespesa::voltar});
    m_voltar->setObjectName(u"novaDespesaVoltar"_s);
    m_primario = new QuarvDialogPrimaryButton({.label = TextosWizardDespesa::proximo});
    m_primario->setObjectName(u"novaDespesaPrimario"_s);
    // Must come last: mostrar() fills m_corpo and configures the three buttons, so all of them
    // have to exist by now.
    mostrar();
}

QList<QWidget *> NovaDespesaWizard::acoes() const { return {m_cancelar, m_voltar, m_primario}; }

void NovaDespesaWizard::setBotaoFechar(QWidget *botao) {
    m_botaoFechar = botao;
    // Applies the present saving state to the new button at once, instead of at the next change.
    atualizarAcoes();
}

void NovaDespesaWizard::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag lets the first reads start
    // only once.
    if (!m_iniciado) {
        m_iniciado = true;
        // After the first frame: the first item's variations, then the
        // categories when none came.
        QTimer::singleShot(0, this, [this] { spawn(iniciar()); });
    }
}

QCoro::Task<> NovaDespesaWizard::iniciar() {
    auto variacoes = carregarVariacoes();
    const bool aberto = co_await guarded(this, std::move(variacoes));
    // Stops when the wizard closed during the read, or when the caller already supplied
    // categories. Only an empty list is reloaded.
    if (!aberto || !m_estado.categorias.isEmpty()) {
        co_return;
    }
    // The reload checks on its own that the wizard is still open.
    auto recarregando = recarregarCategorias();
    co_await std::move(recarregando);
}

void NovaDespesaWizard::avisar(const QString &mensagem) { QuarvFeedback::showErrorSnack(this, mensagem); }

void NovaDespesaWizard::atualizarAcoes() {
    const bool salvando = m_estado.salvando;
    // The callbacks are held by buttons that belong to the host's layout, so they reach the wizard
    // through a guarded pointer and do nothing once it is gone.
    const QPointer<NovaDespesaWizard> self(this);
    // During a save, Cancelar and Voltar get an empty function, which takes their action away
    // until the next call restores it.
    m_cancelar->setConfig({.label = TextosWizardDespesa::cancelar,
                           .onPressed = salvando ? std::function<void()>() : std::function<void()>([self] {
                               if (self && self->m_fechar) {
                                   self->m_fechar(false);
                               }
                           })});
    m_voltar->setConfig({.label = TextosWizardDespesa::voltar,
                         .onPressed = salvando ? std::function<void()>() : std::function<void()>([self] {
                             if (self) {
                                 self->voltar();
                             }
                         })});
    m_voltar->setVisible(m_estado.passo > 0);
    // Steps 0 to 2 offer the next step; step 3 saves. While the save runs the button has a label
    // but no callback, so the expense cannot be sent twice from it.
    if (m_estado.passo < 3) {
        m_primario->setConfig({.label = TextosWizardDespesa::proximo,
                               .onPressed =
                                   [self] {
                                       if (self) {
                                           self->avancar();
                                       }
                                   },
                               .icon = QuarvIcon(QuarvGlyph::arrowForward)});
    } else if (salvando) {
        m_primario->setConfig({.label = TextosWizardDespesa::salvando});
    } else {
        m_primario->setConfig({.label = TextosWizardDespesa::salvar,
                               .onPressed =
                                   [self] {
                                       if (self) {
                                           spawn(self->salvar());
                                       }
                                   },
                               .icon = QuarvIcon(QuarvGlyph::save)});
    }
    // Null until the host has passed its close button, and again once that button is destroyed.
    if (m_botaoFechar) {
        m_botaoFechar->setEnabled(!salvando);
    }
}

void NovaDespesaWizard::mostrar() {
    // The body is emptied and built again from m_estado each time, so a value that must outlast a
    // redraw has to be stored there and not only in a field.
    esvaziarLayout(m_corpo);
    m_corpo->addWidget(indicador());
    QWidget *passo = nullptr;
    switch (m_estado.passo) {
    case 0:
        passo = passoCategoria();
        break;
    case 1:
        // The second step depends on the category: with subcategories the user picks one, without
        // them the configuration is shown directly.
        passo = m_estado.subcategorias().isEmpty() ? passoConfiguracao() : passoSubtipo();
        break;
    // The third step asks for stock items or for a single value, as the earlier choices decided.
    case 2:
        passo = m_estado.usaItensEstoque() ? passoItens() : passoValor();
        break;
    default:
        passo = passoDetalhes();
        break;
    }
    m_corpo->addWidget(passo);
    // The stretch takes the spare height, so a short step stays at the top.
    m_corpo->addStretch(1);
    atualizarAcoes();
}

QWidget *NovaDespesaWizard::indicador() {
    const AppColors &colors = AppColors::current();
    auto *box = new QWidget;
    box->setObjectName(u"novaDespesaIndicador"_s);
    const int passo = m_estado.passo;
    if (m_compact) {
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto *contagem = plainTextLabel(u"Passo %1 de %2"_s.arg(passo + 1).arg(nova_despesa_wizard::kPassos), box);
        contagem->setObjectName(u"novaDespesaContagem"_s);
        contagem->setFont(pixelFont(12, QFont::DemiBold));
        setTextColor(contagem, colors.onSurfaceVariant);
        layout->addWidget(contagem);
        // The cast to double is needed because both operands would otherwise be whole numbers, and
        // every step before the last would give 0.
        layout->addWidget(barraPassoWizard(double(passo + 1) / nova_despesa_wizard::kPassos, box));
        auto *titulo = plainTextLabel(nova_despesa_wizard::tituloPasso(passo), box);
        titulo->setFont(pixelFont(15, QFont::Bold));
        setTextColor(titulo, colors.primary);
        layout->addWidget(titulo);
        return box;
    }
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < nova_despesa_wizard::kPassos; ++i) {
        auto *segmento = new QWidget(box);
        auto *col = new QVBoxLayout(segmento);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        // Steps already done are full, the current one is half full and later ones show a small
        // part. With passo at 1, the first bar is set to 1000, the second to 500 and those after
        // it to 150.
        col->addWidget(barraPassoWizard(i < passo ? 1.0 : (i == passo ? 0.5 : 0.15), segmento));
        auto *rotulo = plainTextLabel(u"%1. %2"_s.arg(i + 1).arg(nova_despesa_wizard::tituloPasso(i)), segmento);
        rotulo->setAlignment(Qt::AlignHCenter);
        rotulo->setWordWrap(true);
        rotulo->setFont(pixelFont(12, i == passo ? QFont::Bold : QFont::Medium));
        setTextColor(rotulo, i <= passo ? colors.primary : colors.onSurfaceVariant);
        col->addWidget(rotulo);
        layout->addWidget(segmento, 1);
    }
    return box;
}

void NovaDespesaWizard::avancar() {
    if (m_estado.salvando) {
        return;
    }
    // The state checks the step and returns the reason when it may not be left. The body is not
    // rebuilt in that case, so what is on screen stays as it is.
    if (const std::optional<QString> recusa = m_estado.avancar()) {
        avisar(*recusa);
        return;
    }
    mostrar();
}

void NovaDespesaWizard::voltar() {
    if (m_estado.salvando) {
        return;
    }
    m_estado.voltar();
    mostrar();
}

void NovaDespesaWizard::escolherCategoria(qint64 id) {
    m_estado.escolherCategoria(id);
    // Redraws before the read starts, so the choice shows at once and the variations follow when
    // they arrive.
    mostrar();
    spawn(carregarVariacoes());
}

void NovaDespesaWizard::escolherSubtipo(const QJsonObject &subtipo) {
    // When the state does not take the subtype, nothing is redrawn or read.
    if (!m_estado.escolherSubtipo(subtipo)) {
        return;
    }
    mostrar();
    if (m_estado.controlaEstoque) {
        spawn(carregarVariacoes());
    }
}

void NovaDespesaWizard::escolherItem(qint64 id) {
    m_estado.item = id;
    // The variation and the list belong to the previous item. They are dropped before the redraw,
    // so the new item is never shown or saved with them while its own are being read.
    m_estado.variacao.reset();
    m_estado.variacoes.clear();
    mostrar();
    spawn(carregarVariacoes());
}

QCoro::Task<> NovaDespesaWizard::carregarVariacoes() {
    // A copy of the id, because the user may choose another item during the wait. The answer is
    // handed over below with the id it was asked for, not with the item chosen by then.
    const std::optional<qint64> item = m_estado.item;
    if (!item) {
        m_estado.variacoes.clear();
        m_estado.variacao.reset();
        co_return;
    }
    auto lendo = m_controller->fetchVariations(*item);
    const std::optional<QList<QJsonObject>> lidas = co_await guarded(this, std::move(lendo));
    // No value means the wizard closed during the read, so its members must not be touched.
    if (!lidas) {
        co_return;
    }
    m_estado.aplicarVariacoes(*item, *lidas);
    // Only the third step is rebuilt, so a late answer does not replace the fields of another step
    // while the user is in them.
    if (m_estado.passo == 2) {
        mostrar();
    }
}

QCoro::Task<> NovaDespesaWizard::recarregarCategorias() {
    // carregando keeps a second reload from starting while one runs; a repeated call simply
    // returns.
    if (m_estado.carregando) {
        co_return;
    }
    m_estado.carregando = true;
    m_estado.categoriasFalharam = false;
    mostrar();
    // Seeds the predefined categories only over an answered empty read: a
    // failed read creates nothing beside categories the service may have.
    auto lendo = m_controller->semearCategoriasSeVazias();
    const std::optional<SuppliesListRead> lida = co_await guarded(this, std::move(lendo));
    if (!lida) {
        co_return;
    }
    m_estado.carregando = false;
    // A read without an answer is marked as a failure and leaves the categories as they were,
    // which keeps it apart from an answer with no rows.
    if (!lida->answered) {
        m_estado.categoriasFalharam = true;
        mostrar();
        co_return;
    }
    const QList<QJsonObject> normalizadas = nova_despesa_wizard::normalizarCategorias(lida->rows);
    m_estado.aplicarCategorias(normalizadas);
    mostrar();
    if (!normalizadas.isEmpty()) {
        // The new categories may bring another chosen item, so its variations are read too. With
        // no item, that call just clears them.
        spawn(carregarVariacoes());
    }
}

QCoro::Task<> NovaDespesaWizard::salvar() {
    if (m_estado.salvando) {
        co_return;
    }
    const std::optional<UserAccount> usuario = AppScope::root().get<AuthController>().state().user;
    // Holds either the finished record or the text saying why it cannot be made. With no signed-in
    // user, the login passed in is empty.
    const std::variant<QJsonObject, QString> registro =
        m_estado.registroDespesa(usuario ? usuario->usuarioLogin : QString());
    if (const QString *recusa = std::get_if<QString>(&registro)) {
        avisar(*recusa);
        co_return;
    }
    const QJsonObject &despesa = std::get<QJsonObject>(registro);
    // One expense, one key: kept for every retry of the same values.
    if (m_chaveDespesa.isEmpty() || despesa != m_despesaDaChave) {
        m_chaveDespesa = IdempotencyKey::create();
        m_despesaDaChave = despesa;
    }
    // Set before the request starts, so that a second call returns at the top. Only the buttons
    // are refreshed, and the last step keeps its fields.
    m_estado.salvando = true;
    atualizarAcoes();
    auto enviando = m_controller->createExpense(despesa, m_chaveDespesa);
    const std::optional<bool> criada = co_await guarded(this, std::move(enviando));
    if (!criada) {
        co_return;
    }
    // Cleared before the closer is called, because the hosts' leave filters refuse as long as
    // isSaving() is true.
    m_estado.salvando = false;
    atualizarAcoes();
    if (*criada) {
        if (m_fechar) {
            m_fechar(true);
        }
        co_return;
    }
    avisar(TextosWizardDespesa::falhaCriar);
}

QCoro::Task<> NovaDespesaWizard::alterarData() {
    // Allows one date picker at a time and none during a save.
    if (m_escolhendoData || m_estado.salvando) {
        co_return;
    }
    m_escolhendoData = true;
    const QDate inicial = m_estado.dataDespesa.date();
    auto escolhendo =
        pickDate(this, inicial, QDate(2000, 1, 1), QDate(Clock::current().now().date().year() + 2, 1, 1));
    // Two levels of optional: the outer one is empty when the wizard has gone, the inner one when
    // the picker closed without a date.
    const std::optional<std::optional<QDate>> escolhida = co_await guarded(this, std::move(escolhendo));
    if (!escolhida) {
        co_return;
    }
    m_escolhendoData = false;
    if (*escolhida && !m_estado.salvando) {
        // Only the day changes; the time already held by the expense is kept.
        m_estado.dataDespesa = QDateTime(**escolhida, m_estado.dataDespesa.time());
        mostrar();
    }
}

// coroutine guard: not needed, a static function: the wizard is reached only
// through a QPointer checked before each use.
QCoro::Task<std::optional<bool>> NovaDespesaWizardDialog::show(QWidget *screen, QList<QJsonObject> categorias,
                                                               QList<QJsonObject> itens) {
    QWidget *janela = screen ? screen->window() : nullptr;
    // The full page needs a window at most 768 wide and a router for the screen. At 769, without a
    // router or with a null screen, the dialog is used.
    const bool compact = janela && janela->width() <= kLarguraCompactaWizard && Router::of(screen);
    SuppliesController &controller = suppliesControllerProvider(AppScope::root());
    auto *wizard = new NovaDespesaWizard(std::move(categorias), std::move(itens), compact, controller);
    const QPointer<NovaDespesaWizard> held(wizard);

    if (compact) {
        const AppColors &colors = AppColors::current();
        auto *page = new QWidget;
        page->setObjectName(u"novaDespesaPagina"_s);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *barra = new QWidget(page);
        barra->setObjectName(u"novaDespesaBarra"_s);
        auto *barraLayout = new QHBoxLayout(barra);
        barraLayout->setContentsMargins(8, 8, 16, 8);
        auto *fechar = new QToolButton(barra);
        fechar->setObjectName(u"novaDespesaFechar"_s);
        fechar->setToolTip(u"Fechar"_s);
        fechar->setAutoRaise(true);
        fechar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, colors.onSurface));
        fechar->setIconSize(QSize(22, 22));
        barraLayout->addWidget(fechar);
        auto *titulo = plainTextLabel(TextosWizardDespesa::titulo, barra);
        titulo->setFont(pixelFont(18, QFont::DemiBold));
        barraLayout->addWidget(titulo, 1);
        layout->addWidget(barra);
        layout->addWidget(wizard, 1);
        auto *divisor = new QFrame(page);
        divisor->setFrameShape(QFrame::HLine);
        divisor->setFrameShadow(QFrame::Plain);
        layout->addWidget(divisor);
        auto *acoes = new QWidget(page);
        auto *acoesLayout = new QHBoxLayout(acoes);
        acoesLayout->setContentsMargins(16, 10, 16, 12);
        acoesLayout->setSpacing(8);
        acoesLayout->addStretch(1);
        // Adding the buttons to this row gives them the page's widget as their parent, which then
        // owns them.
        for (QWidget *acao : wizard->acoes()) {
            acoesLayout->addWidget(acao);
        }
        layout->addWidget(acoes);
        wizard->setBotaoFechar(fechar);
        wizard->setFechar([held](bool valor) {
            if (held) {
                FullPageRoute::pop(held, QVariant(valor));
            }
        });
        QObject::connect(fechar, &QToolButton::clicked, wizard, [held] {
            // The click is checked here too, so that the page cannot be left with false while the
            // expense is still being sent.
            if (held && !held->isSaving()) {
                FullPageRoute::pop(held, QVariant(false));
            }
        });
        // The task is kept and awaited only further down. QCoro tasks start running when called,
        // so the page's route can be looked up and given its filter before waiting for the result.
        auto pushing = Router::pushPageFrom(screen, page);
        if (FullPageRoute *route = FullPageRoute::enclosing(page)) {
            // Escape does not leave while the expense is being sent.
            route->setPopFilter([held] { return !held || !held->isSaving(); });
        }
        const std::optional<QVariant> result = co_await std::move(pushing);
        co_return quarvValueAs<bool>(result);
    }

    QuarvFormDialog::Config config{.type = QuarvDialogType::info,
                                   .title = TextosWizardDespesa::titulo,
                                   .content = wizard,
                                   .actions = wizard->acoes(),
                                   .icon = QuarvIcon(QuarvGlyph::receiptLong),
                                   .maxWidth = 760,
                                   .maxHeightFactor = 0.88,
                                   .onClose =
                                       [held] {
                                           if (held && !held->isSaving()) {
                                               closeQuarvDialog(held, QVariant(false));
                                           }
                                       },
                                   .showClose = true};
    // The closer is set before the dialog is shown, so the wizard's buttons can close it from the
    // start. Here it closes the dialog, where the page variant pops its route.
    wizard->setFechar([held](bool valor) {
        if (held) {
            closeQuarvDialog(held, QVariant(valor));
        }
    });
    auto showing = showQuarvFormDialog(
        screen, std::move(config),
        {.objectName = u"novaDespesaDialog"_s,
         .route = {.barrierDismissible = false},
         // Escape does not close the wizard while the expense is being sent.
         .leaveFilter = [held] { return !held || !held->isSaving(); },
         .prepare =
             [held](QuarvFormDialog *dialog, const QList<QWidget *> &) {
                 if (held) {
                     // The close button is made by the dialog, so it can only be looked up by name
                     // once that exists. If none is found, the wizard gets null and skips it.
                     held->setBotaoFechar(dialog->findChild<QToolButton *>(u"quarvFormClose"_s));
                 }
             }});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<bool>(result);
}

}  // namespace qv
