/*
 * Shows the list of access profiles and runs the flows to create, edit and delete them. Each flow
 * is a coroutine started with spawn: load fetches the list, openEditor reads one profile and shows
 * the editor, deletePerfil asks first and then deletes, and both end in a new load when something
 * changed. The list, the loading flag and the error text live in m_state, which is replaced
 * through setState alone; that call rebuilds the rows if the list differs and lets render pick the
 * visible page. Waits wrapped in guarded are followed by an early return when they yield nothing.
 */
#include "presentation/features/administracao/view/perfis_permissoes_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/administracao/view/perfil_editor_page.h"
#include "presentation/features/administracao/widgets/perfil_editor_form.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"
#include "utils/access/access_control.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kLoadFailed = u"Não foi possível carregar os perfis."_s;
const QString kDetailFailed = u"Falha ao carregar permissões do perfil."_s;
const QString kDeleteFailed = u"Falha ao excluir perfil."_s;
const QString kSystemNotDeletable = u"Perfis de sistema não podem ser excluídos."_s;
const QString kIntro = u"Perfis definem o que cada usuário pode fazer em cada tela. Master tem acesso total e não "
                       u"usa perfil. Após alterar, o usuário precisa entrar de novo para atualizar."_s;

QToolButton *rowButton(const QuarvIcon &icon, const QString &tooltip, const QColor &color, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setIcon(icon.toQIcon(20, color));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A line one pixel high. Its colour comes from the palette, which a plain child widget paints only
// with autofill on.
class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) {
        setFixedHeight(1);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, AppColors::current().outlineVariant);
        setPalette(pal);
    }
};

// One profile of the list; a click on the row opens it.
class PerfilRow : public QWidget {
public:
    // onOpen is kept as a member because both the edit button and a click on the row use it.
    // onDelete goes straight into the delete button's connection, and for a system profile, which
    // gets no such button, it is dropped.
    PerfilRow(const PerfilResumo &perfil, std::function<void()> onOpen, std::function<void()> onDelete,
              QWidget *parent)
        : QWidget(parent), m_onOpen(std::move(onOpen)) {
        const AppColors &colors = AppColors::current();
        setObjectName(u"perfilRow_"_s + QString::number(perfil.id));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 8, 10);
        row->setSpacing(8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainTextLabel(perfil.nome, 15, colors.onSurface, this, true));
        // A system profile with codigo "vendas" and 12 permissions reads "vendas · 12 permissões ·
        // sistema"; for other profiles the last part is left off.
        QString subtitle = perfil.codigo + u" · "_s + QString::number(perfil.qtdPermissoes) + u" permissões"_s;
        if (perfil.isSistema) {
            subtitle += u" · sistema"_s;
        }
        texts->addWidget(plainTextLabel(subtitle, 13, colors.onSurfaceVariant, this));
        row->addLayout(texts, 1);
        QToolButton *edit = rowButton(QuarvGlyph::edit, u"Editar"_s, colors.onSurfaceVariant, this);
        edit->setObjectName(u"perfilEdit"_s);
        connect(edit, &QToolButton::clicked, this, [this] { m_onOpen(); });
        row->addWidget(edit);
        if (!perfil.isSistema) {
            QToolButton *remove = rowButton(QuarvGlyph::deleteForever, u"Excluir"_s, colors.error, this);
            remove->setObjectName(u"perfilDelete"_s);
            connect(remove, &QToolButton::clicked, this, std::move(onDelete));
            row->addWidget(remove);
        }
    }

protected:
    // Opens on release, and only if the pointer is still inside the row, so dragging off it
    // cancels the click. The edit and delete buttons consume their own mouse events, so pressing
    // one of them does not open the row as well.
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onOpen();
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onOpen;
};

}  // namespace

PerfisPermissoesScreen::PerfisPermissoesScreen(QWidget *parent) : QWidget(parent) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"perfisPermissoesScreen"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    m_loadingPage = new QuarvStatusPage(QuarvStatusPage::State::loading,
                                        {.busy = QuarvStatusBusy::ring, .busyColor = colors.primary}, m_pages);
    m_pages->addWidget(m_loadingPage);

    // The dialog family's secondary button under the message.
    auto *errorPage = new QuarvStatusPage(QuarvStatusPage::State::error,
                                          {.showRetry = false, .messagePixelSize = 14, .messageColor = colors.onSurface},
                                          m_pages);
    // The local variable keeps the concrete type: m_errorPage is a plain QWidget pointer, through
    // which messageLabel and addBelow could not be reached.
    m_errorPage = errorPage;
    m_errorText = errorPage->messageLabel();
    // The page's built-in retry is switched off above, and this button takes its place; it runs
    // the same load as the constructor.
    auto *retry = new QuarvDialogSecondaryButton(
        {.label = QuarvStatusPageOptions::kRetryLabel, .onPressed = [this] { spawn(load()); }}, m_errorPage);
    errorPage->addBelow(QuarvStatusPage::State::error, retry, 12, Qt::AlignCenter);
    m_pages->addWidget(m_errorPage);

    m_listPage = new QWidget(m_pages);
    auto *list = new QVBoxLayout(m_listPage);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(12);
    m_header = new QBoxLayout(QBoxLayout::LeftToRight);
    m_header->setSpacing(12);
    // The stretch of 1 gives the spare width to the text, and the button beside it keeps its own
    // size in the wide layout.
    m_header->addWidget(plainTextLabel(kIntro, 13, colors.onSurfaceVariant, m_listPage), 1);
    m_newButton = new QuarvDialogPrimaryButton({.label = u"Novo perfil"_s,
                                                .onPressed = [this] { spawn(openEditor(std::nullopt)); },
                                                .icon = QuarvIcon(QuarvGlyph::add)},
                                               m_listPage);
    m_newButton->setObjectName(u"perfilNovo"_s);
    m_header->addWidget(m_newButton);
    list->addLayout(m_header);

    auto *scroll = new QScrollArea(m_listPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    scroll->setWidget(m_rows);
    list->addWidget(scroll, 1);
    m_pages->addWidget(m_listPage);

    // Needs m_header and m_newButton, so it can run only after both exist and the button is in the
    // layout.
    arrangeHeader();
    // setState renders only when the state changes, so the initial state needs this call of its
    // own before load begins.
    render();
    spawn(load());
}

// The permission is checked once, when the tab is built. A later change of user does not turn the
// notice into the screen or back; the tab has to be created again for that.
QWidget *PerfisPermissoesScreen::createTab(QWidget *parent) {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    if (accessControlProvider().canManageProfiles(user)) {
        return new PerfisPermissoesScreen(parent);
    }
    auto *notice = plainTextLabel(kNoPermission, 14, AppColors::current().onSurfaceVariant, parent);
    notice->setAlignment(Qt::AlignCenter);
    return notice;
}

// Measures the whole window, not this widget, which may be narrower because of what surrounds it.
// The limit itself counts as narrow: 768 gives true, 769 false. openEditor uses the same test to
// choose between page and dialog.
bool PerfisPermissoesScreen::isNarrow() const {
    const QWidget *w = window();
    return (w ? w->width() : width()) <= kNarrowWidth;
}

void PerfisPermissoesScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrangeHeader();
}

// Switches the one header layout between row and column instead of building two. It runs on each
// resize, so both branches must set every property the other one changes.
void PerfisPermissoesScreen::arrangeHeader() {
    const bool narrow = isNarrow();
    m_header->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_newButton->setFullWidth(narrow);
    // In the row layout the size hint becomes the minimum, so the stretching text cannot squeeze
    // the button. In the column layout the minimum is lifted so that the button can follow the
    // width of the window.
    m_newButton->setMinimumWidth(narrow ? 0 : m_newButton->sizeHint().width());
    // An empty alignment lets the button fill its cell; AlignTop keeps it level with the first
    // line of a text that wraps.
    m_header->setAlignment(m_newButton, narrow ? Qt::Alignment() : Qt::AlignTop);
}

// The single way to change m_state after construction. An equal state returns early, so neither
// rows nor pages are touched.
void PerfisPermissoesScreen::setState(PerfisPermissoesScreenState state) {
    if (state == m_state) {
        return;
    }
    // Has to be compared before the assignment below, which overwrites the old list.
    const bool listChanged = state.perfis != m_state.perfis;
    m_state = std::move(state);
    if (listChanged) {
        rebuildRows();
    }
    render();
}

// Loading wins over an error, and an error over the list. The rows are not touched here, so a list
// kept in the state reappears as it was once loading and error are cleared.
void PerfisPermissoesScreen::render() {
    if (m_state.loading) {
        m_pages->setCurrentWidget(m_loadingPage);
    } else if (m_state.error) {
        m_errorText->setText(*m_state.error);
        m_pages->setCurrentWidget(m_errorPage);
    } else {
        m_pages->setCurrentWidget(m_listPage);
    }
}

// Empties the layout completely, the trailing stretch included, and builds it again from
// m_state.perfis.
void PerfisPermissoesScreen::rebuildRows() {
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once because deleteLater waits for the event loop, and old rows would
            // otherwise still show among the new ones. The delay also spares a row whose own click
            // handler is still running.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the layout item, so it must be freed here, apart from its widget; the
        // stretch item has no widget at all.
        delete item;
    }
    bool first = true;
    for (const PerfilResumo &perfil : std::as_const(m_state.perfis)) {
        if (!first) {
            m_rowsLayout->addWidget(new Divider(m_rows));
        }
        first = false;
        // The callbacks hold their own copy of the profile, so they remain valid when
        // m_state.perfis is replaced.
        m_rowsLayout->addWidget(new PerfilRow(
            perfil, [this, perfil] { spawn(openEditor(perfil)); }, [this, perfil] { spawn(deletePerfil(perfil)); },
            m_rows));
    }
    // Takes up the height left over, so that a short list stays at the top instead of spreading
    // its rows.
    m_rowsLayout->addStretch(1);
}

QCoro::Task<> PerfisPermissoesScreen::load() {
    // The current list is carried along while loading and after a failure. If the fetch brings
    // back an equal list, setState sees no difference and the existing row widgets are reused.
    setState({.loading = true, .error = std::nullopt, .perfis = m_state.perfis});
    std::optional<QList<PerfilResumo>> perfis;
    bool failed = false;
    try {
        auto fetching = m_dataSource.fetchPerfis();
        perfis = co_await guarded(this, std::move(fetching));
        // Returns without a setState, because after an empty result this must not be used any
        // more.
        if (!perfis) {
            co_return;
        }
    } catch (...) {
        failed = true;
    }
    if (failed) {
        setState({.loading = false, .error = kLoadFailed, .perfis = m_state.perfis});
    } else {
        setState({.loading = false, .error = std::nullopt, .perfis = std::move(*perfis)});
    }
}

// Without a profile the editor opens for a new one: the fetch is skipped and the permission list
// starts empty. With one, its codes are read first, and a failed read ends in a message rather
// than in an editor with no codes ticked.
QCoro::Task<> PerfisPermissoesScreen::openEditor(std::optional<PerfilResumo> perfil) {
    QStringList permissoes;
    if (perfil) {
        bool failed = false;
        try {
            auto reading = m_dataSource.fetchPerfil(perfil->id);
            const std::optional<PerfilDetalhe> detalhe = co_await guarded(this, std::move(reading));
            if (!detalhe) {
                co_return;
            }
            permissoes = detalhe->permissoes;
        } catch (...) {
            failed = true;
        }
        if (failed) {
            QuarvFeedback::showInfoSnack(this, kDetailFailed, PerfilEditorSession::kMessageDuration);
            co_return;
        }
    }
    // Shared ownership, because the form, the save handler and this coroutine each hold the
    // session while the editor is open.
    auto session = std::make_shared<PerfilEditorSession>(PerfilEditorSession::open(perfil, permissoes));
    std::optional<bool> saved;
    if (isNarrow()) {
        auto pushing = PerfilEditorPage::push(this, session, m_dataSource);
        saved = co_await guarded(this, std::move(pushing));
    } else {
        auto showing = showEditorDialog(session);
        saved = co_await guarded(this, std::move(showing));
    }
    if (!saved) {
        co_return;
    }
    // The list is fetched again only after a real save; closing or cancelling gives false and
    // leaves it alone.
    if (*saved) {
        spawn(load());
    }
}

QCoro::Task<bool> PerfisPermissoesScreen::showEditorDialog(std::shared_ptr<PerfilEditorSession> session) {
    const AppColors &colors = AppColors::current();
    auto *scroll = new QuarvFitScrollArea;
    scroll->setFitToContent(false);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 8, 0);
    bodyLayout->addWidget(new PerfilEditorForm(session, body));
    scroll->setContent(body);

    QList<QuarvEndingButton> buttons;
    // The read-only dialog has a single button, whose value is false, so closing it that way never
    // triggers a reload.
    if (session->readOnly) {
        buttons.append(quarvEndingSecondary(u"Fechar"_s, false));
    } else {
        buttons = {quarvEndingCancel(false),
                   quarvEndingSave(
                       [self = QPointer<PerfisPermissoesScreen>(this), session](QWidget *dialog) {
                           if (self) {
                               spawn(self->salvarPerfil(dialog, session));
                           }
                       },
                       {.accent = colors.primary, .saveLabel = u"Salvar"_s})};
    }
    auto showing = showQuarvFormDialog(
        this,
        {.type = QuarvDialogType::info,
         .title = session->title,
         .contextChip = session->perfil ? session->perfil->codigo.trimmed() : QString(),
         .content = scroll,
         .maxWidth = 760,
         .maxHeightFactor = 0.82},
        {.objectName = u"perfilEditorDialog"_s, .buttons = buttons});
    const std::optional<QVariant> result = co_await std::move(showing);
    // A dialog dismissed without a value counts as not saved.
    co_return result && result->toBool();
}

// Saves from the dialog. The running flag is a property on the dialog itself, so it belongs to
// that one dialog and vanishes with it, and a newly opened editor starts without it.
QCoro::Task<> PerfisPermissoesScreen::salvarPerfil(QWidget *dialog, std::shared_ptr<PerfilEditorSession> session) {
    QPointer<QWidget> shown(dialog);
    // A second press while the first save runs would send the profile twice.
    if (!shown || shown->property("qvSaving").toBool()) {
        co_return;
    }
    PerfilEditorSession::Prepared prepared = session->prepareSave(false);
    if (const QString *refusal = std::get_if<QString>(&prepared)) {
        QuarvFeedback::showInfoSnack(this, *refusal, PerfilEditorSession::kMessageDuration);
        co_return;
    }
    shown->setProperty("qvSaving", true);
    auto sending = PerfilEditorSession::send(m_dataSource, std::get<PerfilEditorSession::SaveRequest>(prepared));
    const bool saved = co_await std::move(sending);
    // The dialog may be gone when the answer arrives. From here on the code uses just the weak
    // pointer and no member of the screen.
    if (!shown) {
        co_return;
    }
    shown->setProperty("qvSaving", false);
    if (saved) {
        // The value true travels through showEditorDialog to openEditor, which then reloads the
        // list.
        closeQuarvDialog(shown, true);
    } else {
        QuarvFeedback::showInfoSnack(shown, PerfilEditorSession::kSaveFailed, PerfilEditorSession::kMessageDuration);
    }
}

QCoro::Task<> PerfisPermissoesScreen::deletePerfil(PerfilResumo perfil) {
    // The rows already leave out the delete button for system profiles; this check keeps the rule
    // for any other caller.
    if (perfil.isSistema) {
        QuarvFeedback::showInfoSnack(this, kSystemNotDeletable);
        co_return;
    }
    const AppColors &colors = AppColors::current();
    auto *question = plainTextLabel(u"Excluir o perfil \""_s + perfil.nome + u"\"?"_s, 15, colors.onSurface, nullptr);
    question->setAlignment(Qt::AlignCenter);
    auto asking = showQuarvFormDialog(this,
                                      {.type = QuarvDialogType::danger,
                                       .title = u"Excluir perfil"_s,
                                       .contextChip = perfil.codigo,
                                       .subtitle = u"A exclusão é permanente e remove o perfil da lista."_s,
                                       .content = question,
                                       .maxWidth = 560,
                                       .maxHeightFactor = 0.48},
                                      {.objectName = u"perfilDeleteDialog"_s,
                                       .buttons = {quarvEndingCancel(false),
                                                   {.kind = QuarvEndingButton::Kind::primary,
                                                    .label = u"Excluir"_s,
                                                    .value = true,
                                                    .accent = colors.error,
                                                    .icon = QuarvIcon(QuarvGlyph::deleteForever)}}});
    // Two optionals are nested here: the outer one from guarded, the inner one from the dialog.
    // value_or folds them into one, so a vanished screen, a dismissed dialog and a cancel all end
    // in the return below.
    const std::optional<QVariant> answer = (co_await guarded(this, std::move(asking))).value_or(std::nullopt);
    if (!answer || !answer->toBool()) {
        co_return;
    }
    bool failed = false;
    try {
        auto deleting = m_dataSource.deletePerfil(perfil.id);
        const bool stays = co_await guarded(this, std::move(deleting));
        // The deletion has no result of its own, so guarded gives a plain bool here; on false the
        // coroutine stops before touching the screen.
        if (!stays) {
            co_return;
        }
    } catch (...) {
        failed = true;
    }
    if (failed) {
        QuarvFeedback::showInfoSnack(this, kDeleteFailed);
        co_return;
    }
    // The row is not removed by hand; the fresh list from the data source decides what is shown.
    spawn(load());
}

}  // namespace qv
