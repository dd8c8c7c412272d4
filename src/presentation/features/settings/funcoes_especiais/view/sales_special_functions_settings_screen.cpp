/*
 * Builds a settings page in two stages. The constructor puts up a title bar and a progress ring
 * and starts load(), which awaits the preference stores and the printer list one after another,
 * copies the values into members and only then builds the three tabs from them. From there a
 * user's change runs from a widget signal to a setter coroutine, which updates the member and then
 * awaits the store. The printer drop-down is instead rebuilt as a whole by renderPrinters(), from
 * m_printers, m_balanceiroPrinterId and m_loadingPrinters.
 */
#include "presentation/features/settings/funcoes_especiais/view/sales_special_functions_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/settings/widgets/balanca_operacoes_settings_section.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "services/printing/raw_printer.h"
#include "utils/preferences/balanceiro_printer_preferences.h"
#include "utils/preferences/coupon_preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {

using SpecialFunctionsText = SalesSpecialFunctionsTexts;

namespace {

// The layout is installed on the frame here so that specialCardLayout() can fetch it again; the
// frame is the only thing callers have to keep.
QFrame *specialCard(QWidget *parent, const QString &objectName) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    return frame;
}

// Valid only for frames made by specialCard(): the static_cast does not check that the layout
// really is a QVBoxLayout.
QVBoxLayout *specialCardLayout(QFrame *frame) { return static_cast<QVBoxLayout *>(frame->layout()); }

QLabel *specialHeading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel *specialNote(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text keeps Qt from guessing rich text, so a "<" or "&" in a note shows as written.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    // The colour is taken once, from the theme that is current when the label is made.
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(pal);
    return label;
}

QFrame *specialLine(QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Plain);
    QPalette pal = frame->palette();
    // A plain QFrame line is drawn in the WindowText colour, so setting this role is what tints
    // the separator.
    pal.setColor(QPalette::WindowText, AppColors::current().outlineVariant);
    frame->setPalette(pal);
    return frame;
}

QWidget *specialScrolling(QWidget *content) {
    QScrollArea *scroll = ScreenPageFrame::newScrollArea({});
    // setWidget() makes the scroll area the parent of content, so the caller hands over ownership
    // and needs to keep only the returned widget.
    scroll->setWidget(content);
    return scroll;
}

// The three receipt modes of the drop-downs, with their stored values.
QComboBox *specialReceiptChoice(const QString &objectName, const QString &current, QWidget *parent) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->addItem(SpecialFunctionsText::kAsk, QStringLiteral("perguntar"));
    combo->addItem(SpecialFunctionsText::kPrint, QStringLiteral("imprimir"));
    combo->addItem(SpecialFunctionsText::kDontPrint, QStringLiteral("nao_imprimir"));
    // findData() gives -1 for a stored value that is not among the three, and max() turns that
    // into 0, so "perguntar" is shown. "nao_imprimir" gives 2. The correction is to the display
    // only: nothing is written back.
    combo->setCurrentIndex(std::max(0, combo->findData(current)));
    return combo;
}

}  // namespace

SalesSpecialFunctionsSettingsScreen::SalesSpecialFunctionsSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("salesSpecialFunctionsSettingsScreen"));
    ScreenPageFrame frame(this);
    m_titleBar = frame.addTitleBar({.title = SpecialFunctionsText::kTitle,
                                    .objectName = QStringLiteral("specialFunctionsTitleBar"),
                                    .backToolTip = SpecialFunctionsText::kBack,
                                    .backObjectName = QStringLiteral("specialFunctionsBack"),
                                    .notificationBell = true});
    connect(m_titleBar, &ScreenTitleBar::backClicked, this, [this] { close(); });

    m_body = new QStackedWidget(this);
    // The first page added to a QStackedWidget becomes the current one, so the ring shows without
    // being selected; load() adds the tabs as a second page and switches to them.
    auto *progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new QuarvProgressRing(36, {}, progress), 0, Qt::AlignCenter);
    m_body->addWidget(progress);
    frame.pageLayout()->addWidget(m_body, 1);
    updateBackButton();
    // Started last because a QCoro task runs at once up to its first suspension, and load() needs
    // m_body to exist.
    spawn(load());
}

// ---- loading ---------------------------------------------------------------------------

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::load() {
    // In load() each await goes through guarded(). A false or empty result ends the coroutine at
    // once, before any member is touched, because the screen can be gone by the time the awaited
    // work is done.
    const bool specialsLoaded = co_await guarded(this, SalesMobileSpecialPreferences::ensureLoaded());
    if (!specialsLoaded) {
        co_return;
    }
    const bool printerPrefsLoaded = co_await guarded(this, BalanceiroPrinterPreferences::ensureLoaded());
    if (!printerPrefsLoaded) {
        co_return;
    }
    const std::optional<QString> purchase =
        co_await guarded(this, CouponPreferences::getOperationsPurchaseFinalizeReceipt());
    if (!purchase) {
        co_return;
    }
    const std::optional<QString> sale = co_await guarded(this, CouponPreferences::getOperationsSaleFinalizeReceipt());
    if (!sale) {
        co_return;
    }
    // With false the loading flag stays untouched. The renderPrinters() call at the end of this
    // listing returns early too, as the drop-down does not exist yet; buildBalanceiro() fills it
    // later from m_printers.
    const bool printersLoaded = co_await guarded(this, loadBalanceiroPrinters(false));
    if (!printersLoaded) {
        co_return;
    }
    // The values are copied together after the last await. The static getters read stores whose
    // ensureLoaded() was awaited above, and the build functions below take their starting state
    // from these members, so the copying has to come before setTabs().
    m_animationSoundOn = SalesMobileSpecialPreferences::animationSoundEnabled();
    m_finalizeChecklist = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
    m_quantityDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces();
    m_quantityInputMode = SalesMobileSpecialPreferences::quantityInputMode();
    m_purchaseReceiptMode = *purchase;
    m_saleReceiptMode = *sale;
    m_balanceiroPrinterId = BalanceiroPrinterPreferences::printerId();
    m_balanceiroFormat = BalanceiroPrinterPreferences::format();
    m_balanceiroUseDvr = BalanceiroPrinterPreferences::useDvr();

    m_tabs = new QuarvTabHost({.objectName = QStringLiteral("specialFunctionsTabs"),
                               .documentMode = true,
                               .build = TabIndexedStackBody::Build::allAtOnce},
                              m_body);
    // The three build functions run while this list is being evaluated, left to right, so every
    // widget pointer is set before the tabs appear.
    m_tabs->setTabs({QuarvTab::built(SpecialFunctionsText::kTabGeral, buildGeral()),
                     QuarvTab::built(SpecialFunctionsText::kTabBalanca, buildBalanca()),
                     QuarvTab::built(SpecialFunctionsText::kTabBalanceiro, buildBalanceiro())});
    m_tabs->setCurrentIndex(0);
    m_body->addWidget(m_tabs);
    m_body->setCurrentWidget(m_tabs);
    // Cleared before the signal, so a slot connected to loaded() already sees isLoading() as false
    // and can use the tab widgets.
    m_loading = false;
    Q_EMIT loaded();
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::loadBalanceiroPrinters(bool updateState) {
    // Shows the ring in place of the refresh button before the wait begins; that also prevents a
    // second click while the list is being fetched.
    if (updateState) {
        m_loadingPrinters = true;
        renderPrinters();
    }
    std::optional<QList<PrinterInfo>> listed;
    // Tells two empty outcomes apart: the screen is gone (listed is empty and gone is true) or the
    // listing threw (listed is empty and gone stays false). Only the first may skip the clean-up
    // below.
    bool gone = false;
    try {
        // The task is created inside the try block, so an exception thrown while starting the
        // listing is caught just like one thrown while waiting for it.
        auto listing = RawPrinter::instance().printers();
        listed = co_await guarded(this, std::move(listing));
        gone = !listed;
    } catch (...) {
        // The list shown stays; the reason goes to the log only.
        debugPrint(QStringLiteral("Balanceiro: erro ao listar impressoras: ") +
                   describeException(std::current_exception()));
    }
    if (gone) {
        // Nothing below may run in this case, since it writes members and widgets of the screen.
        co_return;
    }
    // After an exception this is skipped and the earlier printers stay, while the flag is still
    // reset and the list rendered below; otherwise the refresh button would remain hidden.
    if (listed) {
        m_printers = *listed;
    }
    if (updateState) {
        m_loadingPrinters = false;
    }
    renderPrinters();
}

// ---- tabs ------------------------------------------------------------------------------

QWidget *SalesSpecialFunctionsSettingsScreen::buildGeral() {
    // Needs the members filled by load(): the widgets take their initial state from them, and
    // nothing here reads the stores.
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.spacing = 12});
    QWidget *page = column.widget;
    QVBoxLayout *layout = column.layout;

    QFrame *general = specialCard(page, QStringLiteral("specialFunctionsGeneralCard"));
    QVBoxLayout *rows = specialCardLayout(general);
    m_checklist = new QCheckBox(SpecialFunctionsText::kChecklist, general);
    m_checklist->setObjectName(QStringLiteral("specialFunctionsChecklist"));
    // Checked before the connect below, because toggled also fires on setChecked() and the stored
    // value would otherwise be written straight back.
    m_checklist->setChecked(m_finalizeChecklist);
    connect(m_checklist, &QCheckBox::toggled, this, [this](bool on) { spawn(setFinalizeChecklistEnabled(on)); });
    rows->addWidget(m_checklist, 0, Qt::AlignLeft);
    rows->addWidget(specialNote(SpecialFunctionsText::kChecklistText, general));
    rows->addWidget(specialLine(general));

    rows->addWidget(specialHeading(SpecialFunctionsText::kPurchaseReceipt, general));
    rows->addWidget(specialNote(SpecialFunctionsText::kPurchaseReceiptText, general));
    m_purchaseReceipt = specialReceiptChoice(QStringLiteral("specialFunctionsPurchaseReceipt"), m_purchaseReceiptMode, general);
    // activated fires only when the user picks an entry, not when code changes the index. The
    // value passed on is the item's data, such as "imprimir", and never the label.
    connect(m_purchaseReceipt, &QComboBox::activated, this, [this](int index) {
        spawn(setPurchaseFinalizeReceipt(m_purchaseReceipt->itemData(index).toString()));
    });
    rows->addWidget(m_purchaseReceipt);
    rows->addWidget(specialLine(general));

    rows->addWidget(specialHeading(SpecialFunctionsText::kSaleReceipt, general));
    rows->addWidget(specialNote(SpecialFunctionsText::kSaleReceiptText, general));
    m_saleReceipt = specialReceiptChoice(QStringLiteral("specialFunctionsSaleReceipt"), m_saleReceiptMode, general);
    connect(m_saleReceipt, &QComboBox::activated, this, [this](int index) {
        spawn(setSaleFinalizeReceipt(m_saleReceipt->itemData(index).toString()));
    });
    rows->addWidget(m_saleReceipt);
    rows->addWidget(specialLine(general));

    // Shown as stored; it is set in the mobile application only.
    m_animationSound = new QCheckBox(SpecialFunctionsText::kAnimationSound, general);
    m_animationSound->setObjectName(QStringLiteral("specialFunctionsAnimationSound"));
    m_animationSound->setChecked(m_animationSoundOn);
    m_animationSound->setEnabled(false);
    rows->addWidget(m_animationSound, 0, Qt::AlignLeft);
    rows->addWidget(specialNote(SpecialFunctionsText::kAnimationSoundText, general));
    rows->addWidget(specialLine(general));

    // The group makes the two buttons exclusive and lets one connection serve both through their
    // ids.
    auto *decimals = new QButtonGroup(general);
    m_twoDecimals = new QRadioButton(SpecialFunctionsText::kTwoDecimals, general);
    m_twoDecimals->setObjectName(QStringLiteral("specialFunctionsDecimals2"));
    m_threeDecimals = new QRadioButton(SpecialFunctionsText::kThreeDecimals, general);
    m_threeDecimals->setObjectName(QStringLiteral("specialFunctionsDecimals3"));
    // The id is the number of decimals itself: a click on the second button hands 3 to
    // setQuantityDecimalPlaces() with no mapping in between.
    decimals->addButton(m_twoDecimals, 2);
    decimals->addButton(m_threeDecimals, 3);
    (m_quantityDecimals == 3 ? m_threeDecimals : m_twoDecimals)->setChecked(true);
    // idClicked comes from clicks alone, so the setChecked() in setQuantityDecimalPlaces() does
    // not lead back into this handler.
    connect(decimals, &QButtonGroup::idClicked, this, [this](int id) { spawn(setQuantityDecimalPlaces(id)); });
    rows->addWidget(m_twoDecimals, 0, Qt::AlignLeft);
    rows->addWidget(specialNote(SpecialFunctionsText::kTwoDecimalsText, general));
    rows->addWidget(m_threeDecimals, 0, Qt::AlignLeft);
    rows->addWidget(specialNote(SpecialFunctionsText::kThreeDecimalsText, general));
    layout->addWidget(general);

    QFrame *dvr = specialCard(page, QStringLiteral("specialFunctionsDvrCard"));
    specialCardLayout(dvr)->addWidget(new DvrIntelbrasSettingsSection(true, {}, dvr));
    specialCardLayout(dvr)->addWidget(specialLine(dvr));
    specialCardLayout(dvr)->addWidget(specialNote(SpecialFunctionsText::kDvrNote, dvr));
    layout->addWidget(dvr);
    // The stretch takes up the spare height, which keeps the cards together at the top of the
    // page.
    layout->addStretch(1);
    return specialScrolling(page);
}

QWidget *SalesSpecialFunctionsSettingsScreen::buildBalanca() {
    // The section keeps the callback, so the callback holds a QPointer and not a bare this: a call
    // that comes after the screen is destroyed finds it null and does nothing.
    const QPointer<SalesSpecialFunctionsSettingsScreen> self(this);
    // A choice makes a round trip: the section calls this function, setQuantityInputMode() records
    // the mode and passes it back through setModo(), and then the store is written.
    m_balancaSection = new BalancaOperacoesSettingsSection(m_quantityInputMode, [self](SalesQuantityInputMode mode) {
        if (self) {
            spawn(self->setQuantityInputMode(mode));
        }
    });
    // Signal connected to signal: the screen only passes the request on, and whoever opened it
    // decides what to show.
    connect(m_balancaSection, &BalancaOperacoesSettingsSection::balancasRequested, this,
            &SalesSpecialFunctionsSettingsScreen::balancasRequested);
    // The section is created without a parent here; it gets one when the scroll area takes it.
    return specialScrolling(m_balancaSection);
}

QWidget *SalesSpecialFunctionsSettingsScreen::buildBalanceiro() {
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.spacing = 12});
    QWidget *page = column.widget;
    QVBoxLayout *layout = column.layout;

    QFrame *printer = specialCard(page, QStringLiteral("balanceiroPrinterCard"));
    auto *top = new QHBoxLayout;
    top->addWidget(specialHeading(SpecialFunctionsText::kPrinterCard, printer), 1);
    m_refresh = new QToolButton(printer);
    m_refresh->setObjectName(QStringLiteral("balanceiroRefreshPrinters"));
    m_refresh->setToolTip(SpecialFunctionsText::kRefresh);
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, AppColors::current().primary));
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(loadBalanceiroPrinters()); });
    top->addWidget(m_refresh);
    m_refreshRing = new QuarvProgressRing(18, {}, printer);
    // Hidden from the start; renderPrinters() later shows either this ring or the refresh button,
    // never both.
    m_refreshRing->hide();
    top->addWidget(m_refreshRing);
    specialCardLayout(printer)->addLayout(top);
    specialCardLayout(printer)->addWidget(specialNote(SpecialFunctionsText::kPrinterText, printer));
    specialCardLayout(printer)->addWidget(new QLabel(SpecialFunctionsText::kSelectPrinter, printer));
    m_printerChoice = new QComboBox(printer);
    m_printerChoice->setObjectName(QStringLiteral("balanceiroPrinterChoice"));
    // The width follows the minimum of 24 characters and not the longest entry, so a long printer
    // description cannot widen the page. The full text is available as the entry's tooltip.
    m_printerChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_printerChoice->setMinimumContentsLength(24);
    connect(m_printerChoice, &QComboBox::activated, this, [this](int index) {
        const QVariant data = m_printerChoice->itemData(index);
        // The "no printer" entry carries a null QVariant, which becomes nullopt; the other entries
        // carry the printer's name. The data is copied out here, before updateBalanceiroPrinter()
        // clears and refills the drop-down.
        spawn(updateBalanceiroPrinter(data.isNull() ? std::nullopt : std::optional<QString>(data.toString())));
    });
    specialCardLayout(printer)->addWidget(m_printerChoice);
    m_noPrinters = specialNote(SpecialFunctionsText::kNoPrinters, printer);
    m_noPrinters->setObjectName(QStringLiteral("balanceiroNoPrinters"));
    specialCardLayout(printer)->addWidget(m_noPrinters);
    layout->addWidget(printer);

    QFrame *format = specialCard(page, QStringLiteral("balanceiroFormatCard"));
    specialCardLayout(format)->addWidget(specialHeading(SpecialFunctionsText::kFormatCard, format));
    // Used for exclusivity only. No ids are given, so the two buttons are connected separately
    // below.
    auto *formats = new QButtonGroup(format);
    m_mm58 = new QRadioButton(SpecialFunctionsText::kMm58, format);
    m_mm58->setObjectName(QStringLiteral("balanceiroFormatMm58"));
    m_mm80 = new QRadioButton(SpecialFunctionsText::kMm80, format);
    m_mm80->setObjectName(QStringLiteral("balanceiroFormatMm80"));
    formats->addButton(m_mm58);
    formats->addButton(m_mm80);
    (m_balanceiroFormat == CouponFormat::mm80 ? m_mm80 : m_mm58)->setChecked(true);
    // clicked is not sent by setChecked(), so selecting the stored format above writes nothing. It
    // is sent for a click on the button already selected, which stores the same format again.
    connect(m_mm58, &QRadioButton::clicked, this, [this] { spawn(updateBalanceiroFormat(CouponFormat::mm58)); });
    connect(m_mm80, &QRadioButton::clicked, this, [this] { spawn(updateBalanceiroFormat(CouponFormat::mm80)); });
    specialCardLayout(format)->addWidget(m_mm58, 0, Qt::AlignLeft);
    specialCardLayout(format)->addWidget(specialNote(SpecialFunctionsText::kMm58Text, format));
    specialCardLayout(format)->addWidget(m_mm80, 0, Qt::AlignLeft);
    specialCardLayout(format)->addWidget(specialNote(SpecialFunctionsText::kMm80Text, format));
    layout->addWidget(format);

    QFrame *cameras = specialCard(page, QStringLiteral("balanceiroDvrCard"));
    specialCardLayout(cameras)->addWidget(specialHeading(SpecialFunctionsText::kDvrCard, cameras));
    m_useDvr = new QCheckBox(SpecialFunctionsText::kUseDvr, cameras);
    m_useDvr->setObjectName(QStringLiteral("balanceiroUseDvr"));
    // Set before connecting, for the same reason as the checklist switch: toggled reacts to
    // setChecked() as well.
    m_useDvr->setChecked(m_balanceiroUseDvr);
    connect(m_useDvr, &QCheckBox::toggled, this, [this](bool on) { spawn(updateBalanceiroUsaDvr(on)); });
    specialCardLayout(cameras)->addWidget(m_useDvr, 0, Qt::AlignLeft);
    specialCardLayout(cameras)->addWidget(specialNote(SpecialFunctionsText::kUseDvrText, cameras));
    layout->addWidget(cameras);
    layout->addStretch(1);

    // The printers were listed before these widgets existed, so this is the first time they reach
    // the drop-down. It has to follow the creation of m_noPrinters, m_refresh and m_refreshRing,
    // which renderPrinters() uses without a null check.
    renderPrinters();
    return specialScrolling(page);
}

void SalesSpecialFunctionsSettingsScreen::renderPrinters() {
    // One test covers the widgets used below, because buildBalanceiro() creates them all before it
    // calls this method.
    if (!m_printerChoice) {
        return;  // the tabs are not built yet
    }
    m_rendering = true;
    // The list is rebuilt from scratch on every call. Clearing, adding and selecting by code do
    // not send activated, so the rebuild stores nothing.
    m_printerChoice->clear();
    // Always entry 0, which is the index used below when no printer is stored.
    m_printerChoice->addItem(SpecialFunctionsText::kNoPrinter, QVariant());
    for (const PrinterInfo &info : m_printers) {
        // A description of nothing but blanks counts as missing: name "POS58" with description "
        // " shows "POS58". Whatever is shown, the item's data is the name, and that is what gets
        // stored and searched for.
        const QString shown = info.description.trimmed().isEmpty() ? info.name : info.description;
        m_printerChoice->addItem(shown, info.name);
        m_printerChoice->setItemData(m_printerChoice->count() - 1, shown, Qt::ToolTipRole);
    }
    // A stored printer that is no longer installed leaves nothing selected;
    // the stored identifier stays until another entry is chosen.
    const int selected = m_balanceiroPrinterId ? m_printerChoice->findData(*m_balanceiroPrinterId) : 0;
    // With printers A and B listed, no stored name gives 0, a stored "B" gives 2, and a stored "C"
    // gives -1, which clears the selection.
    m_printerChoice->setCurrentIndex(selected);
    m_noPrinters->setVisible(m_printers.isEmpty());
    // The button and the ring share one place in the row and swap according to m_loadingPrinters,
    // so the flag must be set before this method is called.
    m_refresh->setEnabled(!m_loadingPrinters);
    m_refresh->setVisible(!m_loadingPrinters);
    m_refreshRing->setVisible(m_loadingPrinters);
    m_rendering = false;
}

// ---- setters -----------------------------------------------------------------------------

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::setFinalizeChecklistEnabled(bool on) {
    // The pattern of the setters here: the member changes first, so the getters answer with the
    // new value at once, and the store is awaited last. As nothing touches the screen after that
    // await, no guarded() is needed; code added after it would need one.
    m_finalizeChecklist = on;
    co_await SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(on);
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::setPurchaseFinalizeReceipt(QString mode) {
    // Copied before the move below, which may leave mode empty.
    m_purchaseReceiptMode = mode;
    co_await CouponPreferences::setOperationsPurchaseFinalizeReceipt(std::move(mode));
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::setSaleFinalizeReceipt(QString mode) {
    m_saleReceiptMode = mode;
    co_await CouponPreferences::setOperationsSaleFinalizeReceipt(std::move(mode));
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::setQuantityDecimalPlaces(int places) {
    // Only 2 and 3 are possible: 3 stays 3, and any other number, such as 0 or 5, becomes 2.
    const int n = places == 3 ? 3 : 2;
    m_quantityDecimals = n;
    // The buttons are missing until load() has built the tabs. Testing one is enough, since
    // buildGeral() creates both. Setting the check here keeps the page right when the call does
    // not come from a click.
    if (m_twoDecimals) {
        (n == 3 ? m_threeDecimals : m_twoDecimals)->setChecked(true);
    }
    co_await SalesMobileSpecialPreferences::setQuantityDecimalPlaces(n);
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::setQuantityInputMode(SalesQuantityInputMode mode) {
    m_quantityInputMode = mode;
    // Null until the tabs are built; the mode is then picked up from the member when
    // buildBalanca() runs.
    if (m_balancaSection) {
        m_balancaSection->setModo(mode);
    }
    co_await SalesMobileSpecialPreferences::setQuantityInputMode(mode);
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::updateBalanceiroPrinter(std::optional<QString> id) {
    // Assigned before rendering, because renderPrinters() selects the entry from this member, and
    // before id is moved into the store call.
    m_balanceiroPrinterId = id;
    renderPrinters();
    co_await BalanceiroPrinterPreferences::setPrinterId(std::move(id));
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::updateBalanceiroFormat(CouponFormat format) {
    // The radio buttons are left alone here; the click that leads to this method has already moved
    // the selection.
    m_balanceiroFormat = format;
    co_await BalanceiroPrinterPreferences::setFormat(format);
}

QCoro::Task<> SalesSpecialFunctionsSettingsScreen::updateBalanceiroUsaDvr(bool on) {
    m_balanceiroUseDvr = on;
    co_await BalanceiroPrinterPreferences::setUseDvr(on);
}

// ---- frame -------------------------------------------------------------------------------

void SalesSpecialFunctionsSettingsScreen::updateBackButton() {
    // Visible only when there is somewhere to go back to. The two conditions match the two ways
    // out tried by close(), so a change to one belongs in the other as well.
    if (QWidget *back = m_titleBar->backButton()) {
        const Router *router = Router::of(this);
        back->setVisible(FullPageRoute::enclosing(this) != nullptr || (router && router->canPop()));
    }
}

void SalesSpecialFunctionsSettingsScreen::showEvent(QShowEvent *event) {
    // Checked again on every show, because the screen may have been placed in a route, or the
    // router's history may have changed, since the constructor ran.
    updateBackButton();
    QWidget::showEvent(event);
}

void SalesSpecialFunctionsSettingsScreen::close() {
    // The enclosing page route is tried first, and success ends the method, so one click on the
    // back button never goes back twice. The router is popped only if it has something to pop;
    // otherwise the click has no effect.
    if (FullPageRoute::pop(this)) {
        return;
    }
    if (Router *router = Router::of(this); router && router->canPop()) {
        router->pop();
    }
}

}  // namespace qv
