/*
 * Builds the settings page of the offline mode and keeps it in step with the local stores. The
 * members hold the state, and render() alone decides from them which page, notes, rows, badges and
 * busy signs are seen. loadMeta() fills the members at the start, on a retry and after a queue
 * page was closed. The save and refresh coroutines change members first and then call setStatus(),
 * which stores the message and renders. After each guarded() wait, an empty or false answer means
 * the screen is gone, so the coroutine ends without touching a member.
 */
#include "presentation/features/offline/view/offline_mode_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "offline/services/offline_catalog_snapshot_service.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/view/offline_prices_sync_screen.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/layout_helpers.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

using SettingsTexts = OfflineModeSettingsTexts;

// Positions in m_body. The constructor must add its pages in this same order, as the stack numbers
// them by insertion.
enum SettingsPage { settingsProgressPage = 0, settingsFailedPage = 1, settingsContentPage = 2 };

// Returns the frame and hands its layout out through body, with the heading already in it, so the
// callers just append.
QFrame *settingsCard(QWidget *parent, const QString &objectName, const QString &title, QVBoxLayout **body) {
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setFrameShape(QFrame::StyledPanel);
    // The selector names this one object. QLabel derives from QFrame, so a bare QFrame rule would
    // draw the border around the labels inside the card too.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid palette(mid); border-radius: 12px; }").arg(objectName));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto *heading = new QLabel(title, card);
    QFont font = heading->font();
    font.setWeight(QFont::Bold);
    font.setPointSizeF(font.pointSizeF() + 1);
    heading->setFont(font);
    layout->addWidget(heading);
    *body = layout;
    return card;
}

// Adds caption and field to the given layout and returns only the field. The caption is not
// returned, so a caller that wants to hide both must wrap them in a widget, as
// currentPasswordRow() does.
QLineEdit *obscuredField(QWidget *parent, QVBoxLayout *layout, const QString &label, const QString &objectName) {
    auto *caption = new QLabel(label, parent);
    layout->addWidget(caption);
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(label);
    field->setPlaceholderText(label);
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumHeight(36);
    caption->setBuddy(field);
    layout->addWidget(field);
    return field;
}

// An obscured field in a row of its own, shown only while a password is
// stored (the current offline password).
QWidget *currentPasswordRow(QWidget *parent, QVBoxLayout *layout, const QString &objectName, QLineEdit **field,
                            const QString &note = {}) {
    // The wrapper widget lets render() show or hide caption, note and field with one call, and its
    // layout leaves no gap while it is hidden.
    auto *row = new QWidget(parent);
    row->setObjectName(objectName + QStringLiteral("Row"));
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    // Without a note no label is made, so no empty line or extra spacing appears above the field.
    if (!note.isEmpty()) {
        auto *text = new QLabel(note, row);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        rowLayout->addWidget(text);
    }
    *field = obscuredField(row, rowLayout, OfflineModeSettingsTexts::kCurrentPassword, objectName);
    layout->addWidget(row);
    return row;
}

QProgressBar *smallBusy(QWidget *parent) {
    auto *bar = new QProgressBar(parent);
    // A range from 0 to 0 makes the bar run without a known end. It starts hidden, and render()
    // shows it while its task runs.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(18, 18);
    bar->hide();
    return bar;
}

// Stands in for a queue whose page builder is empty. The page is made without a parent, since
// openQueue() hands it to the router.
QWidget *unavailableQueuePage(const QString &title) {
    auto *page = new QWidget;
    ScreenPageFrame frame(page, -1);
    ScreenTitleBar *bar = frame.addTitleBar({.title = title,
                                             .objectName = QStringLiteral("offlineQueueUnavailableBar"),
                                             .backToolTip = SettingsTexts::kBack,
                                             .backObjectName = QStringLiteral("offlineQueueUnavailableBack")});
    // The page is also the context object, so the connection ends with it and the captured pointer
    // is not used after its deletion.
    QObject::connect(bar, &ScreenTitleBar::backClicked, page, [page] { FullPageRoute::pop(page); });
    frame.pageLayout()->addWidget(new FeatureUnavailablePage(title, false, page), 1);
    return page;
}

// Picks one of four notes, by whether a password is stored and whether a default one is
// configured. Stored without a default gives two lines: kPasswordSet, then
// kPasswordLostWithoutDefault. Nothing stored but a default configured gives the single
// kNoPasswordWithDefault.
QString passwordNote(bool hasPassword) {
    const bool defaultConfigured = OfflinePasswordStore::defaultOfflinePassword().has_value();
    if (hasPassword) {
        return SettingsTexts::kPasswordSet + QLatin1Char('\n') +
               (defaultConfigured ? SettingsTexts::kPasswordLostWithDefault : SettingsTexts::kPasswordLostWithoutDefault);
    }
    return defaultConfigured ? SettingsTexts::kNoPasswordWithDefault : SettingsTexts::kNoPasswordWithoutDefault;
}

}  // namespace

// A count of 3 gives "3" followed directly by kPricesSome, with no space added here; 0 or less
// gives kPricesNone. The two functions below follow the same rule with their own texts.
QString offlineSettingsPricesSubtitle(int count) {
    return count > 0 ? QString::number(count) + SettingsTexts::kPricesSome : SettingsTexts::kPricesNone;
}

QString offlineSettingsPayeesSubtitle(int count) {
    return count > 0 ? QString::number(count) + SettingsTexts::kPayeesSome : SettingsTexts::kPayeesNone;
}

QString offlineSettingsOrdersSubtitle(int count) {
    return count > 0 ? QString::number(count) + SettingsTexts::kOrdersSome : SettingsTexts::kOrdersNone;
}

// Each entry is a builder and not a finished page: every opening of a queue gets a new screen, and
// none is created before its card is clicked. The screens have no parent until they are pushed.
OfflineModeSettingsQueuePages OfflineModeSettingsQueuePages::standard() {
    OfflineModeSettingsQueuePages pages;
    pages.prices = [] { return new OfflinePricesSyncScreen; };
    pages.payees = [] { return new OfflinePagamentosSyncScreen; };
    pages.orders = [] { return new OfflineOrdersSyncScreen; };
    return pages;
}

OfflineModeSettingsScreen::OfflineModeSettingsScreen(QWidget *parent)
    : OfflineModeSettingsScreen(OfflineModeSettingsQueuePages::standard(), parent) {}

// This form lets the caller supply other queue pages; the builders are kept and run only when a
// card is clicked. An empty builder is allowed, and openQueue() then shows the unavailable page.
OfflineModeSettingsScreen::OfflineModeSettingsScreen(OfflineModeSettingsQueuePages pages, QWidget *parent)
    : QWidget(parent), m_pages(std::move(pages)) {
    setObjectName(QStringLiteral("offlineModeSettingsScreen"));
    ScreenPageFrame frame(this);
    ScreenTitleBar *bar = frame.addTitleBar({.title = SettingsTexts::kTitle,
                                             .objectName = QStringLiteral("offlineModeSettingsBar"),
                                             .backToolTip = SettingsTexts::kBack,
                                             .backObjectName = QStringLiteral("offlineModeSettingsBack"),
                                             .notificationBell = true});
    bar->popPageOrCloseOnBack(this);

    m_body = new QStackedWidget(this);
    auto *progress = centredBusyPage(m_body);
    m_body->addWidget(progress);

    auto *failed = new QuarvStatusPage(QuarvStatusPage::State::error,
                                       {.messageObjectName = QStringLiteral("offlineModeSettingsLoadError"),
                                        .retryObjectName = QStringLiteral("offlineModeSettingsRetry"),
                                        .retryLabel = SettingsTexts::kRetry,
                                        .margins = QMargins(24, 24, 24, 24)},
                                       m_body);
    m_loadErrorLabel = failed->messageLabel();
    // Retrying is the same load as at the start; it clears the failure and returns to the progress
    // page first.
    connect(failed, &QuarvStatusPage::retryRequested, this, [this] { spawn(loadMeta()); });
    m_body->addWidget(failed);

    QScrollArea *scroll =
        ScreenPageFrame::newScrollArea({.objectName = QStringLiteral("offlineModeSettingsList")}, m_body);
    m_scroll = scroll;
    // Creates the labels, fields and buttons that render() writes to, so it has to run before the
    // first render() that reaches the content page.
    scroll->setWidget(buildContent());
    m_body->addWidget(scroll);
    frame.pageLayout()->addWidget(m_body, 1);

    render();
    // A QCoro task starts running when it is called, and loadMeta() has no wait inside. The stored
    // values, or the load error, are therefore in place when the constructor returns.
    spawn(loadMeta());
}

// Sent from the destructor, so the opener hears of the end whether the page was popped or deleted.
OfflineModeSettingsScreen::~OfflineModeSettingsScreen() { Q_EMIT closed(); }

QWidget *OfflineModeSettingsScreen::buildContent() {
    // The column has no spacing of its own; the gaps are added by hand, 16 between cards, 8
    // between the queue cards and 12 above the status.
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.spacing = 0});
    QWidget *content = column.widget;
    QVBoxLayout *layout = column.layout;
    layout->addWidget(buildPasswordCard(content));
    layout->addSpacing(16);
    layout->addWidget(buildRestrictedCard(content));
    layout->addSpacing(16);
    layout->addWidget(buildCatalogCard(content));
    layout->addSpacing(16);
    m_pricesCard = buildQueueCard(content, QStringLiteral("offlineSettingsPricesQueue"), SettingsTexts::kPricesCard,
                                  QuarvGlyph::priceChange, &m_pricesSubtitle, &m_pricesBadge);
    // The builder is read from m_pages at the click and copied into openQueue(), which still works
    // with its own copy while the pushed page is open.
    connect(m_pricesCard, &QAbstractButton::clicked, this,
            [this] { spawn(openQueue(m_pages.prices, SettingsTexts::kPricesCard)); });
    layout->addWidget(m_pricesCard);
    layout->addSpacing(8);
    m_payeesCard = buildQueueCard(content, QStringLiteral("offlineSettingsPayeesQueue"), SettingsTexts::kPayeesCard,
                                  QuarvGlyph::qrCode2, &m_payeesSubtitle, &m_payeesBadge);
    connect(m_payeesCard, &QAbstractButton::clicked, this,
            [this] { spawn(openQueue(m_pages.payees, SettingsTexts::kPayeesCard)); });
    layout->addWidget(m_payeesCard);
    layout->addSpacing(8);
    m_ordersCard = buildQueueCard(content, QStringLiteral("offlineSettingsOrdersQueue"), SettingsTexts::kOrdersCard,
                                  QuarvGlyph::upload, &m_ordersSubtitle, &m_ordersBadge);
    connect(m_ordersCard, &QAbstractButton::clicked, this,
            [this] { spawn(openQueue(m_pages.orders, SettingsTexts::kOrdersCard)); });
    layout->addWidget(m_ordersCard);
    layout->addSpacing(12);
    // The status is the last thing in the column and may lie below the visible part, which is why
    // setStatus() scrolls to it. It is plain text, so an error message with angle brackets is
    // shown as written.
    m_statusLabel = new QLabel(content);
    m_statusLabel->setObjectName(QStringLiteral("offlineModeSettingsStatus"));
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_statusLabel);
    layout->addStretch(1);
    return content;
}

// The note and the visibility of the current password row are left to render(), because both
// depend on whether a password is stored.
QWidget *OfflineModeSettingsScreen::buildPasswordCard(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsCard(parent, QStringLiteral("offlineSettingsPasswordCard"), SettingsTexts::kPasswordCard, &body);
    m_passwordNote = new QLabel(card);
    m_passwordNote->setObjectName(QStringLiteral("offlineSettingsPasswordNote"));
    m_passwordNote->setWordWrap(true);
    body->addWidget(m_passwordNote);
    m_currentPasswordRow =
        currentPasswordRow(card, body, QStringLiteral("offlineSettingsCurrentPassword"), &m_currentPassword);
    m_newPassword = obscuredField(card, body, SettingsTexts::kNewPassword, QStringLiteral("offlineSettingsNewPassword"));
    m_confirmPassword =
        obscuredField(card, body, SettingsTexts::kConfirmPassword, QStringLiteral("offlineSettingsConfirmPassword"));
    auto *save = new QPushButton(SettingsTexts::kSavePassword, card);
    save->setObjectName(QStringLiteral("offlineSettingsSavePassword"));
    save->setDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { spawn(savePassword()); });
    body->addWidget(save, 0, Qt::AlignLeft);
    return card;
}

QWidget *OfflineModeSettingsScreen::buildRestrictedCard(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsCard(parent, QStringLiteral("offlineSettingsRestrictedCard"), SettingsTexts::kRestrictedCard, &body);
    auto *text = new QLabel(SettingsTexts::kRestrictedText, card);
    text->setWordWrap(true);
    body->addWidget(text);
    m_restrictedSwitch = new QCheckBox(SettingsTexts::kRestrictedSwitch, card);
    m_restrictedSwitch->setObjectName(QStringLiteral("offlineSettingsRestrictedSwitch"));
    // A toggle changes only the member, and nothing is stored until the save button is pressed.
    // The redraw is needed at once, since the note below says whether a reveal password is
    // required or optional for the new position.
    connect(m_restrictedSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_restricted = on;
        render();
    });
    body->addWidget(m_restrictedSwitch, 0, Qt::AlignLeft);
    m_revealNote = new QLabel(card);
    m_revealNote->setObjectName(QStringLiteral("offlineSettingsRevealNote"));
    m_revealNote->setWordWrap(true);
    QFont small = m_revealNote->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    m_revealNote->setFont(small);
    body->addWidget(m_revealNote);
    m_revealPassword =
        obscuredField(card, body, SettingsTexts::kRevealPassword, QStringLiteral("offlineSettingsRevealPassword"));
    m_revealConfirm = obscuredField(card, body, SettingsTexts::kRevealConfirm, QStringLiteral("offlineSettingsRevealConfirm"));
    // A field of its own, separate from the one in the password card: each save reads the current
    // password from its own card. Both rows appear together when a password is stored.
    m_restrictedCurrentRow = currentPasswordRow(card, body, QStringLiteral("offlineSettingsRestrictedCurrentPassword"),
                                                &m_restrictedCurrentPassword, SettingsTexts::kRestrictedCurrentNote);
    auto *row = new QHBoxLayout;
    m_saveRestricted = new QPushButton(SettingsTexts::kSaveRestricted, card);
    m_saveRestricted->setObjectName(QStringLiteral("offlineSettingsSaveRestricted"));
    connect(m_saveRestricted, &QPushButton::clicked, this, [this] { spawn(saveRestrictedSettings()); });
    row->addWidget(m_saveRestricted);
    m_savingRestrictedBusy = smallBusy(card);
    row->addWidget(m_savingRestrictedBusy);
    row->addStretch(1);
    body->addLayout(row);
    return card;
}

QWidget *OfflineModeSettingsScreen::buildCatalogCard(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsCard(parent, QStringLiteral("offlineSettingsCatalogCard"), SettingsTexts::kCatalogCard, &body);
    m_catalogTime = new QLabel(card);
    m_catalogTime->setObjectName(QStringLiteral("offlineSettingsCatalogTime"));
    body->addWidget(m_catalogTime);
    auto *row = new QHBoxLayout;
    m_refreshButton = new QPushButton(SettingsTexts::kRefreshCatalog, card);
    m_refreshButton->setObjectName(QStringLiteral("offlineSettingsRefreshCatalog"));
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { spawn(refreshCatalog()); });
    // The busy bar is created and kept in its member within the call, which puts it to the left of
    // the button.
    row->addWidget(m_refreshBusy = smallBusy(card));
    row->addWidget(m_refreshButton);
    row->addStretch(1);
    body->addLayout(row);
    return card;
}

// Makes a button that holds a whole row of labels. The subtitle and badge are handed back through
// the pointers and stay empty until render() fills them.
QAbstractButton *OfflineModeSettingsScreen::buildQueueCard(QWidget *parent, const QString &objectName,
                                                           const QString &title, QuarvGlyph glyph, QLabel **subtitle,
                                                           QLabel **badge) {
    auto *card = new QPushButton(parent);
    card->setObjectName(objectName);
    // The button itself has no text, as the title is a label inside it, so screen readers need
    // this name.
    card->setAccessibleName(title);
    card->setFlat(true);
    // A push button computes its size hint from its own text and icon, both empty here, so the
    // height for the two lines of labels has to be given.
    card->setMinimumHeight(64);
    card->setCursor(Qt::PointingHandCursor);
    card->setStyleSheet(QStringLiteral("QPushButton#%1 { border: 1px solid palette(mid); border-radius: 12px; "
                                       "text-align: left; }")
                            .arg(objectName));
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(16, 8, 12, 8);
    line->setSpacing(12);
    auto *iconHost = new QWidget(card);
    // Leaves room for the badge to overlap the icon: the icon covers x 0 to 24 from y 6, the badge
    // starts at x 16, y 0, and so lies over the icon's upper right corner.
    iconHost->setFixedSize(36, 32);
    // The labels inside must let the mouse through, or a click on them would not reach the button.
    // Set on the host, this covers the icon and the badge as well.
    iconHost->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *icon = new QLabel(iconHost);
    icon->setPixmap(QuarvIcon(glyph).toQIcon(24, palette().color(QPalette::WindowText)).pixmap(24, 24));
    icon->move(0, 6);
    *badge = new QLabel(iconHost);
    (*badge)->setObjectName(objectName + QStringLiteral("Badge"));
    (*badge)->setAlignment(Qt::AlignCenter);
    (*badge)->setMinimumWidth(16);
    (*badge)->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 0 4px; "
                                           "font-size: 10px; font-weight: 700;")
                                .arg(AppColors::current().error.name()));
    (*badge)->move(16, 0);
    (*badge)->hide();
    line->addWidget(iconHost);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title, card);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(heading);
    *subtitle = new QLabel(card);
    (*subtitle)->setObjectName(objectName + QStringLiteral("Subtitle"));
    (*subtitle)->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(*subtitle);
    line->addLayout(texts, 1);
    auto *chevron = new QLabel(card);
    chevron->setPixmap(QuarvIcon(QuarvGlyph::chevronRight).toQIcon(20, palette().color(QPalette::WindowText)).pixmap(20, 20));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(chevron);
    return card;
}

// Reads the local stores afresh and shows the progress page, then the content or the error. It can
// be run again at any time, and it leaves the status message and the typed passwords alone.
QCoro::Task<> OfflineModeSettingsScreen::loadMeta() {
    m_loading = true;
    m_loadFailed = false;
    render();
    try {
        OfflineRestrictedSettingsStore restricted;
        OfflineDatabase &store = OfflineDatabase::instance();
        // All values are collected in locals first and assigned together below, so a read that
        // throws halfway does not mix new values with old ones.
        const bool hasPassword = OfflinePasswordStore::hasPassword();
        const bool isRestricted = restricted.isRestricted();
        const bool hasReveal = restricted.hasRevealPassword();
        const bool revealWeak = restricted.revealPasswordNeedsRenewal();
        const int orders = store.countPendingSync();
        const int payees = store.countPendingPagamentoSync();
        const int prices = OfflinePurchasePriceOverrideService(SalesLocalDataSource{}).countPending();
        const std::optional<QDateTime> catalogTime = store.catalogUpdatedAt();
        m_hasPassword = hasPassword;
        m_restricted = isRestricted;
        m_hasRevealPassword = hasReveal;
        m_revealWeak = revealWeak;
        m_pendingOrders = orders;
        m_pendingPayees = payees;
        m_pendingPrices = prices;
        m_catalogUpdatedAt = catalogTime;
    } catch (...) {
        // The failure is kept in members and not shown here; render() chooses the failed page from
        // them. kLoadFailed is handed over as the text for this case.
        m_loadFailed = true;
        m_loadError = userFacingError(std::current_exception(), SettingsTexts::kLoadFailed);
    }
    // Both outcomes pass here. While the flag is set, render() stops at the progress page, so it
    // has to fall first.
    m_loading = false;
    render();
    co_return;
}

// Compares the two new entries before the store is touched. A mismatch only sets the status, and
// the typed texts stay for correction.
QCoro::Task<> OfflineModeSettingsScreen::savePassword() {
    const QString typed = m_newPassword->text();
    if (typed != m_confirmPassword->text()) {
        setStatus(SettingsTexts::kPasswordMismatch);
        co_return;
    }
    try {
        // A stored password changes only with the current one.
        auto storing = guarded(this, OfflinePasswordStore::changePassword(m_currentPassword->text(), typed));
        const bool stored = co_await std::move(storing);
        // False means the screen was deleted during the wait; the fields below would no longer
        // exist.
        if (!stored) {
            co_return;
        }
        // Cleared only after the store accepted the change. After an exception the entries stay,
        // so the user can correct one and try again.
        m_currentPassword->clear();
        m_newPassword->clear();
        m_confirmPassword->clear();
        // Must be set before setStatus(), whose render() then shows the current password rows and
        // the note for a stored password.
        m_hasPassword = true;
        setStatus(SettingsTexts::kPasswordSaved);
    } catch (...) {
        setStatus(userFacingError(std::current_exception()));
    }
}

QCoro::Task<> OfflineModeSettingsScreen::saveRestrictedSettings() {
    // A second click while a save is under way is ignored; render() also disables the button, but
    // only once it has run.
    if (m_savingRestricted) {
        co_return;
    }
    m_savingRestricted = true;
    // Removes the former message, and through its render() disables the button and shows the busy
    // bar.
    setStatus(std::nullopt);
    // The switch stays usable during the wait and changes m_restricted. The copy makes the final
    // message speak of the value that was saved.
    const bool on = m_restricted;
    try {
        // The store lives in the coroutine's frame and so outlasts the wait for its own save task.
        OfflineRestrictedSettingsStore store;
        auto saving = guarded(this, store.save(m_revealConfirm->text(), m_revealPassword->text(), on,
                                               m_restrictedCurrentPassword->text()));
        const bool saved = co_await std::move(saving);
        if (!saved) {
            co_return;
        }
        m_revealPassword->clear();
        m_revealConfirm->clear();
        m_restrictedCurrentPassword->clear();
        // Asked from the store again, because the save may have set a reveal password or replaced
        // a weak one, and the note depends on both answers.
        m_hasRevealPassword = store.hasRevealPassword();
        m_revealWeak = store.revealPasswordNeedsRenewal();
        // Reset before setStatus(), since the render() inside it enables the button again. The
        // error path keeps the same order; otherwise the card would stay busy.
        m_savingRestricted = false;
        setStatus(on ? SettingsTexts::kRestrictedSavedOn : SettingsTexts::kRestrictedSavedOff);
    } catch (...) {
        m_savingRestricted = false;
        setStatus(userFacingError(std::current_exception()));
    }
}

// Follows the pattern of the restricted save: a flag against a second run, a cleared status, a
// guarded wait, and the flag reset before the final message.
QCoro::Task<> OfflineModeSettingsScreen::refreshCatalog() {
    if (m_refreshing) {
        co_return;
    }
    m_refreshing = true;
    setStatus(std::nullopt);
    try {
        // Kept as a local of the coroutine, so the service exists until its refresh task has
        // finished.
        OfflineCatalogSnapshotService snapshots{SalesLocalDataSource{}};
        // A copy of the signed-in user, taken before the wait. It may be empty, and is then passed
        // on empty.
        const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
        auto refreshing = guarded(this, snapshots.refreshCatalog(user));
        const std::optional<OfflineCatalogSnapshotResult> result = co_await std::move(refreshing);
        if (!result) {
            co_return;
        }
        // Taken from the result, so the new time appears without another loadMeta().
        m_catalogUpdatedAt = result->updatedAt;
        m_refreshing = false;
        // Joins the three counts with their texts. With 12 suppliers, 340 materials and 5 payees,
        // each number stands before its own words; pagamentosKept only changes the words after the
        // 5.
        setStatus(SettingsTexts::kCatalogRefreshed + QString::number(result->supplierCount) + SettingsTexts::kCatalogSuppliers +
                  QString::number(result->materialCount) + SettingsTexts::kCatalogMaterials +
                  QString::number(result->pagamentoCount) +
                  (result->pagamentosKept ? SettingsTexts::kCatalogPayeesKept : SettingsTexts::kCatalogPayees));
    } catch (...) {
        m_refreshing = false;
        setStatus(userFacingError(std::current_exception()));
    }
}

// Both parameters are taken by value, because the coroutine goes on after the click handler has
// returned and references to its arguments would be dead.
QCoro::Task<> OfflineModeSettingsScreen::openQueue(std::function<QWidget *()> page, QString title) {
    // An empty builder does not fail; it leads to a page with the same title that says the feature
    // is unavailable.
    QWidget *screen = page ? page() : unavailableQueuePage(title);
    auto pushing = guarded(this, Router::pushPageOver(this, screen));
    const std::optional<std::optional<QVariant>> pushed = co_await std::move(pushing);
    // Only the outer optional matters: empty means this screen is gone. The inner one is the
    // result of the closed page and is not used.
    if (!pushed) {
        co_return;
    }
    // The queue page may have sent or discarded entries, so the counts on the cards are read
    // again.
    auto loading = guarded(this, loadMeta());
    co_await std::move(loading);
}

// An empty optional hides the status line. Each call renders, so callers set their flags and other
// members first and need no render() of their own.
void OfflineModeSettingsScreen::setStatus(std::optional<QString> text) {
    m_status = std::move(text);
    render();
    // The status sits below the last card: a person who pressed a card's
    // button higher up is brought to what it answered.
    if (m_status && m_scroll) {
        QPointer<OfflineModeSettingsScreen> self(this);
        // Deferred to the next turn of the event loop, so the layout can place the label with its
        // new text before the scroll position is computed. The visibility test skips the scroll
        // when another page of the stack is showing. The 24 keeps a margin below and above the
        // label.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_scroll && self->m_statusLabel->isVisible()) {
                self->m_scroll->ensureWidgetVisible(self->m_statusLabel, 0, 24);
            }
        });
    }
}

// Copies the members into the widgets and is the one place that switches the stack. While loading
// or after a failure it returns early and leaves the content widgets as they were. Each path ends
// with rendered().
void OfflineModeSettingsScreen::render() {
    if (m_loading) {
        m_body->setCurrentIndex(settingsProgressPage);
        Q_EMIT rendered();
        return;
    }
    if (m_loadFailed) {
        m_loadErrorLabel->setText(m_loadError);
        m_body->setCurrentIndex(settingsFailedPage);
        Q_EMIT rendered();
        return;
    }
    m_passwordNote->setText(passwordNote(m_hasPassword));
    m_currentPasswordRow->setVisible(m_hasPassword);
    m_restrictedCurrentRow->setVisible(m_hasPassword);
    {
        // setChecked() would emit toggled, whose handler calls render() again from inside this
        // one. The braces end the blocking right after the change, so later clicks are heard.
        const QSignalBlocker quiet(m_restrictedSwitch);
        m_restrictedSwitch->setChecked(m_restricted);
    }
    // With a reveal password stored, the note tells a weak one from a sound one and ignores the
    // switch. Without one, the switch decides: on gives kRevealRequired, off gives
    // kRevealOptional.
    m_revealNote->setText(m_hasRevealPassword
                              ? (m_revealWeak ? SettingsTexts::kRevealWeak : SettingsTexts::kRevealSet)
                              : (m_restricted ? SettingsTexts::kRevealRequired : SettingsTexts::kRevealOptional));
    m_saveRestricted->setEnabled(!m_savingRestricted);
    m_savingRestrictedBusy->setVisible(m_savingRestricted);
    // Shown in the computer's own time zone: 15:00 UTC reads 12:00 where the clock is three hours
    // behind. Without a stored time the text is kCatalogNever.
    m_catalogTime->setText(m_catalogUpdatedAt ? SettingsTexts::kCatalogUpdated +
                                                    m_catalogUpdatedAt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                              : SettingsTexts::kCatalogNever);
    m_refreshButton->setEnabled(!m_refreshing);
    // The icon is taken away while the busy bar beside the button is shown, and made again
    // afterwards.
    m_refreshButton->setIcon(m_refreshing ? QIcon() : QuarvIcon(QuarvGlyph::cloudQueue).toQIcon(20, palette().color(QPalette::ButtonText)));
    m_refreshBusy->setVisible(m_refreshing);
    // The badge is placed by move() and not by a layout, so it must be resized after its text
    // changes, for instance from 9 to 10. For 0 the text is set too, but the badge is hidden.
    const auto queue = [](QLabel *subtitle, QLabel *badge, const QString &text, int count) {
        subtitle->setText(text);
        badge->setText(QString::number(count));
        badge->adjustSize();
        badge->setVisible(count > 0);
    };
    queue(m_pricesSubtitle, m_pricesBadge, offlineSettingsPricesSubtitle(m_pendingPrices), m_pendingPrices);
    queue(m_payeesSubtitle, m_payeesBadge, offlineSettingsPayeesSubtitle(m_pendingPayees), m_pendingPayees);
    queue(m_ordersSubtitle, m_ordersBadge, offlineSettingsOrdersSubtitle(m_pendingOrders), m_pendingOrders);
    m_statusLabel->setVisible(m_status.has_value());
    m_statusLabel->setText(m_status.value_or(QString()));
    m_body->setCurrentIndex(settingsContentPage);
    Q_EMIT rendered();
}

// Returns the page without a parent and with the standard queue pages; whoever receives it must
// place it in a parent or delete it.
QWidget *createOfflineModeSettingsPage() { return new OfflineModeSettingsScreen; }

}  // namespace qv
