/*
 * Shows six cash desk settings as a form and writes them back to the local preferences. One
 * struct, m_values, is the source for the controls: a user's change goes into the struct, and
 * render() then copies the struct back into the widgets. load() fills the struct and takes a
 * snapshot text of it, isDirty() compares the present values with that text, and save() moves it
 * on after a successful write. The way back passes through the unsaved-changes scope, which is
 * given isDirty() and save(). The coroutines can outlast the widget, so they hold a QPointer and
 * test it after waiting, before they touch a member.
 */
#include "presentation/features/settings/caixa/view/caixa_settings_screen.h"

#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "services/notifications/background_scanner_channel.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

constexpr std::chrono::milliseconds kSnackDuration = 4s;

// Feeds snapshot(), whose texts are compared character by character, so one state must give one
// spelling.
QString flag(bool on) { return on ? u"true"_s : u"false"_s; }

// A row: the title and its explanation at the left, the control at the right.
QWidget *settingRow(QWidget *parent, const QString &title, const QString &subtitle, QWidget *control) {
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title, row);
    titleLabel->setStyleSheet(u"font-weight: 600;"_s);
    auto *subtitleLabel = new QLabel(subtitle, row);
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setStyleSheet(u"color: #64748B; font-size: 12px;"_s);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // The texts take all the spare width; the control, with stretch 0, keeps its own size at the
    // right edge.
    line->addLayout(texts, 1);
    // choices() and toggle() make their controls without a parent. From here the row owns the
    // control and deletes it with itself.
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
    return row;
}

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(u"color: #E2E8F0;"_s);
    return line;
}

// Each pair is the label the user sees and the value that is stored. The value travels as item
// data, which select() searches and the change handler reads back, so a label can be reworded
// without touching saved settings, while a changed value would no longer match what is already
// stored.
QComboBox *choices(const QList<std::pair<QString, QString>> &labelsAndValues, const QString &objectName) {
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    for (const auto &[label, value] : labelsAndValues) {
        box->addItem(label, value);
    }
    box->setMinimumWidth(220);
    return box;
}

QCheckBox *toggle(const QString &objectName) {
    auto *box = new QCheckBox;
    box->setObjectName(objectName);
    return box;
}

// findData() gives -1 for a value the list does not hold, and index -1 leaves the box without a
// selection. An unknown stored mode therefore shows as an empty box, while m_values keeps its text
// and save() hands it back unchanged until the user picks an entry.
void select(QComboBox *box, const QString &value) {
    const int index = box->findData(value);
    box->setCurrentIndex(index);
}

}  // namespace

// The order of the steps counts: render() dereferences the stack, the controls from buildCard()
// and the save button without a null test, so all of them must exist before it first runs. load()
// starts last because it calls render() before its first wait.
CaixaSettingsScreen::CaixaSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"caixaSettingsScreen"_s);
    ScreenPageFrame frame(this);
    m_bar = frame.addTitleBar({.title = kTitle,
                               .objectName = u"caixaSettingsTitleBar"_s,
                               .backToolTip = u"Voltar"_s,
                               .backObjectName = u"caixaSettingsBack"_s});
    // Hidden until the host calls setCanGoBack(true), as a page with nothing behind it has nowhere
    // to return to.
    m_bar->backButton()->setVisible(false);
    connect(m_bar, &ScreenTitleBar::backClicked, this, [this] {
        // The lambda has no captures and takes the screen as a parameter. Captures live in the
        // closure object, which is gone once this call returns, whereas a parameter is copied into
        // the coroutine frame and lasts through the wait.
        spawn([](QPointer<CaixaSettingsScreen> screen) -> QCoro::Task<> {
            auto asking = screen->m_scope->maybeLeave();
            const bool leave = co_await std::move(asking);
            // The screen may be destroyed while the question is open, so the pointer is tested
            // before the answer is used.
            if (screen && leave) {
                emit screen->closeRequested();
            }
        }(this));
    });

    // The stack's page 0 is the progress ring and page 1 the form. render() chooses between them
    // by these numbers, so the two addWidget() calls must keep their order.
    m_body = new QStackedWidget;
    auto *progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new QuarvProgressRing(36, {}, progress), 0, Qt::AlignCenter);
    m_body->addWidget(progress);

    QScrollArea *scroll = ScreenPageFrame::newScrollArea({}, m_body);
    const ScreenPageFrame::Column content = ScreenPageFrame::newColumn({.spacing = 0});
    QWidget *list = content.widget;
    QVBoxLayout *column = content.layout;
    column->addWidget(buildCard(list));
    column->addSpacing(16);
    m_saveButton = new QPushButton(kSave, list);
    m_saveButton->setObjectName(u"caixaSettingsSave"_s);
    m_saveButton->setMinimumHeight(44);
    column->addWidget(m_saveButton);
    column->addSpacing(8);
    auto *hint = new QLabel(kHint, list);
    hint->setObjectName(u"caixaSettingsHint"_s);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"font-size: 12px; color: #64748B;"_s);
    column->addWidget(hint);
    column->addStretch(1);
    scroll->setWidget(list);
    m_body->addWidget(scroll);

    // save() gives the scope false when the write failed, when another save is under way or while
    // the values are still loading, and true only once the values are stored.
    m_scope = new QuarvUnsavedPopScope({.hasChanges = [this] { return isDirty(); },
                                        .onSave = [this] { return save(); },
                                        .resultOnSave = {},
                                        .discardLabel = u"Descartar"_s,
                                        .child = m_body},
                                       this);
    frame.pageLayout()->addWidget(m_scope, 1);

    connect(m_saveButton, &QPushButton::clicked, this, [this] { spawn(save()); });
    render();
    spawn(load());
}

// Makes the controls, lays them out in rows and connects them last. The pointers it sets are the
// ones render() uses, so it must run before the first render().
QWidget *CaixaSettingsScreen::buildCard(QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setObjectName(u"caixaSettingsCard"_s);
    card->setStyleSheet(u"QFrame#caixaSettingsCard { border: 1px solid #CBD5E1; border-radius: 12px; }"_s);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);

    m_activeSwitch = toggle(u"caixaSettingsActive"_s);
    m_modeBox = choices({{u"Físico"_s, u"fisico"_s}, {u"Eletrônico"_s, u"eletronico"_s}, {u"Híbrido"_s, u"hibrido"_s}},
                        u"caixaSettingsMode"_s);
    m_operationBox = choices({{u"Somente transferência"_s, u"somente_transferencia"_s},
                              {u"Transferência + dinheiro"_s, u"transferencia_e_dinheiro"_s}},
                             u"caixaSettingsOperationMode"_s);
    m_requirePixSwitch = toggle(u"caixaSettingsRequirePix"_s);
    m_receiptBox = choices({{u"Perguntar"_s, u"perguntar"_s}, {u"Imprimir"_s, u"imprimir"_s},
                            {u"Não imprimir"_s, u"nao_imprimir"_s}},
                           u"caixaSettingsPurchaseReceipt"_s);
    m_scannerSwitch = toggle(u"caixaSettingsBackgroundScanner"_s);
    // Without a host side nothing read in the background ever arrives: the
    // switch would promise what this computer cannot do.
    m_scannerAvailable = BackgroundScannerChannel::instance().hasHostSide();
    // render() sets only this switch's check mark and leaves its enabled state alone, so what is
    // decided here holds for the life of the screen. A disabled switch still shows the stored
    // flag, and save() writes that flag back as it was read.
    m_scannerSwitch->setEnabled(m_scannerAvailable);

    const QList<QWidget *> all{
        settingRow(card, u"Ativar caixa"_s, u"Quando desativado, operações de caixa ficam bloqueadas."_s,
                   m_activeSwitch),
        settingRow(card, u"Modo de caixa"_s,
                   u"Físico exige caixa aberto; eletrônico não exige; híbrido exige apenas para dinheiro."_s,
                   m_modeBox),
        settingRow(card, u"Operação financeira"_s,
                   u"Define se opera apenas com transferência ou também com dinheiro físico."_s, m_operationBox),
        settingRow(card, u"Exigir PIX ao finalizar compra"_s,
                   u"Quando ativado, a compra só finaliza após informar os dados PIX."_s, m_requirePixSwitch),
        settingRow(card, u"Cupom ao pagar a compra"_s,
                   u"Depois de confirmar o pagamento da compra no caixa: perguntar, imprimir na hora ou não "
                   u"imprimir. A finalização da compra e da venda fica em Funções especiais."_s,
                   m_receiptBox),
        settingRow(card, u"Leitor em segundo plano"_s,
                   m_scannerAvailable
                       ? u"Com o Quarvex aberto (mesmo sem foco), o leitor USB abre o pagamento se o QR for desta "
                         u"empresa (QV…P…). QR de outro tenant é ignorado e não traz o app. Código só com número "
                         u"continua exigindo o app em foco."_s
                       : kScannerUnavailable,
                   m_scannerSwitch),
    };
    for (int i = 0; i < all.size(); ++i) {
        // A divider goes before each row except the first, so six rows get five dividers and none
        // stands at the card's edge.
        if (i > 0) {
            rows->addWidget(divider(card));
        }
        rows->addWidget(all.at(i));
    }

    // A control changes only the screen's values; nothing is stored before saving.
    auto edited = [this](auto change) {
        // Turns a change to m_values into a signal handler. The value's type is left open because
        // the check boxes send a bool and the combo boxes an int.
        return [this, change](auto value) {
            // setChecked() and setCurrentIndex() emit the same signals when render() calls them as
            // when the user acts. Without this test render() would re-enter itself through the
            // handlers, and filling the form would count as editing it.
            if (m_rendering) {
                return;
            }
            change(value);
            // Brings dependent controls into line at once: switching the cash desk off disables
            // the mode and operation boxes.
            render();
        };
    };
    connect(m_activeSwitch, &QCheckBox::toggled, this, edited([this](bool on) { m_values.active = on; }));
    connect(m_requirePixSwitch, &QCheckBox::toggled, this, edited([this](bool on) { m_values.requirePix = on; }));
    connect(m_scannerSwitch, &QCheckBox::toggled, this,
            edited([this](bool on) { m_values.backgroundScanner = on; }));
    // The field comes as a pointer to member, so the three boxes share one handler and differ only
    // in the string they write.
    auto choice = [this, edited](QComboBox *box, QString CaixaSettingsValues::*field) {
        connect(box, &QComboBox::currentIndexChanged, this, edited([this, box, field](int index) {
                    const QString value = box->itemData(index).toString();
                    // Index -1, a box without a selection, has no item data and gives an empty
                    // text; the setting then keeps the value it had.
                    if (!value.isEmpty()) {
                        m_values.*field = value;
                    }
                }));
    };
    choice(m_modeBox, &CaixaSettingsValues::mode);
    choice(m_operationBox, &CaixaSettingsValues::operationMode);
    choice(m_receiptBox, &CaixaSettingsValues::purchaseReceipt);
    return card;
}

void CaixaSettingsScreen::setCanGoBack(bool canGoBack) { m_bar->backButton()->setVisible(canGoBack); }

// The default values, for example, give
// "true|hibrido|transferencia_e_dinheiro|false|perguntar|false". The separators are present
// whatever the values are, so a real snapshot is never empty and an empty m_savedSnapshot can
// stand for "nothing read yet". A setting added to the struct must be added here too, or its edits
// would go unnoticed.
QString CaixaSettingsScreen::snapshot(const CaixaSettingsValues &values) {
    return QStringList{flag(values.active),     values.mode,          values.operationMode,
                       flag(values.requirePix), values.purchaseReceipt, flag(values.backgroundScanner)}
        .join(u'|');
}

bool CaixaSettingsScreen::isDirty() const {
    if (m_loading || m_savedSnapshot.isEmpty()) {
        return false;
    }
    // Values are compared, not the fact of an edit: a switch turned on and off again leaves the
    // screen unchanged.
    return snapshot(m_values) != m_savedSnapshot;
}

QCoro::Task<> CaixaSettingsScreen::load() {
    const QPointer<CaixaSettingsScreen> self(this);
    m_loading = true;
    render();
    try {
        auto readingCash = CouponPreferences::getCashLocalConfig();
        const CashLocalConfig cash = co_await std::move(readingCash);
        auto readingPix = CouponPreferences::getRequirePixOnPurchaseFinalize();
        const bool requirePix = co_await std::move(readingPix);
        auto readingReceipt = CouponPreferences::getPurchaseFinalizeReceipt();
        const QString receipt = co_await std::move(readingReceipt);
        auto readingScanner = CouponPreferences::getWindowsBackgroundScannerEnabled();
        const bool scanner = co_await std::move(readingScanner);
        // One test covers the four waits above, because nothing between them touches a member.
        if (!self) {
            co_return;
        }
        // The values are gathered in a local and assigned together after the last read, so a
        // failure halfway leaves m_values and the snapshot as they were.
        CaixaSettingsValues read;
        read.active = cash.active;
        // An empty stored mode keeps the struct's default, "hibrido"; the operation mode below
        // falls back to "transferencia_e_dinheiro" in the same way.
        read.mode = cash.mode.isEmpty() ? read.mode : cash.mode;
        read.operationMode = cash.operationMode.isEmpty() ? read.operationMode : cash.operationMode;
        read.requirePix = requirePix;
        read.purchaseReceipt = receipt;
        read.backgroundScanner = scanner;
        m_values = read;
        m_savedSnapshot = snapshot(read);
    } catch (...) {
        if (self) {
            QuarvFeedback::showErrorSnack(this, kLoadFailed, kSnackDuration);
        }
    }
    if (!self) {
        co_return;
    }
    // Reached after a failed read as well: the form then opens with the values it already had.
    m_loading = false;
    render();
}

QCoro::Task<bool> CaixaSettingsScreen::save() {
    // A second call during a save ends here instead of starting another write. During loading
    // m_values does not yet hold what is stored, so saving then could overwrite good settings with
    // defaults.
    if (m_saving || m_loading) {
        co_return false;
    }
    const QPointer<CaixaSettingsScreen> self(this);
    m_saving = true;
    render();
    // Only the save button is blocked during the write, so the user can go on editing. This copy
    // fixes what is written and what the snapshot is taken from afterwards.
    const CaixaSettingsValues sent = m_values;
    bool written = false;
    std::exception_ptr failure;
    try {
        // The six keys in one rewrite of the file, which tells whether it was
        // written. A failed write keeps the values in memory for this run.
        LocalAppConfigStore::Batch batch;
        auto writingCash = CouponPreferences::setCashLocalConfig(sent.active, sent.mode, sent.operationMode);
        co_await std::move(writingCash);
        auto writingPix = CouponPreferences::setRequirePixOnPurchaseFinalize(sent.requirePix);
        co_await std::move(writingPix);
        auto writingReceipt = CouponPreferences::setPurchaseFinalizeReceipt(sent.purchaseReceipt);
        co_await std::move(writingReceipt);
        auto writingScanner = CouponPreferences::setWindowsBackgroundScannerEnabled(sent.backgroundScanner);
        co_await std::move(writingScanner);
        // The answer is kept for later and not acted on here, so the sync below runs even when the
        // file was not written.
        written = batch.commit(LocalAppConfigStore::Batch::OnFailure::keep);
        // The native hook follows the flag now in force.
        auto syncing = WindowsBackgroundScanner::instance().sync();
        co_await std::move(syncing);
    } catch (...) {
        // Held until after the catch block, since the message may be shown only if the screen
        // still exists.
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    m_saving = false;
    // An exception is turned into a text for the user, while a write that merely answered false
    // gets the fixed kNotWritten. The snapshot stays where it was in both cases, so the edits
    // still count as unsaved and can be saved again.
    if (failure || !written) {
        render();
        const QString text = failure ? userFacingError(failure, kSaveFailed) : kNotWritten;
        QuarvFeedback::showErrorSnack(this, text, kSnackDuration);
        co_return false;
    }
    // Taken from the copy, not from m_values. If the mode goes from "hibrido" to "fisico" while
    // the write runs, the snapshot says "hibrido" and isDirty() rightly turns true.
    m_savedSnapshot = snapshot(sent);
    render();
    QuarvFeedback::showSuccessSnack(this, kSaved, kSnackDuration);
    co_return true;
}

// Can be called at any time after construction, as it derives each control's state from the
// members alone. m_rendering is up from the first line to the last so that the handlers ignore the
// signals set off in between.
void CaixaSettingsScreen::render() {
    m_rendering = true;
    m_body->setCurrentIndex(m_loading ? 0 : 1);
    m_activeSwitch->setChecked(m_values.active);
    select(m_modeBox, m_values.mode);
    select(m_operationBox, m_values.operationMode);
    // The disabled boxes keep their selection, so the modes are still saved and are there again
    // when the cash desk is switched back on.
    m_modeBox->setEnabled(m_values.active);
    m_operationBox->setEnabled(m_values.active);
    m_requirePixSwitch->setChecked(m_values.requirePix);
    select(m_receiptBox, m_values.purchaseReceipt);
    m_scannerSwitch->setChecked(m_values.backgroundScanner);
    m_saveButton->setEnabled(!m_saving && !m_loading);
    if (m_saving) {
        m_saveButton->setIcon(QIcon());
        m_saveButton->setText(u"…  "_s + kSave);
    } else {
        m_saveButton->setIcon(QuarvIcon(QuarvGlyph::save).toQIcon(18, QColor(u"#334155"_s)));
        m_saveButton->setText(kSave);
    }
    m_rendering = false;
}

}  // namespace qv
