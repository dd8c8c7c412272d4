/*
 * Shows the receipt settings as one scrolling form, loads them into it and stores them again as
 * one draft. The format, printer, templates and layouts live in members that refreshView and
 * refreshPrinters write into the controls, while the other switches and the text fields hold their
 * own values; currentCouponDraft gathers both kinds. Waits on outside work go through guarded,
 * which gives an empty result once the screen is gone. User edits end in markDirty, which shows
 * the banner and makes leaving ask first; m_loading and m_suppressDirty keep the code's own writes
 * from counting as edits. A save button stores the whole draft, whatever section it stands in.
 */
#include "presentation/features/settings/cupom/view/coupon_printer_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/receipts/state/coupon_format_texts.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/features/settings/cupom/state/coupon_sample_receipt.h"
#include "presentation/features/settings/cupom/state/coupon_settings_texts.h"
#include "presentation/features/settings/cupom/widgets/coupon_company_header_section.h"
#include "presentation/features/settings/view/settings_hub_targets.h"
#include "presentation/features/settings/cupom/widgets/coupon_footer_template_dialog.h"
#include "presentation/features/settings/cupom/widgets/coupon_settings_rows.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/online_only_notice.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_shared.h"
#include "utils/receipts/coupon_termo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
using T = CouponSettingsTexts;

namespace {

// Handed to each of the short notices this screen shows, for failures and successes alike.
constexpr std::chrono::seconds kCouponSettingsNotice{4};
constexpr int kCouponSettingsIcon = 18;
// The settings screen's tab that holds this page.
constexpr int kOperationsTab = 1;

// Everything the screen shows, read one value after the other.
struct LoadedCouponSettings {
    CouponFormat format = CouponFormat::a4;
    std::optional<QString> printerId;
    std::map<CouponFormat, CouponTemplateVariant> templates;
    std::map<CouponFormat, CouponLayoutSettings> layouts;
    CompanyProfile profile;
    CompanyHeaderFieldSet headerFields;
    CouponCompanyStyle style;
    std::optional<QByteArray> logo;
    QString host;
    int port = 9100;
    bool pixQrIncludeAmount = false;
    bool pixQrIncludeOrderTxid = true;
    bool escPosPixAfterFooterCut = false;
    bool printTermoResponsabilidade = false;
    bool escPosCutBeforeTermo = false;
    QString termoTexto;
    bool showTaraImpurezaOnPurchase = false;
    bool showTaraImpurezaOnSale = false;
    bool showSaldoDevedor = true;
    bool restrictedPrintEssentials = false;
    bool printAuthQrOnly = false;
    QString footer;
    // Either this or printersFailure gets filled. An empty optional means the listing failed; an
    // optional with an empty list means it worked and found no printer.
    std::optional<QList<PrinterInfo>> printers;
    QString printersFailure;
};

// The shared pointer is a local of the coroutine, so the service stays alive until its list has
// arrived. Returning the service's own task directly would let the pointer go while that task is
// still running.
QCoro::Task<QList<PrinterInfo>> listSystemPrinters() {
    const std::shared_ptr<PdfPrinter> service = AppScope::root().share<PdfPrinter>();
    co_return co_await service->printers();
}

// Offline nothing is asked of the service: the profile held in memory and the
// logo of this computer stand for the service's.
QCoro::Task<LoadedCouponSettings> readCouponSettings(bool offline) {
    using P = CouponPreferences;
    LoadedCouponSettings out;
    out.format = co_await P::getDefaultPrintFormat();
    out.printerId = co_await P::getDefaultPrinterId();
    // Templates and layouts are read for each known format, not just the default one, so switching
    // formats on the screen finds its entry in the maps without another read.
    for (const CouponFormat format : allCouponFormats()) {
        out.templates[format] = co_await P::getTemplateForFormat(format);
    }
    for (const CouponFormat format : allCouponFormats()) {
        out.layouts[format] = co_await P::getLayoutSettings(format);
    }
    if (offline) {
        out.profile = CompanyPreferences::cachedProfile();
    } else {
        out.profile = co_await CompanyPreferences::getProfile();
    }
    out.headerFields = CompanyPreferences::getHeaderFields();
    out.style = CompanyPreferences::getCouponStyle();
    if (offline) {
        out.logo = CompanyPreferences::localLogoBytes();
    } else {
        out.logo = co_await CompanyPreferences::getLogoBytes();
    }
    out.host = co_await P::getEscPosHost();
    out.port = co_await P::getEscPosPort();
    out.pixQrIncludeAmount = co_await P::getPixQrIncludeAmount();
    out.pixQrIncludeOrderTxid = co_await P::getPixQrIncludeOrderTxid();
    out.escPosPixAfterFooterCut = co_await P::getEscPosPixAfterFooterCut();
    out.printTermoResponsabilidade = co_await P::getPrintTermoResponsabilidade();
    out.escPosCutBeforeTermo = co_await P::getEscPosCutBeforeTermo();
    out.termoTexto = co_await P::getTermoResponsabilidadeTexto();
    out.showTaraImpurezaOnPurchase = co_await P::getShowTaraImpurezaOnPurchase();
    out.showTaraImpurezaOnSale = co_await P::getShowTaraImpurezaOnSale();
    out.showSaldoDevedor = co_await P::getShowSaldoDevedorAposAbatimento();
    out.restrictedPrintEssentials = co_await P::getRestrictedPrintEssentials();
    out.printAuthQrOnly = co_await P::getPrintAuthQrOnly();
    out.footer = co_await P::getCustomFooterMessage();
    // The sample receipt writes quantities with the sales decimals.
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // The listing comes last and has its own try: a printing system that fails costs the screen
    // its printer list, but the settings already read are still returned and shown. The reason
    // travels in printersFailure for loadPreferences to log.
    try {
        out.printers = co_await listSystemPrinters();
    } catch (...) {
        out.printersFailure = describeException(std::current_exception());
    }
    co_return out;
}

// What a save did: the local values stored, and whether the service took the
// footer.
struct StoredCouponDraft {
    bool stored = false;
    // Has a meaning only when stored is true. Stored with footerSent false means this computer
    // holds the new values but the service did not take the footer.
    bool footerSent = false;
};

// Stores a draft: the settings of this computer in one rewrite of the
// configuration file (on failure memory goes back to what the file holds),
// then the header fields and style of the company, then the footer on the
// service (offline there is none to send: the footer cannot be edited there).
QCoro::Task<StoredCouponDraft> storeCouponDraft(CouponDraft draft, bool offline) {
    using P = CouponPreferences;
    // Both flags start false, so an early return reports that nothing was stored. The draft is a
    // by-value parameter: the coroutine keeps its own copy across the waits.
    StoredCouponDraft out;
    bool written = false;
    try {
        // The batch must exist before the first setter runs, so that the setters below are
        // gathered into the one write made by commit(). It ends with the try block, before any
        // reload further down.
        LocalAppConfigStore::Batch batch;
        co_await P::setDefaultPrintFormat(draft.format);
        co_await P::setDefaultPrinterId(draft.printerId);
        // One call per entry of the draft's map; a format without an entry is left as stored.
        for (const auto &[format, variant] : draft.templates) {
            co_await P::setTemplateForFormat(format, variant);
        }
        for (const auto &[format, layout] : draft.layouts) {
            co_await P::setLayoutSettings(format, layout);
        }
        co_await P::setEscPosConfig(draft.escPosHost, draft.escPosPort);
        co_await P::setPixQrIncludeAmount(draft.pixQrIncludeAmount);
        co_await P::setPixQrIncludeOrderTxid(draft.pixQrIncludeOrderTxid);
        co_await P::setEscPosPixAfterFooterCut(draft.escPosPixAfterFooterCut);
        co_await P::setPrintTermoResponsabilidade(draft.printTermoResponsabilidade);
        co_await P::setEscPosCutBeforeTermo(draft.escPosCutBeforeTermo);
        co_await P::setTermoResponsabilidadeTexto(draft.termoResponsabilidadeTexto);
        co_await P::setShowTaraImpurezaOnPurchase(draft.showTaraImpurezaOnPurchase);
        co_await P::setShowTaraImpurezaOnSale(draft.showTaraImpurezaOnSale);
        co_await P::setShowSaldoDevedorAposAbatimento(draft.showSaldoDevedorAposAbatimento);
        co_await P::setRestrictedPrintEssentials(draft.restrictedPrintEssentials);
        co_await P::setPrintAuthQrOnly(draft.printAuthQrOnly);
        co_await P::setCustomFooterMessage(draft.customFooterMessage);
        // Reached only when no setter threw, so a half-filled batch is not committed. A false
        // result is handled below just like an exception.
        written = batch.commit();
    } catch (...) {
        debugPrint(u"CouponSettings: erro ao salvar configurações: "_s + describeException(std::current_exception()));
        written = false;
    }
    // Covers both a throw and a failed commit. The reload stands here and not in the catch block
    // because C++ does not allow co_await inside a handler.
    if (!written) {
        // The settings in use are again the ones the file holds.
        co_await P::reloadFromStore();
        co_return out;
    }
    // From here on the configuration file holds the draft. Company fields and style follow only
    // now, so a failed write above leaves them untouched.
    out.stored = true;
    CompanyPreferences::saveHeaderFields(draft.headerFields);
    CompanyPreferences::saveCouponStyle(draft.companyStyle);
    if (offline) {
        // Offline there is nothing left to send, which counts as done. With false here,
        // saveCouponDraft would keep the banner up and report an unsent footer after each offline
        // save.
        out.footerSent = true;
        co_return out;
    }
    out.footerSent = co_await CompanyPreferences::putCouponFooterMessage(draft.customFooterMessage);
    co_return out;
}

// Joins both reads in one task, so the caller has a single guarded wait and gets the profile and
// the logo together or neither.
QCoro::Task<std::pair<CompanyProfile, std::optional<QByteArray>>> rereadCompanyProfileAndLogo() {
    CompanyProfile profile = co_await CompanyPreferences::getProfile();
    std::optional<QByteArray> logo = co_await CompanyPreferences::getLogoBytes(true);
    co_return std::pair<CompanyProfile, std::optional<QByteArray>>{std::move(profile), std::move(logo)};
}

}  // namespace

// The order matters: the title bar and shell top must exist before updateFrame uses them, and the
// body before the leave scope wraps it. The stack takes the progress page first and the form
// second, the two indexes setLoading switches between. isOffline() is asked while building, so the
// bell, the company section and the footer editor keep the answer given here.
CouponPrinterSettingsScreen::CouponPrinterSettingsScreen(QWidget *parent, Mode mode) : QWidget(parent), m_mode(mode) {
    setObjectName(u"couponPrinterSettingsScreen"_s);
    ScreenPageFrame frame(this);
    m_titleBar = buildTitleBar(frame);
    m_shellTop = buildShellTop();
    frame.addAboveBody(m_shellTop);

    m_body = new QStackedWidget;
    auto *progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new QuarvProgressRing(36, {}, progress), 0, Qt::AlignCenter);
    m_body->addWidget(progress);
    m_body->addWidget(buildBody());

    // Sits around the body and is asked by goBack before the screen closes. While a load is
    // running there is nothing of the user's to lose, so hasChanges answers no even if the flag is
    // still set.
    m_scope = new QuarvUnsavedPopScope({.hasChanges = [this] { return m_dirty && !m_loading; },
                                        .onSave = [this] { return saveCouponDraft(); },
                                        .resultOnSave = {},
                                        .discardLabel = T::kDiscard,
                                        .child = m_body},
                                       this);
    frame.pageLayout()->addWidget(m_scope, 1);

    updateFrame();
    // loadPreferences sets this as well, because it runs again after the company profile page
    // closes; here it makes the ring the first thing shown.
    setLoading(true);
    spawn(loadPreferences());
}

// ---- the frame ---------------------------------------------------------------------

QWidget *CouponPrinterSettingsScreen::buildTitleBar(ScreenPageFrame &frame) {
    ScreenTitleBar *bar = frame.addTitleBar({.title = T::kTitle,
                                             .objectName = u"couponSettingsTitleBar"_s,
                                             .backToolTip = T::kBack,
                                             .backObjectName = u"couponSettingsTitleBack"_s,
                                             // The bell reads the service's reminders.
                                             .notificationBell = !isOffline()});
    m_titleBack = bar->backButton();
    m_titleBack->setVisible(false);
    // A plain back carries an invalid QVariant, while a click on a tab carries its index; whoever
    // receives closeRequested can tell them apart by that.
    connect(bar, &ScreenTitleBar::backClicked, this, [this] { spawn(goBack({})); });
    return bar;
}

// Builds the back button and tabs used in place of the title bar when the page sits inside the app
// shell. The tabs do not switch content here: a click on another tab becomes a request to leave
// with that tab's index, and the selection stays on kOperationsTab.
QWidget *CouponPrinterSettingsScreen::buildShellTop() {
    auto *top = new QWidget(this);
    top->setObjectName(u"couponSettingsShellTop"_s);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(12, 8, 12, 0);
    layout->setSpacing(4);
    auto *back = new QPushButton(T::kBack, top);
    back->setObjectName(u"couponSettingsShellBack"_s);
    back->setFlat(true);
    back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(kCouponSettingsIcon, AppColors::current().primary));
    connect(back, &QPushButton::clicked, this, [this] { spawn(goBack({})); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    m_tabs = new QTabBar(top);
    m_tabs->setObjectName(u"couponSettingsTabs"_s);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->addTab(T::kTabSystem);
    m_tabs->addTab(T::kTabOperations);
    m_tabs->addTab(T::kTabExperience);
    m_tabs->setCurrentIndex(kOperationsTab);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // Qt reports -1 for a click beside the tabs. For example, 0 or 2 leads to goBack(0) or
        // goBack(2), while 1 is the tab already shown and does nothing.
        if (index < 0 || index == kOperationsTab) {
            return;
        }
        m_tabs->setCurrentIndex(kOperationsTab);
        // Unsaved changes are asked about first, as for any other leave.
        spawn(goBack(index));
    });
    // Qt changes the current tab after tabBarClicked, and the keyboard can change it without a
    // click, so the selection is put back here too. Setting it emits currentChanged once more, now
    // with kOperationsTab, and that call ends without doing anything.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index != kOperationsTab) {
            m_tabs->setCurrentIndex(kOperationsTab);
        }
    });
    layout->addWidget(m_tabs);
    return top;
}

// Worked out from the widget's present place on each call and not cached, since the screen can be
// given another parent later.
bool CouponPrinterSettingsScreen::isInsideShell() const {
    return isInsideAppShell(this);
}

// Shows one of the two headers, never both: the shell top inside the app shell, the title bar
// elsewhere. The title bar's back button also needs m_canGoBack; the shell's back button does not
// depend on it.
void CouponPrinterSettingsScreen::updateFrame() {
    const bool inShell = isInsideShell();
    m_titleBar->setVisible(!inShell);
    m_titleBack->setVisible(m_canGoBack);
    m_shellTop->setVisible(inShell);
}

void CouponPrinterSettingsScreen::setCanGoBack(bool canGoBack) {
    m_canGoBack = canGoBack;
    updateFrame();
}

// The screen may have been placed in its final surroundings since construction, so the header is
// chosen again before it appears.
void CouponPrinterSettingsScreen::showEvent(QShowEvent *event) {
    updateFrame();
    QWidget::showEvent(event);
}

bool CouponPrinterSettingsScreen::event(QEvent *event) {
    // A new parent can mean entering or leaving the shell. The null check is needed because
    // updateFrame uses the title bar without testing it, and a parent change may arrive before the
    // bar is built.
    if (event->type() == QEvent::ParentChange && m_titleBar) {
        updateFrame();
    }
    return QWidget::event(event);
}

QCoro::Task<> CouponPrinterSettingsScreen::goBack(QVariant result) {
    // The scope settles unsaved changes first. An empty result means the screen is gone, false
    // means the user stays, and only true lets closeRequested out with the same result value.
    const std::optional<bool> approved = co_await guarded(this, m_scope->maybeLeave(result));
    if (approved && *approved) {
        Q_EMIT closeRequested(result);
    }
}

// ---- the body ----------------------------------------------------------------------

QCheckBox *CouponPrinterSettingsScreen::addSwitch(QVBoxLayout *into, const QString &title, const QString &subtitle) {
    // The row takes its parent from the layout, so the layout must already be installed on a
    // widget when this is called.
    QCheckBox *box = addCouponSwitchRow(into, title, subtitle, into->parentWidget());
    // The view is refreshed on each toggle because some switches steer other parts: the term
    // switch shows or hides its text block, and the purchase tare switch changes the preview
    // subtitle. When code sets the box during a load, markDirty is held back by m_suppressDirty.
    connect(box, &QCheckBox::toggled, this, [this] {
        refreshView();
        markDirty();
    });
    return box;
}

// Works for single-line and multi-line fields: the field hands out the editor it has, and the
// other accessor is tested for null. Moving the cursor alone is therefore enough to raise the
// banner.
void CouponPrinterSettingsScreen::watchForEdits(FormTextField *field) {
    // Every change of the editing value counts: the text, the cursor, the selection.
    if (QLineEdit *line = field->lineEdit()) {
        connect(line, &QLineEdit::textChanged, this, [this] { markDirty(); });
        connect(line, &QLineEdit::cursorPositionChanged, this, [this] { markDirty(); });
        connect(line, &QLineEdit::selectionChanged, this, [this] { markDirty(); });
    }
    if (QPlainTextEdit *text = field->textEdit()) {
        connect(text, &QPlainTextEdit::textChanged, this, [this] { markDirty(); });
        connect(text, &QPlainTextEdit::cursorPositionChanged, this, [this] { markDirty(); });
        connect(text, &QPlainTextEdit::selectionChanged, this, [this] { markDirty(); });
    }
}

// Creates the controls that refreshView, refreshPrinters, loadPreferences and currentCouponDraft
// use without null checks, so a section cannot be left out of here without changing those too. No
// values are filled in yet; that happens after the first load.
QWidget *CouponPrinterSettingsScreen::buildBody() {
    QScrollArea *scroll = ScreenPageFrame::newScrollArea({.objectName = u"couponSettingsScroll"_s});
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.margins = {16, 16, 16, 24}, .spacing = 14});
    QWidget *content = column.widget;
    QVBoxLayout *layout = column.layout;
    layout->addWidget(buildBanner(content));
    layout->addWidget(buildFormatSection(content));
    layout->addWidget(buildTemplateSection(content));
    layout->addWidget(buildPrinterSection(content));
    m_companyHeader = new CouponCompanyHeaderSection(content, isOffline());
    connect(m_companyHeader, &CouponCompanyHeaderSection::edited, this, [this] { markDirty(); });
    // The section reports a style it has already stored itself. The saved draft is brought up to
    // date so that it matches what is stored; before the first load finishes there is no saved
    // draft and nothing to update.
    connect(m_companyHeader, &CouponCompanyHeaderSection::styleStored, this, [this](const CouponCompanyStyle &style) {
        // Stored at once: not an unsaved change.
        if (m_savedDraft) {
            m_savedDraft = m_savedDraft->copyWith(style);
        }
    });
    connect(m_companyHeader, &CouponCompanyHeaderSection::editCompanyRequested, this,
            [this] { spawn(openCompanyProfile()); });
    layout->addWidget(m_companyHeader);
    layout->addWidget(buildItemDisplaySection(content));
    layout->addWidget(buildFooterSection(content));
    layout->addWidget(buildAuthSection(content));
    layout->addWidget(buildPreviewSection(content));
    layout->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *CouponPrinterSettingsScreen::buildBanner(QWidget *parent) {
    m_banner = new QFrame(parent);
    m_banner->setObjectName(u"couponUnsavedBanner"_s);
    m_banner->setAttribute(Qt::WA_StyledBackground);
    // The selector names the banner's object, so the colour does not spread to the label and
    // button inside. HexArgb writes the colour as #AARRGGBB and keeps its alpha, which the plain
    // name would drop.
    m_banner->setStyleSheet(u"#couponUnsavedBanner { background: %1; border-radius: 10px; }"_s.arg(
        AppColors::current().tertiaryContainer.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(m_banner);
    row->setContentsMargins(14, 8, 8, 8);
    auto *text = new QLabel(T::kUnsavedBanner, m_banner);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    m_bannerSave = new QPushButton(T::kSave, m_banner);
    m_bannerSave->setObjectName(u"couponBannerSave"_s);
    connect(m_bannerSave, &QPushButton::clicked, this, [this] { spawn(saveFromButton()); });
    row->addWidget(m_bannerSave);
    m_banner->setVisible(false);
    return m_banner;
}

QWidget *CouponPrinterSettingsScreen::buildFormatSection(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QWidget *card = couponSettingsCard(QString(), parent, &body);
    m_formatGroup = new QButtonGroup(card);
    for (const CouponFormat format : allCouponFormats()) {
        QRadioButton *radio = addCouponRadioRow(body, couponFormatLabel(format), couponFormatDescription(format), card);
        radio->setObjectName(u"couponFormat_"_s + couponFormatName(format));
        // The enum value serves as the button id, which lets refreshView find the button for a
        // format and the click handler turn the id back into one. An enum value of -1 would not
        // work, as QButtonGroup takes it as a request to choose an id.
        m_formatGroup->addButton(radio, static_cast<int>(format));
    }
    // idClicked follows user clicks and not setChecked, so refreshView can select a button without
    // coming back into updateFormat.
    connect(m_formatGroup, &QButtonGroup::idClicked, this, [this](int id) { updateFormat(static_cast<CouponFormat>(id)); });
    return card;
}

QWidget *CouponPrinterSettingsScreen::buildTemplateSection(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QWidget *card = couponSettingsCard(T::kTemplatesHeading, parent, &body);
    body->addWidget(couponSettingsNote(T::kTemplatesText, card));
    for (const CouponFormat format : allCouponFormats()) {
        body->addWidget(couponSettingsSubheading(couponFormatLabel(format), card));
        // One group per format: the radio buttons share one card, and without separate groups
        // choosing a template for one format would clear the choice of another.
        auto *group = new QButtonGroup(card);
        for (const CouponTemplateVariant variant : allCouponTemplates()) {
            QRadioButton *radio = addCouponRadioRow(body, couponTemplateLabel(variant),
                                                    couponTemplateDescription(variant, format), card);
            radio->setObjectName(u"couponTemplate_"_s + couponFormatName(format) + u"_"_s +
                                 couponTemplateVariantName(variant));
            group->addButton(radio, static_cast<int>(variant));
        }
        // The format is captured by value, so each group's handler changes the entry of its own
        // format, whichever format is selected as the default.
        connect(group, &QButtonGroup::idClicked, this,
                [this, format](int id) { updateTemplate(format, static_cast<CouponTemplateVariant>(id)); });
        m_templateGroups.insert(format, group);
        // The test is on the format and not on the position in the list: a format placed after
        // mm58 would get no line above it.
        if (format != CouponFormat::mm58) {
            auto *line = new QFrame(card);
            line->setFrameShape(QFrame::HLine);
            body->addWidget(line);
        }
    }
    return card;
}

// Builds the printer choice and the thermal printer's address. The list itself is filled by
// refreshPrinters, and a choice goes to m_printerId, while the host and port are read from their
// fields when a draft is made.
QWidget *CouponPrinterSettingsScreen::buildPrinterSection(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QWidget *card = couponSettingsCard(QString(), parent, &body);
    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(couponSettingsSubheading(T::kPrinterHeading, card), 1);
    m_printersRing = new QuarvProgressRing(16, {}, card);
    m_printersRing->setVisible(false);
    headingRow->addWidget(m_printersRing);
    m_refreshPrinters = new QToolButton(card);
    m_refreshPrinters->setObjectName(u"couponRefreshPrinters"_s);
    m_refreshPrinters->setToolTip(T::kRefreshPrinters);
    m_refreshPrinters->setAccessibleName(T::kRefreshPrinters);
    m_refreshPrinters->setAutoRaise(true);
    m_refreshPrinters->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(kCouponSettingsIcon, AppColors::current().primary));
    connect(m_refreshPrinters, &QToolButton::clicked, this, [this] { spawn(loadPrinters(true)); });
    headingRow->addWidget(m_refreshPrinters);
    body->addLayout(headingRow);

    m_noPrinters = couponSettingsNote(T::kNoPrinters, card);
    m_noPrinters->setObjectName(u"couponNoPrinters"_s);
    body->addWidget(m_noPrinters);
    // The holder keeps the label and the combo together: refreshPrinters hides both through the
    // combo's parent when there are no printers.
    auto *comboHolder = new QWidget(card);
    auto *comboLayout = new QVBoxLayout(comboHolder);
    comboLayout->setContentsMargins(0, 0, 0, 0);
    comboLayout->setSpacing(2);
    comboLayout->addWidget(new QLabel(T::kSelectPrinter, comboHolder));
    m_printerCombo = new QComboBox(comboHolder);
    m_printerCombo->setObjectName(u"couponPrinterCombo"_s);
    m_printerCombo->setAccessibleName(T::kSelectPrinter);
    comboLayout->addWidget(m_printerCombo);
    body->addWidget(comboHolder);
    // activated comes from the user's choice only. Refilling the combo in refreshPrinters
    // therefore does not overwrite m_printerId.
    connect(m_printerCombo, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_printerCombo->itemData(index);
        // The first entry carries an invalid QVariant, which becomes no printer, meaning ask each
        // time. The other entries carry the printer's name, which is the id that gets saved.
        updatePrinter(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });

    body->addWidget(couponSettingsSubheading(T::kThermalHeading, card));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_host = new FormTextField({.label = T::kHostLabel, .hint = T::kHostHint}, card);
    m_host->lineEdit()->setObjectName(u"couponHostField"_s);
    m_port = new FormTextField({.label = T::kPortLabel, .hint = T::kPortHint, .inputHints = Qt::ImhDigitsOnly}, card);
    m_port->lineEdit()->setObjectName(u"couponPortField"_s);
    watchForEdits(m_host);
    watchForEdits(m_port);
    row->addWidget(m_host, 2);
    row->addWidget(m_port, 1);
    auto *saveThermal = new QPushButton(T::kSaveThermal, card);
    saveThermal->setObjectName(u"couponSaveThermal"_s);
    // Stores the complete draft and not just the host and port, like the save buttons of the
    // footer, the term and the banner.
    connect(saveThermal, &QPushButton::clicked, this, [this] { spawn(saveFromButton()); });
    row->addWidget(saveThermal, 0, Qt::AlignBottom);
    body->addLayout(row);
    return card;
}

// The choice belongs to the selected format's layout, not to the screen as a whole. That is why
// the note above the buttons is left empty here and written by refreshView, which names the
// format.
QWidget *CouponPrinterSettingsScreen::buildItemDisplaySection(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QWidget *card = couponSettingsCard(T::kItemsHeading, parent, &body);
    m_itemsText = couponSettingsNote(QString(), card);
    body->addWidget(m_itemsText);
    m_itemGroup = new QButtonGroup(card);
    QRadioButton *traditional = addCouponRadioRow(body, T::kTraditionalTitle, T::kTraditionalSubtitle, card);
    traditional->setObjectName(u"couponItemsTraditional"_s);
    QRadioButton *grouped = addCouponRadioRow(body, T::kGroupedTitle, T::kGroupedSubtitle, card);
    grouped->setObjectName(u"couponItemsGrouped"_s);
    m_itemGroup->addButton(traditional, static_cast<int>(CouponItemDisplayMode::traditional));
    m_itemGroup->addButton(grouped, static_cast<int>(CouponItemDisplayMode::groupedByMaterial));
    connect(m_itemGroup, &QButtonGroup::idClicked, this,
            [this](int id) { spawn(updateItemDisplayMode(static_cast<CouponItemDisplayMode>(id))); });
    return card;
}

QWidget *CouponPrinterSettingsScreen::buildFooterSection(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QWidget *card = couponSettingsCard(T::kFooterHeading, parent, &body);
    body->addWidget(couponSettingsNote(T::kFooterText, card));
    if (isOffline()) {
        // The footer is kept on the service: offline it stays as it is.
        auto *notice = new OnlineOnlyNotice(card);
        notice->setObjectName(u"couponFooterOnlineOnly"_s);
        body->addWidget(notice);
    }
    // Offline the editor is built but hidden rather than left out, because loading writes into
    // m_footer and the draft reads it back. The stored footer thus passes through an offline save
    // unchanged.
    auto *editing = new QWidget(card);
    editing->setObjectName(u"couponFooterEditing"_s);
    editing->setVisible(!isOffline());
    auto *editingLayout = new QVBoxLayout(editing);
    editingLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(editing);
    // From here the same variable points to the inner layout, so the rows below land in the part
    // that is hidden offline. The heading, note and notice above stay visible.
    body = editingLayout;
    auto *shortcuts = new CouponFooterTemplateShortcuts(card);
    connect(shortcuts, &CouponFooterTemplateShortcuts::templateChosen, this,
            [this](CouponFooterTemplateKind kind) { spawn(applyFooterTemplate(kind)); });
    body->addWidget(shortcuts);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_footer = new FormTextField({.label = T::kFooterLabel, .hint = T::kFooterHint, .minLines = 2, .maxLines = 4}, card);
    m_footer->textEdit()->setObjectName(u"couponFooterField"_s);
    watchForEdits(m_footer);
    row->addWidget(m_footer, 1);
    auto *save = new QPushButton(T::kSaveFooter, card);
    save->setObjectName(u"couponSaveFooter"_s);
    connect(save, &QPushButton::clicked, this, [this] { spawn(saveFromButton()); });
    row->addWidget(save, 0, Qt::AlignBottom);
    body->addLayout(row);
    return card;
}

QWidget *CouponPrinterSettingsScreen::buildAuthSection(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QWidget *card = couponSettingsCard(T::kAuthHeading, parent, &body);
    // Not made with addSwitch, because this box does not hold its own value: it mirrors the
    // authDisplay of the selected format's layout, and a toggle has to edit that layout.
    m_showQr = addCouponSwitchRow(body, T::kShowQrTitle, T::kShowQrSubtitle, card);
    m_showQr->setObjectName(u"couponShowQr"_s);
    connect(m_showQr, &QCheckBox::toggled, this, [this](bool on) {
        // refreshView sets this box when the format changes. If the old format shows the QR code
        // and the new one does not, setChecked(false) emits toggled(false); without this test that
        // would be taken as a user edit of the new format's layout.
        if (!m_suppressDirty) {
            spawn(toggleShowQr(on));
        }
    });
    m_pixAmount = addSwitch(body, T::kAmountTitle, T::kAmountSubtitle);
    m_pixTxid = addSwitch(body, T::kTxidTitle, T::kTxidSubtitle);
    m_essentials = addSwitch(body, T::kEssentialsTitle, T::kEssentialsSubtitle);
    m_qrOnly = addSwitch(body, T::kQrOnlyTitle, T::kQrOnlySubtitle);
    m_pixAfterCut =
        addSwitch(body, T::kPixCutTitle, T::kPixCutSubtitlePrefix + couponProductWebAddress() + T::kPixCutSubtitleSuffix);
    m_printTerm = addSwitch(body, T::kTermTitle, T::kTermSubtitle);
    m_printTerm->setObjectName(u"couponPrintTerm"_s);
    m_cutBeforeTerm = addSwitch(body, T::kCutBeforeTermTitle, T::kCutBeforeTermSubtitle);

    // Heading, text field and buttons share one widget so that refreshView can show or hide them
    // together with the term switch. Hidden, the field keeps its text, and the draft still carries
    // it.
    m_termBlock = new QWidget(card);
    auto *termLayout = new QVBoxLayout(m_termBlock);
    termLayout->setContentsMargins(0, 0, 0, 0);
    termLayout->addWidget(couponSettingsSubheading(T::kTermTextHeading, m_termBlock));
    m_term = new FormTextField({.hint = T::kTermTextHint, .minLines = 4, .maxLines = 10}, m_termBlock);
    m_term->textEdit()->setObjectName(u"couponTermField"_s);
    watchForEdits(m_term);
    termLayout->addWidget(m_term);
    auto *termButtons = new QHBoxLayout;
    auto *restore = new QPushButton(T::kRestoreTerm, m_termBlock);
    restore->setObjectName(u"couponRestoreTerm"_s);
    // Setting the text fires textChanged, so restoring counts as an edit: it raises the banner and
    // is stored by the next save, not at once.
    connect(restore, &QPushButton::clicked, this, [this] { m_term->setText(textoTermoResponsabilidadePadrao()); });
    auto *saveTerm = new QPushButton(T::kSaveTerm, m_termBlock);
    saveTerm->setObjectName(u"couponSaveTerm"_s);
    connect(saveTerm, &QPushButton::clicked, this, [this] { spawn(saveFromButton()); });
    termButtons->addWidget(restore);
    termButtons->addWidget(saveTerm);
    termButtons->addStretch(1);
    termLayout->addLayout(termButtons);
    body->addWidget(m_termBlock);

    m_tarePurchase = addSwitch(body, T::kTarePurchaseTitle, T::kTarePurchaseSubtitle);
    m_tarePurchase->setObjectName(u"couponTarePurchase"_s);
    m_tareSale = addSwitch(body, T::kTareSaleTitle, T::kTareSaleSubtitle);
    m_debt = addSwitch(body, T::kDebtTitle, T::kDebtSubtitle);
    return card;
}

QWidget *CouponPrinterSettingsScreen::buildPreviewSection(QWidget *parent) {
    QVBoxLayout *body = nullptr;
    QWidget *card = couponSettingsCard(QString(), parent, &body);
    auto *preview = new QPushButton(card);
    preview->setObjectName(u"couponPreviewSample"_s);
    preview->setFlat(true);
    preview->setIcon(QuarvIcon(QuarvGlyph::pictureAsPdf).toQIcon(24, AppColors::current().primary));
    preview->setIconSize(QSize(24, 24));
    // The labels lie in a layout on top of the button, since a push button's own text offers no
    // bold title above a wrapped subtitle. The left margin of 40 leaves room for the 24 pixel icon
    // drawn by the button.
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(40, 6, 6, 6);
    auto *title = new QLabel(T::kPreviewTitle, preview);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    // Without this on both labels, a press on the text would not go straight to the button below
    // them.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_previewSubtitle = new QLabel(preview);
    m_previewSubtitle->setObjectName(u"couponPreviewSubtitle"_s);
    m_previewSubtitle->setWordWrap(true);
    m_previewSubtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    previewLayout->addWidget(title);
    previewLayout->addWidget(m_previewSubtitle);
    // A push button computes its size from its own text and icon and not from a layout inside it,
    // so the height for the two labels has to be asked for.
    preview->setMinimumHeight(56);
    preview->setStyleSheet(u"QPushButton { text-align: left; }"_s);
    connect(preview, &QPushButton::clicked, this, [this] { spawn(previewSample()); });
    body->addWidget(preview);
    auto *line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    body->addWidget(line);
    body->addWidget(couponSettingsSubheading(T::kRecommendedTitle, card));
    m_recommended = couponSettingsNote(QString(), card);
    m_recommended->setObjectName(u"couponRecommended"_s);
    body->addWidget(m_recommended);
    return card;
}

// ---- state ------------------------------------------------------------------------

void CouponPrinterSettingsScreen::setLoading(bool loading) {
    m_loading = loading;
    // Page 0 is the progress ring and page 1 the form, in the order the constructor added them.
    m_body->setCurrentIndex(loading ? 0 : 1);
}

// The banner's button alone is greyed out. The other save buttons stay clickable, and
// saveCouponDraft turns their clicks away through m_saving.
void CouponPrinterSettingsScreen::setSaving(bool saving) {
    m_saving = saving;
    m_bannerSave->setEnabled(!saving);
}

// Records that something was touched, not what changed: nothing is compared with the saved values,
// so undoing an edit by hand leaves the banner up. The flag is cleared by a finished load or by a
// save whose footer needs no further sending.
void CouponPrinterSettingsScreen::markDirty() {
    if (m_loading || m_suppressDirty || m_dirty) {
        return;
    }
    m_dirty = true;
    m_banner->setVisible(true);
}

// Gives a copy, so callers can change it freely and must write it back into m_layouts to have an
// effect. Empty until a load has filled the map, or when the format has no entry; callers supply
// their own default.
std::optional<CouponLayoutSettings> CouponPrinterSettingsScreen::selectedLayout() const {
    const auto found = m_layouts.find(m_format);
    if (found == m_layouts.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Brings the controls in line with m_format, m_templates, m_layouts and m_dirty, and updates the
// texts and rows that depend on them. It changes none of those members, so it can be called after
// any change; the printer list is left to refreshPrinters.
void CouponPrinterSettingsScreen::refreshView() {
    // The earlier value is kept and put back at the end because calls nest: loadPreferences sets
    // the flag, setting a switch calls refreshView, and resetting it to plain false there would
    // make the next loaded value count as an edit.
    const bool suppressed = m_suppressDirty;
    m_suppressDirty = true;
    if (QAbstractButton *radio = m_formatGroup->button(static_cast<int>(m_format))) {
        radio->setChecked(true);
    }
    for (auto it = m_templateGroups.begin(); it != m_templateGroups.end(); ++it) {
        const auto found = m_templates.find(it.key());
        const CouponTemplateVariant variant = found != m_templates.end() ? found->second : CouponTemplateVariant::standard;
        if (QAbstractButton *radio = it.value()->button(static_cast<int>(variant))) {
            radio->setChecked(true);
        }
    }
    const std::optional<CouponLayoutSettings> layout = selectedLayout();
    const CouponItemDisplayMode mode = layout ? layout->itemDisplayMode : CouponItemDisplayMode::traditional;
    if (QAbstractButton *radio = m_itemGroup->button(static_cast<int>(mode))) {
        radio->setChecked(true);
    }
    m_itemsText->setText(T::kItemsTextPrefix + couponFormatLabel(m_format) + u"."_s);
    // Without a layout the QR code counts as shown, so the box is on. This must run with the flag
    // set above, as the box's handler would otherwise edit the layout.
    m_showQr->setChecked(!layout || showsQr(layout->authDisplay));
    // Hides the box's parent to take its title and subtitle along. The row helper must therefore
    // give each box a row widget of its own; if the parent were the card, the whole card would
    // vanish.
    m_cutBeforeTerm->parentWidget()->setVisible(m_printTerm->isChecked());
    m_termBlock->setVisible(m_printTerm->isChecked());

    const auto found = m_templates.find(m_format);
    const CouponTemplateVariant variant = found != m_templates.end() ? found->second : CouponTemplateVariant::standard;
    m_previewSubtitle->setText(T::kPreviewSubtitlePrefix +
                               (m_tarePurchase->isChecked() ? T::kPreviewPurchaseOn : T::kPreviewPurchaseOff) +
                               T::kPreviewFormat + couponFormatLabel(m_format) + u" · "_s +
                               couponTemplateLabel(variant));
    // Two branches cover three cases: a4 has its own text, and the roll text gets the width put in
    // the middle, "de 80 mm" for mm80 and "de 58 mm" otherwise.
    m_recommended->setText(m_format == CouponFormat::a4
                               ? T::kRecommendedA4
                               : T::kRecommendedRollPrefix +
                                     (m_format == CouponFormat::mm80 ? u"de 80 mm"_s : u"de 58 mm"_s) +
                                     T::kRecommendedRollSuffix);
    // Follows m_dirty, so callers that change the flag must do it before calling refreshView.
    m_banner->setVisible(m_dirty);
    m_suppressDirty = suppressed;
}

// Redraws the printer part from m_printers, m_printerId and m_printersLoading. The combo is
// emptied and refilled each time, and the selection is found again by id and not by position.
void CouponPrinterSettingsScreen::refreshPrinters() {
    m_refreshPrinters->setEnabled(!m_printersLoading);
    m_refreshPrinters->setIcon(m_printersLoading ? QIcon()
                                                 : QuarvIcon(QuarvGlyph::refresh)
                                                       .toQIcon(kCouponSettingsIcon, AppColors::current().primary));
    m_printersRing->setVisible(m_printersLoading);
    const bool none = m_printers.isEmpty();
    m_noPrinters->setVisible(none);
    m_printerCombo->parentWidget()->setVisible(!none);
    m_printerCombo->clear();
    m_printerCombo->addItem(T::kAskAlways, QVariant());
    for (const PrinterInfo &printer : m_printers) {
        // The description is only what the user reads; a blank one, also one made of spaces, gives
        // way to the name. The item's data is the name in both cases.
        m_printerCombo->addItem(printer.description.trimmed().isEmpty() ? printer.name : printer.description,
                                printer.name);
    }
    // m_printerId is not changed here. If the saved printer is missing, findData gives -1 and the
    // combo shows nothing, yet a save still keeps the id, and the printer is selected again once
    // it is back in the list.
    if (!m_printerId) {
        m_printerCombo->setCurrentIndex(0);
    } else {
        // A saved printer the service no longer lists shows no selection.
        m_printerCombo->setCurrentIndex(m_printerCombo->findData(*m_printerId));
    }
}

// Takes a snapshot without changing anything, so it can serve the save, the preview and the copy
// kept after loading. It needs the controls filled: before the first load they hold only their
// initial state.
CouponDraft CouponPrinterSettingsScreen::currentCouponDraft() const {
    CouponDraft draft;
    draft.format = m_format;
    draft.printerId = m_printerId;
    draft.templates = m_templates;
    draft.layouts = m_layouts;
    draft.headerFields = m_companyHeader->headerFields();
    draft.companyStyle = m_companyHeader->style();
    draft.escPosHost = m_host->text().trimmed();
    // The field's text goes through a conversion, so the draft's port can differ from what is
    // typed; saveCouponDraft writes the number back into the field for that reason.
    draft.escPosPort = couponDraftPort(m_port->text());
    draft.pixQrIncludeAmount = m_pixAmount->isChecked();
    draft.pixQrIncludeOrderTxid = m_pixTxid->isChecked();
    draft.escPosPixAfterFooterCut = m_pixAfterCut->isChecked();
    draft.printTermoResponsabilidade = m_printTerm->isChecked();
    draft.escPosCutBeforeTermo = m_cutBeforeTerm->isChecked();
    draft.termoResponsabilidadeTexto = couponDraftTermText(m_term->text(), textoTermoResponsabilidadePadrao());
    draft.showTaraImpurezaOnPurchase = m_tarePurchase->isChecked();
    draft.showTaraImpurezaOnSale = m_tareSale->isChecked();
    draft.showSaldoDevedorAposAbatimento = m_debt->isChecked();
    draft.restrictedPrintEssentials = m_essentials->isChecked();
    draft.printAuthQrOnly = m_qrOnly->isChecked();
    // Taken exactly as typed, unlike the host, which loses spaces at both ends.
    draft.customFooterMessage = m_footer->text();
    return draft;
}

// ---- loading ----------------------------------------------------------------------

QCoro::Task<> CouponPrinterSettingsScreen::loadPreferences() {
    setLoading(true);
    const std::optional<LoadedCouponSettings> loaded = co_await guarded(this, readCouponSettings(isOffline()));
    // The screen no longer exists at this point, so no member may be touched. The same holds after
    // the other guarded waits that come back empty.
    if (!loaded) {
        co_return;
    }
    // Setting the controls below fires the same signals as typing, and this flag keeps them from
    // raising the banner. No co_await may come between here and the line that clears it: control
    // would return to the user, whose edits would then be ignored.
    m_suppressDirty = true;
    m_format = loaded->format;
    m_printerId = loaded->printerId;
    m_templates = loaded->templates;
    m_layouts = loaded->layouts;
    m_companyHeader->setValues(loaded->profile, loaded->headerFields, loaded->style, loaded->logo);
    m_host->setText(loaded->host);
    m_port->setText(QString::number(loaded->port));
    m_pixAmount->setChecked(loaded->pixQrIncludeAmount);
    m_pixTxid->setChecked(loaded->pixQrIncludeOrderTxid);
    m_pixAfterCut->setChecked(loaded->escPosPixAfterFooterCut);
    m_printTerm->setChecked(loaded->printTermoResponsabilidade);
    m_cutBeforeTerm->setChecked(loaded->escPosCutBeforeTermo);
    // An empty stored text stands for the default term, which is shown in full so that the user
    // can start from it.
    m_term->setText(loaded->termoTexto.isEmpty() ? textoTermoResponsabilidadePadrao() : loaded->termoTexto);
    m_tarePurchase->setChecked(loaded->showTaraImpurezaOnPurchase);
    m_tareSale->setChecked(loaded->showTaraImpurezaOnSale);
    m_debt->setChecked(loaded->showSaldoDevedor);
    m_essentials->setChecked(loaded->restrictedPrintEssentials);
    m_qrOnly->setChecked(loaded->printAuthQrOnly);
    m_footer->setText(loaded->footer);
    // When the listing failed, the printers found earlier stay in place.
    if (loaded->printers) {
        m_printers = *loaded->printers;
    }
    // Cleared before refreshView, which sets the banner from it. That refresh is needed although
    // the switches above already trigger some: they do so only when their state changes, and with
    // part of the values still to come.
    m_dirty = false;
    setLoading(false);
    refreshView();
    refreshPrinters();
    m_suppressDirty = false;
    // Taken last, once the controls hold the loaded values, so it goes through the same
    // conversions as a draft made for saving.
    m_savedDraft = currentCouponDraft();
    if (!loaded->printersFailure.isEmpty()) {
        debugPrint(kPrintersFailedLog + loaded->printersFailure);
        QuarvFeedback::showErrorSnack(this, T::kPrintersFailed, kCouponSettingsNotice);
    }
}

// Reads the printer list again without touching the other settings. The flag decides whether the
// ring is shown and the refresh button blocked meanwhile; the list is redrawn at the end either
// way.
QCoro::Task<> CouponPrinterSettingsScreen::loadPrinters(bool updateState) {
    if (updateState) {
        m_printersLoading = true;
        refreshPrinters();
    }
    QString failure;
    std::optional<QList<PrinterInfo>> printers;
    try {
        // Two kinds of failure are kept apart: an empty result means the screen is gone and ends
        // the method, while an exception means the listing failed and leads to the notice below.
        printers = co_await guarded(this, listSystemPrinters());
        if (!printers) {
            co_return;  // the screen is gone
        }
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (printers) {
        m_printers = *printers;
    } else {
        // The printers keep their previous list.
        debugPrint(kPrintersFailedLog + failure);
        QuarvFeedback::showErrorSnack(this, T::kPrintersFailed, kCouponSettingsNotice);
    }
    // Cleared after success and failure alike, and before the redraw; otherwise the ring would
    // keep turning and the refresh button would stay disabled.
    if (updateState) {
        m_printersLoading = false;
    }
    refreshPrinters();
}

// ---- selections ---------------------------------------------------------------------

void CouponPrinterSettingsScreen::updateFormat(CouponFormat format) {
    m_format = format;
    // Each format has a layout of its own, so going from a4 to mm80 also changes the item display
    // choice and the QR switch to the ones held for mm80.
    refreshView();
    markDirty();
}

// No refreshView is needed: the combo already shows the choice, and nothing else on the screen
// depends on it.
void CouponPrinterSettingsScreen::updatePrinter(std::optional<QString> id) {
    m_printerId = std::move(id);
    markDirty();
}

// The format given need not be the selected one. Choosing a template for mm58 while a4 is selected
// changes the mm58 entry, and the preview subtitle goes on naming the a4 template.
void CouponPrinterSettingsScreen::updateTemplate(CouponFormat format, CouponTemplateVariant variant) {
    std::map<CouponFormat, CouponTemplateVariant> next = m_templates;
    next[format] = variant;
    m_templates = std::move(next);
    refreshView();
    markDirty();
}

// The empty first argument of copyWith leaves the auth display as it is, so only the item mode
// changes.
QCoro::Task<> CouponPrinterSettingsScreen::updateItemDisplayMode(CouponItemDisplayMode mode) {
    return editSelectedLayout(
        [mode](const CouponLayoutSettings &layout) { return layout.copyWith(std::nullopt, mode); });
}

// The new auth display is derived from the current one, so that the edit works on the layout found
// when it is applied and not on an older copy.
QCoro::Task<> CouponPrinterSettingsScreen::toggleShowQr(bool on) {
    return editSelectedLayout([on](const CouponLayoutSettings &layout) {
        return layout.copyWith(couponAuthDisplayWithQr(layout.authDisplay, on));
    });
}

// Applies an edit to the selected format's layout and shows the result. The function is taken by
// value, and the lambdas passed in capture by value, because the coroutine may still need them
// after its caller has returned.
QCoro::Task<> CouponPrinterSettingsScreen::editSelectedLayout(
    std::function<CouponLayoutSettings(const CouponLayoutSettings &)> edit) {
    std::optional<CouponLayoutSettings> layout = selectedLayout();
    if (!layout) {
        // Taken only when the map has no entry for the format. Usually the load has filled it, and
        // the edit is done without waiting.
        const std::optional<CouponLayoutSettings> read =
            co_await guarded(this, CouponPreferences::getLayoutSettings(m_format));
        if (!read) {
            co_return;
        }
        layout = read;
    }
    // Into the format selected now.
    m_layouts[m_format] = edit(*layout);
    refreshView();
    markDirty();
}

QCoro::Task<> CouponPrinterSettingsScreen::applyFooterTemplate(CouponFooterTemplateKind kind) {
    const std::optional<std::optional<QString>> value =
        co_await guarded(this, promptFooterTemplateValue(this, couponFooterTemplatePrompt(kind)));
    // The outer optional is empty when the screen is gone, the inner one when the dialog was
    // cancelled. Both must hold a value before the double dereference below.
    if (!value || !*value) {
        co_return;  // cancelled, or the screen is gone
    }
    // The whole footer is replaced; the field's change is an edit like typing.
    m_footer->setText(couponFooterTemplateText(kind, **value));
}

// ---- saving -----------------------------------------------------------------------

QCoro::Task<> CouponPrinterSettingsScreen::saveFromButton() { co_await saveCouponDraft(); }

// Runs from the save buttons and from the leave question. The result tells whether the values were
// stored on this computer; it is true as well when the footer did not reach the service, and the
// notice then says so.
QCoro::Task<bool> CouponPrinterSettingsScreen::saveCouponDraft() {
    // Turns away a second click while the first save is waiting, and a save before the controls
    // hold loaded values, which would store their initial state over the real settings.
    if (m_saving || m_loading) {
        co_return false;
    }
    // Set before the first co_await, so a click handled during the wait already finds m_saving
    // true.
    setSaving(true);
    const CouponDraft draft = currentCouponDraft();
    std::optional<StoredCouponDraft> stored;
    try {
        stored = co_await guarded(this, storeCouponDraft(draft, isOffline()));
    } catch (...) {
        // An exception is turned into a result with stored false and so takes the failure path
        // below. Leaving the optional empty would be read as the screen being gone, and m_saving
        // would stay set.
        stored = StoredCouponDraft{};
    }
    if (!stored) {
        co_return false;  // the screen is gone
    }
    if (!stored->stored) {
        // The dirty flag is left as it was: the values typed remain on the screen, the banner
        // stays, and the user can try again.
        setSaving(false);
        QuarvFeedback::showErrorSnack(this, T::kSaveFailed, kCouponSettingsNotice);
        co_return false;
    }
    // A port that was replaced by 9100 now reads "9100".
    m_suppressDirty = true;
    m_port->setText(QString::number(draft.escPosPort));
    m_suppressDirty = false;
    m_savedDraft = draft;
    setSaving(false);
    if (stored->footerSent) {
        // The flag changes before refreshView in both branches, because the banner is set from it
        // there.
        m_dirty = false;
        refreshView();
        QuarvFeedback::showSuccessSnack(this, T::kSaved, kCouponSettingsNotice);
    } else {
        // The next save sends the footer again.
        m_dirty = true;
        refreshView();
        QuarvFeedback::showInfoSnack(this, T::kFooterNotSent, kCouponSettingsNotice);
    }
    co_return true;
}

// ---- the sample receipt -----------------------------------------------------------------

QCoro::Task<> CouponPrinterSettingsScreen::previewSample() {
    // quantityDecimalPlaces below is read without waiting, so the preferences have to be in memory
    // first. False here means the screen is gone.
    const bool preferencesLoaded = co_await guarded(this, SalesMobileSpecialPreferences::ensureLoaded());
    if (!preferencesLoaded) {
        co_return;
    }
    const CouponDraft draft = currentCouponDraft();
    CouponSampleInput input;
    input.profile = m_companyHeader->profile();
    input.headerFields = draft.headerFields;
    input.companyStyle = draft.companyStyle;
    input.logoBytes = m_companyHeader->logoBytes();
    // Changes the input's copy of the style only; the logo setting on the screen and in the draft
    // stays as the user chose it.
    if (isOffline() && !input.logoBytes) {
        // No logo on this computer: the sample would fetch the service's.
        input.companyStyle.showLogo = false;
    }
    const std::optional<CouponLayoutSettings> layout = selectedLayout();
    // The same fallback as in refreshView, so the sample matches the item display choice shown on
    // the screen.
    input.itemDisplayMode = layout ? layout->itemDisplayMode : CouponItemDisplayMode::traditional;
    input.customFooterMessage = draft.customFooterMessage;
    input.showTaraImpurezaOnPurchase = draft.showTaraImpurezaOnPurchase;
    input.pixQrIncludeAmount = draft.pixQrIncludeAmount;
    input.pixQrIncludeOrderTxid = draft.pixQrIncludeOrderTxid;
    input.quantityDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces();
    input.now = QDateTime::currentDateTime();

    // Built from the draft in memory: nothing is stored for the preview.
    CouponReceiptPreviewScreen::Options options;
    options.data = buildSampleCoupon(input);
    // The sample opens in a roll format: with a4 selected it starts at mm80, while mm58 and mm80
    // are kept. The user can switch formats in the preview.
    options.initialFormat = draft.format == CouponFormat::a4 ? CouponFormat::mm80 : draft.format;
    options.allowFormatSwitch = true;
    options.title = T::kSamplePreviewTitle;
    options.showSampleToggles = true;
    options.omitQrCodes = false;
    options.layouts = draft.layouts;
    // The draft's map is searched with find because it is const, and operator[] would need to
    // insert a missing entry. Without an entry the standard template is used.
    const auto a4 = draft.templates.find(CouponFormat::a4);
    options.a4Template = a4 != draft.templates.end() ? a4->second : CouponTemplateVariant::standard;
    auto *preview = new CouponReceiptPreviewScreen(std::move(options));
    co_await guarded(this, Router::pushPageFrom(this, preview));
}

// ---- the company profile ------------------------------------------------------------------

QCoro::Task<> CouponPrinterSettingsScreen::openCompanyProfile() {
    if (isOffline()) {
        co_return;  // the profile lives on the service
    }
    const std::optional<std::optional<QVariant>> back =
        co_await guarded(this, Router::pushPageFrom(this, makeCompanyProfilePage()));
    // Only the outer optional is looked at. Whatever the page returned, and even if it returned
    // nothing, the company data is read again, since it may have been changed there.
    if (!back) {
        co_return;
    }
    // A full reload would overwrite the controls and clear m_dirty, which loses the user's edits.
    // It is therefore kept for the case where there are none.
    if (m_dirty) {
        // Unsaved changes survive: only the profile and the logo are read again.
        const auto reread = co_await guarded(this, rereadCompanyProfileAndLogo());
        if (!reread) {
            co_return;
        }
        // Header fields and style are not passed, so choices in that section that are not saved
        // yet are not replaced by stored ones.
        m_companyHeader->setProfileAndLogo(reread->first, reread->second);
        co_return;
    }
    co_await loadPreferences();
}

}  // namespace qv
