/*
 * Shows the unit the user works in as a chip and lets the user switch to another unit or to the
 * consolidated view. startUp fills m_contexto from the stored preferences and then from the
 * controller, and render derives everything visible from m_contexto, m_loading and m_switching, so
 * it has to run after each change to them. A click or the guard's callback leads through
 * openSelector to runSelector, which offers the menu, and on to switchTo, which asks, switches and
 * reports. These steps are coroutines: after each wait they check for an empty result before
 * touching members, and check again for state that may have changed meanwhile. The banner at the
 * end is a separate, static notice.
 */
#include "presentation/shell/unidade_atual_selector.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "infrastructure/org/organizacao_remote_data_source.h"
#include "presentation/features/org/state/operacao_em_curso.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Menu ids: a unit is the prefix plus its tenant id, so tenant 42 becomes "u_42". The consolidated
// entry must not look like a unit's id, because runSelector tests for it first and parses whatever
// else comes back.
const QString kSelectorConsolidadoId = u"consolidado"_s;
const QString kSelectorUnitPrefix = u"u_"_s;
constexpr int kSelectorNarrowWidth = 600;
constexpr int kSelectorLabelWidth = 200;

QString kindWord(const OrganizacaoUnidade &unidade) { return unidade.isMatriz() ? u"Matriz"_s : u"Filial"_s; }

// Whether the name begins with the kind's word as a word of its own ("Filial
// Sumare", "filial-norte"; not "Filiais").
bool nameStartsWithKind(const QString &name, const QString &kind) {
    const QString trimmed = name.trimmed();
    if (!trimmed.startsWith(kind, Qt::CaseInsensitive)) {
        return false;
    }
    // The character after the kind decides: "Filial Sumare" has a space at index 6 and counts,
    // "Filialzinha" has a letter there and does not. The size test comes first, so a name that is
    // just the kind never reads past its end.
    return trimmed.size() == kind.size() || !trimmed.at(kind.size()).isLetterOrNumber();
}

QuarvGlyph unitGlyph(const OrganizacaoUnidade &unidade) {
    return unidade.isMatriz() ? QuarvGlyph::business : QuarvGlyph::store;
}

// Keeps the alpha as #AARRGGBB. The plain name() would drop it and turn the chip's faint fill
// opaque.
QString cssColor(const QColor &color) { return color.name(QColor::HexArgb); }

// What a failed switch shows: the service's refusal or the failed exchange
// in the user's words, "Falha ao trocar unidade" when nothing better is said.
QString switchFailureText(const std::exception_ptr &error) {
    return userFacingError(error, OrganizacaoRemoteDataSource::kFalhaAoTrocar);
}

// A message with its one button.
QCoro::Task<std::optional<QVariant>> selectorMessage(QWidget *context, QString title, QuarvDialogType type,
                                                     QString message, QString action) {
    return showQuarvMessage(context, std::move(title), type, std::move(message),
                            {QuarvDialogAction{std::move(action), true, true, false}});
}

}  // namespace

UnidadeAtualSelector::UnidadeAtualSelector(OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)),
      m_controller(&AppScope::root().get<OrganizacaoContextoController>()) {
    setObjectName(u"unidadeAtualSelector"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_loadingLine = new QWidget(this);
    auto *loading = new QHBoxLayout(m_loadingLine);
    loading->setContentsMargins(4, 4, 4, 4);
    loading->addWidget(new QuarvProgressRing(14, AppColors::current().primary, m_loadingLine));
    layout->addWidget(m_loadingLine);

    m_chip = new QFrame(this);
    m_chip->setObjectName(u"unidadeAtualChip"_s);
    m_chip->setCursor(Qt::PointingHandCursor);
    auto *chip = new QHBoxLayout(m_chip);
    chip->setContentsMargins(10, 4, 8, 4);
    chip->setSpacing(6);
    m_icon = new QLabel(m_chip);
    chip->addWidget(m_icon);
    m_name = new QLabel(m_chip);
    m_name->setObjectName(u"unidadeAtualNome"_s);
    m_name->setTextFormat(Qt::PlainText);
    chip->addWidget(m_name);
    m_arrow = new QLabel(m_chip);
    chip->addWidget(m_arrow);
    m_ring = new QuarvProgressRing(12, AppColors::current().primary, m_chip);
    chip->addWidget(m_ring);
    layout->addWidget(m_chip);

    // The guard's "Trocar unidade" opens the last selector built.
    QPointer<UnidadeAtualSelector> self(this);
    // The callback holds a QPointer, so a call after the selector's destruction does nothing. The
    // registration is keyed by this, and the destructor uses the same key to take it back.
    UnidadeOperacionalGuard::registerOpenSelector(this, [self] {
        if (self) {
            self->openSelector();
        }
    });
    if (m_controller) {
        // Another selector's switch moves this one too.
        connect(m_controller, &NotifierBase::changed, this, [this] {
            // While this selector is switching, switchTo takes over the result itself, so the
            // notification is ignored. An empty state is ignored too, and the chip keeps the last
            // context it had.
            if (m_controller && m_controller->state() && !m_switching) {
                m_contexto = m_controller->state();
                m_loading = false;
                render();
            }
        });
    }
    render();
    spawn(startUp());
}

UnidadeAtualSelector::~UnidadeAtualSelector() { UnidadeOperacionalGuard::unregisterOpenSelector(this); }

// The text on the chip: the consolidated view's own name, a branch with its kind in front, or the
// plain name for any other unit.
QString UnidadeAtualSelector::chipLabel(const OrganizacaoContexto &contexto) {
    if (contexto.modoConsolidado) {
        return OrganizacaoUnidade::consolidado().nomeUnidade;
    }
    if (contexto.unidadeAtual.isFilial()) {
        return unitLabel(contexto.unidadeAtual, u" — "_s);
    }
    return contexto.unidadeAtual.nomeUnidade;
}

// Puts the kind in front unless the name already begins with it: a branch "Norte" becomes "Filial
// — Norte" with the chip's separator, while "Filial Norte" stays as it is.
QString UnidadeAtualSelector::unitLabel(const OrganizacaoUnidade &unidade, const QString &separator) {
    const QString kind = kindWord(unidade);
    if (nameStartsWithKind(unidade.nomeUnidade, kind)) {
        return unidade.nomeUnidade.trimmed();
    }
    return kind + separator + unidade.nomeUnidade;
}

// showsChip() is true only when a context is present, so the dereference is valid.
QString UnidadeAtualSelector::shownName() const { return showsChip() ? chipLabel(*m_contexto) : QString(); }

bool UnidadeAtualSelector::showsChip() const { return !m_loading && canSeeChip(); }

// The order matters: m_contexto is tested before it is dereferenced. Permissions are asked for on
// each call, so a changed permission takes effect at the next render or click.
bool UnidadeAtualSelector::canSeeChip() const {
    return m_contexto && m_contexto->mostraSeletor() &&
           OrgFiliaisAccess::canSeeUnidadeSelector(
               *m_contexto, [](const QString &code) { return permissionServiceProvider().has(code); });
}

void UnidadeAtualSelector::setContexto(const OrganizacaoContexto &contexto) {
    // The members are set before the controller is told, so a notification arriving during
    // setState finds this selector already up to date.
    m_contexto = contexto;
    m_loading = false;
    if (m_controller) {
        m_controller->setState(contexto);
    }
    render();
}

QCoro::Task<> UnidadeAtualSelector::startUp() {
    const std::optional<OrganizacaoContexto> stored = OrganizacaoUnidadePreferences::load();
    m_contexto = stored;
    // With a stored context the chip can appear at once and is refreshed later; the loading line
    // is needed only when nothing was stored.
    m_loading = !stored;
    if (stored && m_controller) {
        m_controller->setState(stored);
    }
    render();
    if (!m_controller) {
        co_return;
    }
    // The controller reads the units once for every selector of the session.
    auto loading = m_controller->carregarUnidades();
    const std::optional<bool> loaded = co_await guarded(this, std::move(loading));
    // Only an empty result ends the start-up here. A result of false goes on, so the loading line
    // disappears and the chip keeps the stored context, if there is one.
    if (!loaded || !m_controller) {
        co_return;
    }
    // A switch may have begun during the wait; its outcome must not be overwritten by what was
    // loaded.
    if (!m_switching && m_controller->state()) {
        m_contexto = m_controller->state();
    }
    m_loading = false;
    render();
}

void UnidadeAtualSelector::render() {
    const bool chipShown = showsChip();
    // The progress ring appears while no context is known, or when the known one allows the chip.
    // A user who may not see the chip does not see a ring in its place.
    m_loadingLine->setVisible(m_loading && (!m_contexto || canSeeChip()));
    m_chip->setVisible(chipShown);
    // isVisibleTo(this) ignores whether the selector itself is shown. isVisible() would be false
    // for as long as the selector is hidden, and the loading line could then never bring it back.
    setVisible(m_loadingLine->isVisibleTo(this) || chipShown);
    // Everything below dereferences m_contexto, which is certain to be set only when the chip is
    // shown.
    if (!chipShown) {
        return;
    }
    const AppColors &colors = AppColors::current();
    const bool filial = !m_contexto->modoConsolidado && m_contexto->unidadeAtual.isFilial();
    const QColor teal = QColor::fromRgba(kFilialAccentArgb);
    const QColor ink = filial ? teal : colors.onSurface;
    QColor fill = teal;
    // 0x1F is 31 of 255, so a branch's chip is filled with its accent at about 12 percent. Other
    // chips stay transparent and have a border of 1 pixel instead of 2.
    fill.setAlpha(0x1F);
    m_chip->setStyleSheet(u"QFrame#unidadeAtualChip { border: %1px solid %2; border-radius: 14px; background: %3; }"
                          u" QLabel#unidadeAtualNome { font-size: 12px; font-weight: 600; color: %4; }"_s.arg(
                              filial ? u"2"_s : u"1"_s, cssColor(filial ? teal : colors.outlineVariant),
                              filial ? cssColor(fill) : u"transparent"_s, cssColor(ink)));
    const QuarvIcon icon = m_contexto->modoConsolidado ? QuarvIcon(QuarvGlyph::insertChart)
                                                       : QuarvIcon(unitGlyph(m_contexto->unidadeAtual));
    m_icon->setPixmap(icon.pixmap(16, ink, devicePixelRatioF()));
    const QString label = chipLabel(*m_contexto);
    // A long name is cut to 200 pixels with an ellipsis; the tooltip below keeps the full label.
    m_name->setText(m_name->fontMetrics().elidedText(label, Qt::ElideRight, kSelectorLabelWidth));
    m_name->setToolTip(label);
    m_arrow->setPixmap(QuarvIcon(QuarvGlyph::arrowDropDown).pixmap(18, ink, devicePixelRatioF()));
    // The arrow and the ring take turns: during a switch the ring replaces the arrow and the
    // pointing hand goes away, matching mouseReleaseEvent, which ignores clicks then.
    m_arrow->setVisible(!m_switching);
    m_ring->setColor(ink);
    m_ring->setVisible(m_switching);
    m_chip->setCursor(m_switching ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void UnidadeAtualSelector::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && showsChip() && !m_switching &&
        m_chip->geometry().contains(event->position().toPoint())) {
        openSelector();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void UnidadeAtualSelector::openSelector() { spawn(runSelector()); }

QCoro::Task<> UnidadeAtualSelector::runSelector() {
    // Allows one menu at a time and none during a switch, including one another selector started
    // through the shared controller.
    if (!m_contexto || m_switching || m_menuOpen || (m_controller && m_controller->trocando())) {
        co_return;
    }
    // A copy, because m_contexto can be replaced while the menu is open. The entries and the later
    // lookup of the choice have to use the same list of units.
    const OrganizacaoContexto contexto = *m_contexto;
    // A company with a single unit gets an explanation instead of a menu. This has to come before
    // canSeeChip(), which is false in this case as well and would end the run silently.
    if (!contexto.mostraSeletor()) {
        auto telling = selectorMessage(this, u"Unidade atual"_s, QuarvDialogType::info,
                                       u"Esta empresa possui apenas a unidade \""_s + contexto.unidadeAtual.nomeUnidade +
                                           u"\". Estoque, pedidos e caixa mostram somente os dados desta unidade."_s,
                                       u"Entendi"_s);
        co_await guarded(this, std::move(telling));
        co_return;
    }
    if (!canSeeChip()) {
        co_return;
    }

    QList<QuarvActionMenuItem> items;
    for (const OrganizacaoUnidade &unidade : contexto.unidades) {
        // The tenant id must be present, since two empty optionals compare equal and would tick a
        // unit without an id. In consolidated mode no unit is ticked, only the consolidated entry.
        const bool atual = !contexto.modoConsolidado && unidade.tenantId &&
                           unidade.tenantId == contexto.unidadeAtual.tenantId;
        items.append({.id = kSelectorUnitPrefix + (unidade.tenantId ? QString::number(*unidade.tenantId) : QString()),
                      .label = (atual ? u"✓ "_s : QString()) + unitLabel(unidade, u" — "_s),
                      .icon = unitGlyph(unidade)});
    }
    if (contexto.podeConsolidado) {
        items.append({.id = kSelectorConsolidadoId,
                      .label = (contexto.modoConsolidado ? u"✓ "_s : QString()) + u"Visão consolidada (somente leitura)"_s,
                      .icon = QuarvGlyph::insertChart});
    }
    const QWidget *shown = window();
    // The width of the whole window decides between the long and the short text, as the selector
    // itself is only as wide as its chip.
    const bool wide = (shown ? shown->width() : width()) >= kSelectorNarrowWidth;
    m_menuOpen = true;
    auto choosing = showQuarvActionMenu(
        this, items, kSelecionarUnidade,
        {.icon = QuarvIcon(QuarvGlyph::business),
         .message = wide ? u"A unidade selecionada é o contexto operacional. Estoque, pedidos e caixa nunca misturam "
                           u"dados de outras unidades. Visão consolidada é somente leitura."_s
                         : u"Estoque, pedidos e caixa desta unidade — sem misturar."_s});
    const std::optional<std::optional<QString>> chosen = co_await guarded(this, std::move(choosing));
    // The outer optional is empty when the wait ended without a result, and then no member is
    // touched. The inner one is empty when the menu closed without a choice; by that point
    // m_menuOpen has been cleared, so the menu can be opened again.
    if (!chosen) {
        co_return;
    }
    m_menuOpen = false;
    if (!*chosen) {
        co_return;
    }
    const QString id = **chosen;
    if (id == kSelectorConsolidadoId) {
        co_await switchTo(u"Visão consolidada"_s, true, std::nullopt);
        co_return;
    }
    bool ok = false;
    // "u_42" gives 42. A bare "u_" fails to parse, which leaves tenantId empty and the destination
    // at its general wording.
    const qint64 parsed = id.mid(kSelectorUnitPrefix.size()).toLongLong(&ok);
    const std::optional<qint64> tenantId = ok ? std::optional<qint64>(parsed) : std::nullopt;
    QString destino = u"unidade selecionada"_s;
    for (const OrganizacaoUnidade &unidade : contexto.unidades) {
        if (tenantId && unidade.tenantId == tenantId) {
            // Joined with a space instead of a dash, because the name goes into the middle of a
            // sentence: "operar em Filial Norte".
            destino = unitLabel(unidade, u" "_s);
            break;
        }
    }
    co_await switchTo(destino, false, tenantId);
}

// Asks for confirmation, then about an operation under way, and only then switches, so backing out
// of either dialog changes nothing. destino is taken by value and thus lives in the coroutine
// across its waits.
QCoro::Task<> UnidadeAtualSelector::switchTo(QString destino, bool consolidado, std::optional<qint64> tenantId) {
    const QString message =
        consolidado ? u"Você entrará na visão consolidada (somente leitura).\n\nTotais entre unidades não formam um "
                      u"estoque operacional único. Para movimentar, escolha depois uma unidade específica."_s
                    : u"Você passará a operar em "_s + destino +
                          u".\n\nEstoque, pedidos, caixa e demais operações serão referentes somente a esta unidade."_s;
    auto asking = showConfirmActionDialog(this, kAlterarUnidade, message,
                                          consolidado ? u"Entrar no consolidado"_s : u"Entrar na unidade"_s,
                                          {.cancelLabel = u"Cancelar"_s, .icon = QuarvIcon(QuarvGlyph::swapHoriz)});
    const std::optional<bool> confirmed = co_await guarded(this, std::move(asking));
    // m_switching is tested again because the menu is closed by now, and a second run may have
    // started a switch while this dialog was open.
    if (!confirmed || !*confirmed || m_switching) {
        co_return;
    }
    // Nothing of this unit may reach the next one: an operation under way is
    // finished or discarded first.
    if (OperacaoEmCurso *operacao = AppScope::root().find<OperacaoEmCurso>(); operacao && operacao->emAndamento()) {
        auto discarding = showConfirmActionDialog(
            this, kOperacaoEmAndamento,
            u"Há uma operação em andamento nesta unidade. Finalize-a ou descarte-a antes de trocar de unidade; o "
            u"rascunho fica guardado para esta unidade."_s,
            u"Descartar e trocar"_s, {.cancelLabel = u"Voltar"_s});
        const std::optional<bool> discard = co_await guarded(this, std::move(discarding));
        if (!discard || !*discard || m_switching) {
            co_return;
        }
    }

    if (!m_controller) {
        co_return;
    }
    // From here until it is cleared, new runs, clicks on the chip and the controller's
    // notifications are all turned away.
    m_switching = true;
    render();
    // A co_await is not allowed inside a catch block, so the error is kept here and its message is
    // shown after the block.
    std::exception_ptr failure;
    try {
        // The controller commits a granted switch whether this selector is
        // still there or not; the host hears of it through its callback.
        auto switching = m_controller->trocarUnidade(consolidado, tenantId, m_onChanged);
        const std::optional<OrganizacaoContexto> done = co_await guarded(this, std::move(switching));
        if (!done) {
            co_return;
        }
        m_contexto = *done;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // m_contexto was not assigned, so the chip goes back to the unit shown before the attempt.
        m_switching = false;
        render();
        auto telling = selectorMessage(this, kErroTitulo, QuarvDialogType::error, switchFailureText(failure),
                                       u"Fechar"_s);
        co_await guarded(this, std::move(telling));
        co_return;
    }
    // Cleared before the closing message, so the chip already shows the new unit while the message
    // is still open.
    m_switching = false;
    render();
    auto telling =
        consolidado
            ? selectorMessage(this, u"Visão consolidada"_s, QuarvDialogType::warning,
                              u"Somente leitura. Totais não representam estoque compartilhado. Selecione uma unidade no "
                              u"seletor para operar."_s,
                              u"Entendi"_s)
            : selectorMessage(this, u"Unidade alterada"_s, QuarvDialogType::success,
                              u"Agora você opera em "_s + destino +
                                  u".\n\nPedidos, estoque, caixa e dados da empresa desta unidade são separados da "
                                  u"Matriz."_s,
                              u"OK"_s);
    co_await guarded(this, std::move(telling));
}

// ---- the consolidated view's notice ---------------------------------------------

UnidadeConsolidadoBanner::UnidadeConsolidadoBanner(QWidget *parent) : QWidget(parent) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"unidadeConsolidadoBanner"_s);
    // A subclass of QWidget does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QWidget#unidadeConsolidadoBanner { background: %1; border-radius: 10px; }"_s.arg(
        cssColor(colors.tertiaryContainer)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto *lock = new QLabel(this);
    lock->setPixmap(QuarvIcon(QuarvGlyph::lock).pixmap(18, colors.onTertiaryContainer, devicePixelRatioF()));
    // Aligned to the top so the lock stays beside the first line when the text wraps.
    row->addWidget(lock, 0, Qt::AlignTop);
    auto *text = new QLabel(kText, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(u"color: %1;"_s.arg(cssColor(colors.onTertiaryContainer)));
    row->addWidget(text, 1);
}

}  // namespace qv
