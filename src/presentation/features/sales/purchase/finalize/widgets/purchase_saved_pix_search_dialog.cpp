/*
 * Runs a search dialog over saved payment records and hands the picked one back through a shared
 * optional. showSavedPixSearchDialog() creates that optional, the panel fills it in closeWith(),
 * and the coroutine reads it once the dialog has closed. Within the panel, the session holds the
 * rows of an answer, rebuildRows() turns them into widgets, and render() chooses the visible page
 * and hides rows that do not match the query. The static coroutines hold the panel by QPointer and
 * check it together with m_disposed after their wait. m_busy keeps a registration and a choice
 * from overlapping; it does not hold back searches.
 */
#include "presentation/features/sales/purchase/finalize/widgets/purchase_saved_pix_search_dialog.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

// Fixed width of the panel; the dialog's maximum width is derived from it as 420 + 60 = 480.
constexpr int kSavedPixContentWidth = 420;
// The four pages share this one fixed height, so switching between progress, rows, empty and
// failure does not change the panel's size.
constexpr int kSavedPixListHeight = 260;

// A row may carry no record; the null test comes first, and such a row counts as not being a bank
// account.
QuarvGlyph savedRowGlyph(const SavedPixRow &row) {
    return paymentRowGlyph(savedRowHasPixAndBank(row.map), row.record && row.record->isBankAccount());
}

}  // namespace

// coroutine guard: not needed, a free-standing default: it touches no widget
// after the wait.
QCoro::Task<std::optional<QJsonObject>> PurchasePaymentManagementPage::open(QWidget *context) {
    PaymentUserManagementScreen::Options options;
    options.title = PaymentUserManagementTexts::kTitle;
    auto opening = PaymentUserManagementScreen::openOver(context, std::move(options));
    co_return co_await std::move(opening);
}

// The combined summary wins over the row's own record. The result is empty when the row yields
// neither, and choose() then ignores the click.
std::optional<PixInfo> savedRowChoiceRecord(const SavedPixRow &row) {
    if (std::optional<PixInfo> combined = savedRowCombinedPaymentSummary(row.map)) {
        return combined;
    }
    return row.record;
}

// ---- the panel --------------------------------------------------------------

SavedPixSearchPanel::SavedPixSearchPanel(QPointer<SalesController> controller, SavedPixSearchMode mode,
                                         std::shared_ptr<std::optional<PixInfo>> result, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_mode(mode),
      m_texts(savedPixSearchTexts(mode)),
      m_session(controller, mode),
      m_result(std::move(result)) {
    setObjectName(QStringLiteral("savedPixSearchPanel"));
    setFixedWidth(kSavedPixContentWidth);
    const AppColors &colors = AppColors::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *label = new QLabel(m_texts.searchLabel, this);
    layout->addWidget(label);
    auto *fieldRow = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("savedPixSearchField"));
    m_field->setPlaceholderText(m_texts.searchHint);
    fieldRow->addWidget(m_field, 1);
    m_searchButton = new QPushButton(kSavedPixSearchButton, this);
    m_searchButton->setObjectName(QStringLiteral("savedPixSearchButton"));
    m_searchButton->setIcon(QIcon(QuarvIcon(QuarvGlyph::search).pixmap(18, colors.primary, devicePixelRatioF())));
    // In a QDialog, Enter also clicks an auto-default button. Enter in the field already starts a
    // search, so an auto-default button would add a second action to the same key press; the other
    // buttons here switch it off too.
    m_searchButton->setAutoDefault(false);
    fieldRow->addWidget(m_searchButton);
    layout->addLayout(fieldRow);
    label->setBuddy(m_field);

    // Where the mode's texts do not ask for this button, m_registerButton stays null, so users of
    // registerButton() must test it as render() does.
    if (m_texts.registerButtonUnderSearch) {
        m_registerButton = new QPushButton(m_texts.emptyListButton, this);
        m_registerButton->setObjectName(QStringLiteral("savedPixRegisterButton"));
        m_registerButton->setIcon(
            QIcon(QuarvIcon(QuarvGlyph::addBusiness).pixmap(18, colors.primary, devicePixelRatioF())));
        m_registerButton->setAutoDefault(false);
        connect(m_registerButton, &QPushButton::clicked, this, &SavedPixSearchPanel::registerAndSearch);
        layout->addWidget(m_registerButton, 0, Qt::AlignLeft);
    }

    m_area = new QStackedWidget(this);
    m_area->setObjectName(QStringLiteral("savedPixSearchArea"));
    m_area->setFixedHeight(kSavedPixListHeight);

    m_loadingPage = new QuarvStatusPage(QuarvStatusPage::State::loading,
                                        {.busyObjectName = QStringLiteral("savedPixSearchProgress"),
                                         .loadingText = kSavedPixSearchLoading,
                                         .loadingTextBelow = true,
                                         .wrapLoading = true,
                                         .barWidth = 0,
                                         .barHeight = 4},
                                        m_area);
    m_area->addWidget(m_loadingPage);

    auto *emptyPage = new QuarvStatusPage(
        QuarvStatusPage::State::empty,
        {.emptyObjectName = QStringLiteral("savedPixSearchEmpty"),
         .emptyActionObjectName = QStringLiteral("savedPixEmptyRegisterButton"),
         .emptyText = kSavedPixSearchEmpty,
         .emptyActionLabel = m_texts.emptyListButton,
         .emptyActionIcon = QIcon(QuarvIcon(QuarvGlyph::personAdd).pixmap(18, colors.primary, devicePixelRatioF())),
         .wrapEmpty = true,
         .buttonsAutoDefault = false},
        m_area);
    // Leads to the same method as the button under the search field; m_busy there drops a second
    // request while the first is open.
    connect(emptyPage, &QuarvStatusPage::emptyActionRequested, this, &SavedPixSearchPanel::registerAndSearch);
    m_emptyPage = emptyPage;
    m_area->addWidget(m_emptyPage);

    // A search that could not run is not "nothing found": no register button
    // invites a second registration of data that may exist.
    auto *failedPage = new QuarvStatusPage(QuarvStatusPage::State::error,
                                           {.objectName = QStringLiteral("savedPixSearchFailedPage"),
                                            .messageObjectName = QStringLiteral("savedPixSearchFailed"),
                                            .retryObjectName = QStringLiteral("savedPixSearchRetry"),
                                            .message = kSavedPixSearchFailed,
                                            .retryLabel = kSavedPixSearchRetry,
                                            .buttonsAutoDefault = false},
                                           m_area);
    // A retry asks with whatever the field holds at that moment, which may differ from the query
    // that failed.
    connect(failedPage, &QuarvStatusPage::retryRequested, this, &SavedPixSearchPanel::runSearch);
    m_failedPage = failedPage;
    m_area->addWidget(m_failedPage);

    m_listPage = new QScrollArea(m_area);
    // Lets the list widget take the viewport's width and follow its layout's height as filtering
    // hides rows.
    m_listPage->setWidgetResizable(true);
    m_listPage->setFrameShape(QFrame::NoFrame);
    m_area->addWidget(m_listPage);
    layout->addWidget(m_area);
    // The frame is taller than the panel: the search stays on top.
    layout->addStretch(1);

    // Typing filters by the raw text and does not reach the service. While a search runs, render()
    // stays on the progress page and leaves the rows alone.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        render();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &SavedPixSearchPanel::runSearch);
    connect(m_searchButton, &QPushButton::clicked, this, &SavedPixSearchPanel::runSearch);
    m_field->setFocus();
    // No row widgets exist yet, so an idle session gives the empty page until the first search
    // replaces it with the progress.
    render();
}

// QPointers to the panel are cleared only in the base class destructors, so the flag marks it as
// gone before that.
SavedPixSearchPanel::~SavedPixSearchPanel() { dispose(); }

// Running is tested before failed, so a retry reports loading whatever the previous outcome was.
// The last step uses the session's filter, whereas render() filters widgets: the two must agree on
// mode and query, or phase() would differ from the page on show.
SavedPixSearchPanel::Phase SavedPixSearchPanel::phase() const {
    if (m_session.running()) {
        return Phase::loading;
    }
    if (m_session.failed()) {
        return Phase::failed;
    }
    return shownRows().isEmpty() ? Phase::empty : Phase::listed;
}

QList<SavedPixRow> SavedPixSearchPanel::shownRows() const { return m_session.shown(m_query); }

void SavedPixSearchPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A widget can receive several show events, for instance when hidden and shown again; only the
    // first starts a search.
    if (m_started) {
        return;
    }
    // The dialog opens on the mode's saved data, with the field focused.
    m_started = true;
    m_field->setFocus();
    QPointer<SavedPixSearchPanel> self(this);
    // Queued, so the search begins on a later turn of the event loop, after the show event has
    // been handled.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->runSearch();
            }
        },
        Qt::QueuedConnection);
}

// Does not look at m_busy or at a search already running: a newer request may overtake an older
// one, and the older one then does not land. Surrounding spaces are cut, so "  ana " asks for
// "ana" and a blank field asks with an empty query, as the opening search does.
void SavedPixSearchPanel::runSearch() {
    if (m_disposed) {
        return;
    }
    const QString query = m_field->text().trimmed();
    spawn(search(QPointer<SavedPixSearchPanel>(this), query));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> SavedPixSearchPanel::search(QPointer<SavedPixSearchPanel> self, QString query) {
    // The task is started first and awaited only after render(), which needs running() to be true
    // to show the progress. Up to the wait, self needs no check, since runSearch() passes a live
    // panel and a QCoro task starts within the call.
    auto running = self->m_session.run(query);
    self->render();  // the progress replaces the list
    const bool landed = co_await std::move(running);
    if (!self || self->m_disposed || !landed) {
        // A newer search owns the list; it redraws when it answers.
        co_return;
    }
    // The filter becomes the query the service was asked with. The rows are then rebuilt before
    // render(), which walks m_rowWidgets and would otherwise show the previous answer.
    self->m_query = query;
    self->rebuildRows();
    self->render();
}

void SavedPixSearchPanel::registerAndSearch() {
    if (m_disposed || m_busy) {
        return;
    }
    m_busy = true;
    spawn(registerThenSearch(QPointer<SavedPixSearchPanel>(this)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> SavedPixSearchPanel::registerThenSearch(QPointer<SavedPixSearchPanel> self) {
    // Looked up at each use, so an entry replaced in the scope takes effect. The local shared_ptr
    // keeps the page object alive during the wait.
    std::shared_ptr<PurchasePaymentManagementPage> page = AppScope::root().share<PurchasePaymentManagementPage>();
    auto opening = page->open(self);
    const std::optional<QJsonObject> created = co_await std::move(opening);
    // The payee returned is not used: the search runs again even when the screen closed without
    // one.
    Q_UNUSED(created);
    if (!self || self->m_disposed) {
        co_return;
    }
    self->m_busy = false;
    // The new payee is among the answer: the operator picks it from the list.
    self->runSearch();
}

void SavedPixSearchPanel::choose(const SavedPixRow &row) {
    if (m_disposed || m_busy) {
        return;
    }
    std::optional<PixInfo> record = savedRowChoiceRecord(row);
    if (!record) {
        return;
    }
    // Set only once a record is known to exist. Set earlier, the return above would leave the
    // panel busy, and no later choice or registration would respond.
    m_busy = true;
    m_field->clearFocus();
    spawn(settle(QPointer<SavedPixSearchPanel>(this), *record));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> SavedPixSearchPanel::settle(QPointer<SavedPixSearchPanel> self, PixInfo record) {
    auto asking = askPaymentOptionForUser(self, self->m_controller, record, true);
    const std::optional<PixInfo> chosen = co_await std::move(asking);
    if (!self || self->m_disposed) {
        co_return;
    }
    // Released before the answer is examined: when the operator backs out, the panel stays open
    // and another row can be picked.
    self->m_busy = false;
    if (chosen) {
        self->closeWith(chosen);
    }
}

// The first call wins, as later ones find m_disposed set. The result is written before closing
// because the coroutine waiting on the dialog reads it afterwards; disposing before closing keeps
// pending answers from landing. A pending choice does not block it, so "Fechar" still works then.
void SavedPixSearchPanel::closeWith(std::optional<PixInfo> info) {
    if (m_disposed) {
        return;
    }
    *m_result = std::move(info);
    dispose();
    // The value passed here carries no meaning for showSavedPixSearchDialog(), which ignores it
    // and reads the shared result instead.
    closeQuarvDialog(this, QVariant(true));
}

// The flag is never reset, so repeated calls from closeWith(), the dialog coroutine and the
// destructor do no harm.
void SavedPixSearchPanel::dispose() { m_disposed = true; }

void SavedPixSearchPanel::rebuildRows() {
    // These pointers refer to children of the old list, which setWidget() deletes below; they must
    // be dropped here so that render() cannot reach them.
    m_rowWidgets.clear();
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const SavedPixRow &row : m_session.rows()) {
        // The mode is applied once, when widgets are built; the typed text is applied on each
        // render().
        if (!savedRowFitsMode(row, m_mode)) {
            continue;
        }
        auto *widget = new PurchasePaymentRow(
            {.icon = savedRowGlyph(row), .title = savedRowTitle(row), .subtitle = savedRowSubtitle(row)}, list);
        // The row is captured by value, because the session's rows can change while this widget is
        // still shown.
        connect(widget, &PurchasePaymentRow::chosen, this, [this, row] { choose(row); });
        rows->addWidget(widget);
        m_rowWidgets.append({row, widget});
    }
    rows->addStretch(1);
    // The old list goes with its rows.
    m_listPage->setWidget(list);
}

void SavedPixSearchPanel::render() {
    // Done ahead of the early returns, so the button is updated in each state; it hides on failure
    // for the same reason the failed page offers no registration.
    if (m_registerButton) {
        m_registerButton->setVisible(!m_session.failed());
    }
    if (m_session.running()) {
        m_area->setCurrentWidget(m_loadingPage);
        return;
    }
    if (m_session.failed()) {
        m_area->setCurrentWidget(m_failedPage);
        return;
    }
    // Typing only filters the rows already built.
    bool any = false;
    // Each widget is shown or hidden, even after a match was found. With three rows and one match
    // the list page shows; with no match, or no rows, the empty page does.
    for (const auto &[row, widget] : m_rowWidgets) {
        const bool matches = savedRowMatchesQuery(row, m_query);
        widget->setVisible(matches);
        any = any || matches;
    }
    m_area->setCurrentWidget(any ? static_cast<QWidget *>(m_listPage) : m_emptyPage);
}

// ---- showing ----------------------------------------------------------------

QCoro::Task<std::optional<PixInfo>> showSavedPixSearchDialog(QWidget *context, QPointer<SalesController> controller,
                                                             QString mode) {
    // The context may be destroyed while the dialog is open; this pointer then turns null instead
    // of dangling for the second wait below.
    const QPointer<QWidget> alive(context);
    const SavedPixSearchMode searchMode = savedPixSearchModeFromText(mode);
    const SavedPixSearchTexts texts = savedPixSearchTexts(searchMode);
    // Both values are shared because they are read after the dialog closed, when the panel may no
    // longer exist.
    auto result = std::make_shared<std::optional<PixInfo>>();
    auto manage = std::make_shared<bool>(false);
    auto *panel = new SavedPixSearchPanel(controller, searchMode, result);
    QList<QWidget *> actions;
    auto *management = new QuarvDialogSecondaryButton({.label = kSavedPixSearchManage, .onPressed = [panel, manage] {
                                                           *manage = true;
                                                           panel->closeWith(std::nullopt);
                                                       }});
    management->setObjectName(QStringLiteral("savedPixManageButton"));
    actions.append(management);
    actions.append(new QuarvDialogSecondaryButton(
        {.label = kSavedPixSearchClose, .onPressed = [panel] { panel->closeWith(std::nullopt); }}));
    const QPointer<SavedPixSearchPanel> guard(panel);
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::purchase,
         .title = texts.title,
         .content = panel,
         .actions = actions,
         .icon = QuarvIcon(QuarvGlyph::qrCode),
         .maxWidth = kSavedPixContentWidth + 60},
        {.objectName = QStringLiteral("savedPixSearchDialog"), .route = {.barrierDismissible = false}});
    const std::optional<QVariant> closed = co_await std::move(showing);
    Q_UNUSED(closed);
    // Covers a dialog closed without closeWith(): late answers are dropped and the result stays
    // empty.
    if (guard) {
        guard->dispose();
    }
    // The management screen opens only after the search has closed, and its payee is not taken
    // over: the caller gets nothing.
    if (*manage) {
        std::shared_ptr<PurchasePaymentManagementPage> page = AppScope::root().share<PurchasePaymentManagementPage>();
        auto opening = page->open(alive);
        const std::optional<QJsonObject> ignored = co_await std::move(opening);
        Q_UNUSED(ignored);
        co_return std::nullopt;
    }
    co_return std::optional<PixInfo>(*result);
}

}  // namespace qv
