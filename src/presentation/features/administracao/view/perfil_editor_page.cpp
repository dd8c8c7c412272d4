/*
 * Shows the profile form as a page of its own and tells the caller whether it was saved. push
 * builds the page, installs a pop filter on the route around it and waits for the route's result;
 * the close button ends the route with false, a successful save with true. The page and its form
 * share one session object, and salvar prepares the request from it. While m_saving is set, the
 * close button does nothing, a further salvar returns at once and the pop filter answers false.
 */
#include "presentation/features/administracao/view/perfil_editor_page.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/features/administracao/widgets/perfil_editor_form.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

PerfilEditorPage::PerfilEditorPage(std::shared_ptr<PerfilEditorSession> session, PerfisDataSource dataSource,
                                   QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_dataSource(std::move(dataSource)) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"perfilEditorPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(u"perfilEditorAppBar"_s);
    // A plain child widget does not paint its own background by default, so without this the
    // palette colour set below would not show.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, colors.surfaceContainer);
    bar->setPalette(barPalette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    m_close = new QToolButton(bar);
    m_close->setObjectName(u"perfilEditorClose"_s);
    m_close->setToolTip(u"Fechar"_s);
    m_close->setAutoRaise(true);
    m_close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, colors.onSurface));
    m_close->setIconSize(QSize(22, 22));
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (!m_saving) {
            FullPageRoute::pop(this, false);
        }
    });
    row->addWidget(m_close);
    auto *title = new QLabel(m_session->title, bar);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    title->setFont(titleFont);
    row->addWidget(title, 1);
    // A read-only session gets neither button nor ring. m_save and m_ring are therefore null
    // together, and setSaving tests just m_save before using both.
    if (!m_session->readOnly) {
        m_ring = new QuarvProgressRing(18, colors.onPrimary, bar);
        m_ring->hide();
        m_save = new QuarvDialogPrimaryButton({.label = u"Salvar"_s, .onPressed = [this] { spawn(salvar()); }}, bar);
        m_save->setObjectName(u"perfilEditorSave"_s);
        row->addWidget(m_save);
        // The ring sits over the disabled button while it saves.
        m_ring->setParent(m_save);
    }
    layout->addWidget(bar);

    auto *scroll = new QuarvFitScrollArea(this);
    scroll->setFitToContent(false);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 8, 16, 16);
    m_form = new PerfilEditorForm(m_session, body);
    bodyLayout->addWidget(m_form);
    scroll->setContent(body);
    layout->addWidget(scroll, 1);
}

QCoro::Task<bool> PerfilEditorPage::push(QWidget *context, std::shared_ptr<PerfilEditorSession> session,
                                         PerfisDataSource dataSource) {
    auto *page = new PerfilEditorPage(std::move(session), std::move(dataSource));
    QPointer<PerfilEditorPage> guard(page);
    // The push is started here but awaited further down: the lookup of the enclosing route needs
    // the page to be inside it already, and the filter has to be in place before the wait begins.
    auto pushing = Router::pushPageFrom(context, page);
    if (FullPageRoute *route = FullPageRoute::enclosing(page)) {
        // The weak pointer keeps the filter valid if it is asked after the page is destroyed; it
        // then answers false, as it does during a save.
        route->setPopFilter([guard] { return guard && !guard->isSaving(); });
    }
    const std::optional<QVariant> result = co_await std::move(pushing);
    // A route that ends without a value counts as not saved.
    co_return result && result->toBool();
}

void PerfilEditorPage::setSaving(bool saving) {
    m_saving = saving;
    m_close->setEnabled(!saving);
    if (m_save) {
        // The empty label clears the space for the ring, and the empty function removes the
        // handler until the save ends.
        m_save->setConfig({.label = saving ? QString() : u"Salvar"_s,
                           .onPressed = saving ? std::function<void()>() : [this] { spawn(salvar()); }});
        // Centred anew on each change from the current sizes: a ring 18 wide on a button 90 wide
        // goes to x = (90 - 18) / 2 = 36.
        m_ring->move((m_save->width() - m_ring->width()) / 2, (m_save->height() - m_ring->height()) / 2);
        m_ring->setVisible(saving);
        m_ring->raise();
    }
}

QCoro::Task<> PerfilEditorPage::salvar() {
    if (m_saving) {
        co_return;
    }
    PerfilEditorSession::Prepared prepared = m_session->prepareSave(true);
    // prepareSave yields either a text, shown as the reason for not saving, or the request to
    // send. A refusal returns before setSaving, so the controls stay enabled.
    if (const QString *refusal = std::get_if<QString>(&prepared)) {
        QuarvFeedback::showInfoSnack(this, *refusal, PerfilEditorSession::kMessageDuration);
        co_return;
    }
    setSaving(true);
    auto sending = PerfilEditorSession::send(m_dataSource, std::get<PerfilEditorSession::SaveRequest>(prepared));
    const std::optional<bool> saved = co_await guarded(this, std::move(sending));
    // No value at all is different from false: the coroutine ends here without touching the page
    // again.
    if (!saved) {
        co_return;
    }
    // The page stays open with its form, and the controls come back so that the user can try
    // again.
    if (!*saved) {
        setSaving(false);
        QuarvFeedback::showInfoSnack(this, PerfilEditorSession::kSaveFailed, PerfilEditorSession::kMessageDuration);
        co_return;
    }
    FullPageRoute::pop(this, true);
}

}  // namespace qv
