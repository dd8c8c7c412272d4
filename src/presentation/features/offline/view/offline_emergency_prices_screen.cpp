/*
 * Shows the purchase price list behind a password and stores each changed price on this computer.
 * The constructor builds a stack of a busy page and the content, then queues gateAndLoad(), which
 * asks for the password, unlocks the screen and calls reload(). reload() copies the materials, the
 * pending prices and the table names into members, and render() draws the widgets from those
 * members. A click on a row runs editPrice(), which writes an override and goes through reload()
 * again. Waits go through guarded(), whose empty or false answer means that the screen is gone and
 * no member may be touched.
 */
#include "presentation/features/offline/view/offline_emergency_prices_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/price_tables_load_result.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/state/offline_emergency_prices.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/state/offline_purchase_section_state.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/widgets/offline_emergency_price_dialogs.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/layout_helpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

namespace {

using EmergencyTexts = OfflineEmergencyPricesTexts;
using EmergencyScreen = OfflineEmergencyPricesScreen;

// Fills the banner at 35% opacity; kAmber200 below marks pending prices and the pending note.
const QColor kAmber900 = QColor::fromRgba(0xFFFF6F00);
const QColor kAmber200 = QColor::fromRgba(0xFFFFE082);
constexpr std::chrono::milliseconds kSavedSnack{4000};

// One material per row: the name over its subtitle, the price at the end in
// bold (amber while it is a local change), a divider below.
class EmergencyPriceRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Two text lines plus 26 pixels: 12 above, 2 between the lines and 12 below. A font 16 pixels
    // high gives 58. The list uses uniform item sizes, so the height must not depend on the row.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        const QFontMetrics metrics(option.font);
        return {option.rect.width(), metrics.height() * 2 + 26};
    }

    // The price is measured first and the texts get the width that is left. In a row 400 wide the
    // area is 368; a price of 60 takes 68 with its slack, which leaves 368 - 68 - 12 = 288 for
    // name and subtitle, elided when longer.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // The view hands the same painter to row after row, so the pen and font changes must be
        // undone by restore() at the end.
        painter->save();
        const QRect area = option.rect.adjusted(16, 0, -16, 0);
        if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(option.rect, QColor(255, 255, 255, 18));
        }
        const QColor text = option.palette.color(QPalette::WindowText);
        QFont bold = option.font;
        bold.setWeight(QFont::Bold);
        const QString price = index.data(EmergencyScreen::PriceTextRole).toString();
        // Measured with the bold font that draws the price; the normal font would give too little
        // room. The 8 extra pixels are slack.
        const int priceWidth = QFontMetrics(bold).horizontalAdvance(price) + 8;
        const QFontMetrics metrics(option.font);
        const int top = area.top() + 12;
        const QRect titleRect(area.left(), top, area.width() - priceWidth - 12, metrics.height());
        const QRect subtitleRect(area.left(), top + metrics.height() + 2, titleRect.width(), metrics.height());
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));
        QColor faded = text;
        faded.setAlphaF(0.7f);
        painter->setPen(faded);
        painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data(EmergencyScreen::SubtitleRole).toString(), Qt::ElideRight,
                                             subtitleRect.width()));
        painter->setFont(bold);
        painter->setPen(index.data(EmergencyScreen::PendingRole).toBool() ? kAmber200 : text);
        painter->drawText(QRect(area.right() - priceWidth, area.top(), priceWidth, area.height()),
                          Qt::AlignRight | Qt::AlignVCenter, price);
        painter->setPen(QColor(255, 255, 255, 40));
        // QRect's bottom edge belongs to the rectangle, so the divider lies inside this row and
        // the next row does not paint over it.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

}  // namespace

// The default table is both the selection and the only known name until reload() has read the real
// list, so the first render() already has an entry for the picker.
OfflineEmergencyPricesScreen::OfflineEmergencyPricesScreen(QWidget *parent)
    : QWidget(parent), m_selectedTable(tabelaPrecoPadrao()), m_tableNames{tabelaPrecoPadrao()} {
    setObjectName(QStringLiteral("offlineEmergencyPricesScreen"));
    OfflineTheme::apply(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ScreenTitleBar({.title = EmergencyTexts::kTitle,
                                    .objectName = QStringLiteral("offlineEmergencyPricesBar"),
                                    .backToolTip = EmergencyTexts::kBack,
                                    .backObjectName = QStringLiteral("offlineEmergencyPricesBack")},
                                   this);
    connect(bar, &ScreenTitleBar::backClicked, this, &OfflineEmergencyPricesScreen::leave);
    layout->addWidget(bar);

    m_body = new QStackedWidget(this);
    // The order of the pages matters: render() selects them by number, 0 for this busy page and 1
    // for the content.
    m_body->addWidget(centredBusyPage(m_body));
    auto *content = new QWidget(m_body);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Rich text is used for the line height, so the plain banner text is escaped before it goes
    // into the markup.
    auto *banner = new QLabel(QStringLiteral("<div style=\"line-height: 135%;\">%1</div>").arg(EmergencyTexts::kBanner.toHtmlEscaped()),
                              content);
    banner->setObjectName(QStringLiteral("offlineEmergencyPricesBanner"));
    banner->setWordWrap(true);
    banner->setTextFormat(Qt::RichText);
    banner->setContentsMargins(12, 12, 12, 12);
    banner->setAutoFillBackground(true);
    QColor bannerFill = kAmber900;
    bannerFill.setAlphaF(0.35f);
    QPalette bannerPalette = banner->palette();
    bannerPalette.setColor(QPalette::Window, bannerFill);
    banner->setPalette(bannerPalette);
    // HexArgb keeps the opacity in the colour name: 0.35 becomes alpha 0x59, thus #59ff6f00. The
    // plain name() would drop it and give an opaque banner.
    banner->setStyleSheet(QStringLiteral("QLabel#offlineEmergencyPricesBanner { background: %1; padding: 12px; }")
                              .arg(bannerFill.name(QColor::HexArgb)));
    column->addWidget(banner);

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(16, 12, 16, 8);
    filters->setSpacing(12);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("offlineEmergencyPricesSearch"));
    m_search->setPlaceholderText(EmergencyTexts::kSearch);
    m_search->setAccessibleName(EmergencyTexts::kSearch);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, Qt::white), QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(40);
    // Typing redraws only the rows. render() would also empty and refill the table picker, which
    // the search does not affect.
    connect(m_search, &QLineEdit::textChanged, this, [this] { renderRows(); });
    filters->addWidget(m_search, 2);
    auto *tableBox = new QVBoxLayout;
    tableBox->setSpacing(2);
    auto *tableCaption = new QLabel(EmergencyTexts::kTable, content);
    tableBox->addWidget(tableCaption);
    m_tablePicker = new QComboBox(content);
    m_tablePicker->setObjectName(QStringLiteral("offlineEmergencyPricesTable"));
    m_tablePicker->setAccessibleName(EmergencyTexts::kTable);
    tableCaption->setBuddy(m_tablePicker);
    // activated comes only from a choice by the user. currentIndexChanged would also fire while
    // render() refills the picker, and lead back into selectTable().
    connect(m_tablePicker, &QComboBox::activated, this,
            [this](int index) { selectTable(m_tablePicker->itemText(index)); });
    tableBox->addWidget(m_tablePicker);
    filters->addLayout(tableBox, 1);
    column->addLayout(filters);

    m_pendingNote = new QLabel(content);
    m_pendingNote->setObjectName(QStringLiteral("offlineEmergencyPricesPending"));
    m_pendingNote->setContentsMargins(16, 0, 16, 8);
    m_pendingNote->setWordWrap(true);
    QFont noteFont = m_pendingNote->font();
    noteFont.setWeight(QFont::DemiBold);
    m_pendingNote->setFont(noteFont);
    QPalette notePalette = m_pendingNote->palette();
    notePalette.setColor(QPalette::WindowText, kAmber200);
    m_pendingNote->setPalette(notePalette);
    m_pendingNote->setStyleSheet(QStringLiteral("color: %1;").arg(kAmber200.name()));
    m_pendingNote->hide();
    column->addWidget(m_pendingNote);

    m_model = new QStandardItemModel(this);
    m_list = new QListView(content);
    m_list->setObjectName(QStringLiteral("offlineEmergencyPricesList"));
    m_list->setModel(m_model);
    // The view does not take ownership of a delegate; the list as its parent is what deletes it.
    m_list->setItemDelegate(new EmergencyPriceRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The row carries its position in m_shown, checked against the list's present size before use.
    // editPrice() takes the material by value, because renderRows() may replace m_shown while the
    // dialog is open.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int at = index.data(MaterialIndexRole).toInt();
        if (at >= 0 && at < m_shown.size()) {
            spawn(editPrice(m_shown.at(at)));
        }
    });
    column->addWidget(m_list, 1);
    m_body->addWidget(content);
    layout->addWidget(m_body, 1);

    // The screen is still locked, so this shows the busy page. It needs the search field, picker,
    // note and model, so it must come after all of them are built.
    render();
    // The password is asked once the page is on screen.
    QTimer::singleShot(0, this, [this] { spawn(gateAndLoad()); });
}

// Emitted from the destructor, closed() covers a pop as well as a plain delete, and the members
// still exist while the receivers run.
OfflineEmergencyPricesScreen::~OfflineEmergencyPricesScreen() { Q_EMIT closed(); }

// Acts once, whether the back button or a refused password comes first. When there is no pushed
// page to pop, the widget deletes itself later, not at once, since the caller may be a child's
// signal or a coroutine of this screen.
void OfflineEmergencyPricesScreen::leave() {
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    if (!FullPageRoute::pop(this)) {
        deleteLater();
    }
}

// The two optionals mean different things: the outer one is empty when the screen is gone, the
// inner one when the dialog was cancelled. Only the second case may call leave().
QCoro::Task<> OfflineEmergencyPricesScreen::gateAndLoad() {
    auto asking = guarded(this, showOfflineEmergencyPasswordDialog(this));
    const std::optional<std::optional<QString>> typed = co_await std::move(asking);
    if (!typed) {
        co_return;  // the screen is gone
    }
    if (!*typed) {
        leave();
        co_return;
    }
    bool access = false;
    try {
        // Must come before verify(), so that a default password stored here already counts for
        // this attempt.
        auto ensuring = guarded(this, OfflinePasswordStore::ensureDefaultPasswordIfMissing());
        const bool ensured = co_await std::move(ensuring);
        if (!ensured) {
            co_return;
        }
        auto checking = guarded(this, OfflinePasswordStore::verify(**typed));
        const std::optional<bool> verified = co_await std::move(checking);
        if (!verified) {
            co_return;
        }
        access = *verified;
    } catch (...) {
        // The lock and any other refusal of the store: its message, no access.
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception()));
        access = false;
    }
    // Reached with false after a mismatch and after an exception; both close the screen without
    // loading any material.
    if (!access) {
        leave();
        co_return;
    }
    // Set before reload(), because the render() at its end shows the content only when the screen
    // is unlocked.
    m_unlocked = true;
    try {
        auto reloading = guarded(this, reload());
        co_await std::move(reloading);
    } catch (...) {
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception()));
    }
}

// Everything is read into locals before the data members change, so a read that throws leaves the
// former lists whole. There is no co_await inside, so no event is handled between the reads and
// the redraw.
QCoro::Task<> OfflineEmergencyPricesScreen::reload() {
    m_loading = true;
    m_tables.ensureLoaded();
    QList<OfflineMaterialRow> materials = OfflineDatabase::instance().listMaterials();
    const QMap<QString, double> pending = offlineEmergencyPendingPrices(m_overrides.listPending());
    const QStringList names = offlineEmergencyTableNames(m_tables.tables());
    m_materials = std::move(materials);
    m_pendingPrices = pending;
    m_tableNames = names;
    // A selected table that is no longer in the list falls back to the default one.
    if (!m_tableNames.contains(m_selectedTable)) {
        m_selectedTable = tabelaPrecoPadrao();
    }
    // Must precede render(), which shows the busy page while this is true.
    m_loading = false;
    render();
    co_return;
}

QList<OfflineMaterialRow> OfflineEmergencyPricesScreen::filtered() const {
    return filterOfflineEmergencyMaterials(m_materials, m_search->text());
}

// A pending price is found by the key of material and table, not by its value, so a pending 0
// counts too. With 12.50 pending in the selected table the result is 12.50; after a change to a
// table without an entry for that material, the table service resolves the price.
double OfflineEmergencyPricesScreen::currentPrice(const OfflineMaterialRow &material) const {
    const auto pending = m_pendingPrices.constFind(offlineEmergencyPriceKey(material.materialId, m_selectedTable));
    if (pending != m_pendingPrices.constEnd()) {
        return *pending;
    }
    return m_tables.resolvePurchaseUnitPrice(material, m_selectedTable);
}

// An unknown name leaves the selection as it is. A known one needs the full render(), since both
// the price and the pending mark of a row depend on the table.
void OfflineEmergencyPricesScreen::selectTable(const QString &name) {
    if (!m_tableNames.contains(name)) {
        return;
    }
    m_selectedTable = name;
    render();
}

QCoro::Task<> OfflineEmergencyPricesScreen::editPrice(OfflineMaterialRow material) {
    // Copied before the wait, so the price is stored under the table the dialog named even if the
    // selection changes meanwhile.
    const QString table = m_selectedTable;
    auto asking = guarded(this, showOfflineEmergencyPriceDialog(this, material.code, material.name, table,
                                                                formatOfflinePriceEditable(currentPrice(material))));
    const std::optional<std::optional<QString>> typed = co_await std::move(asking);
    // The outer optional must be tested first; reading the inner one is valid only when the screen
    // still exists.
    if (!typed || !*typed) {
        co_return;
    }
    // The dialog closes only on a price that reads.
    const std::optional<double> value = readOfflinePrice(**typed);
    if (!value) {
        co_return;
    }
    try {
        // The override is written before anything is read again, because reload() takes the amber
        // marks and the pending count from the stored overrides.
        m_overrides.setOverride(material, table, *value);
        m_tables.reloadFromMeta();
        auto reloading = guarded(this, reload());
        const bool reloaded = co_await std::move(reloading);
        if (!reloaded) {
            co_return;
        }
        QuarvFeedback::showInfoSnack(this, EmergencyTexts::kSaved, kSavedSnack);
    } catch (...) {
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception()));
    }
}

void OfflineEmergencyPricesScreen::render() {
    const bool ready = m_unlocked && !m_loading;
    m_body->setCurrentIndex(ready ? 1 : 0);
    // The picker is rebuilt from m_tableNames on each call, and clearing it loses the selection,
    // so the index is set again afterwards.
    m_tablePicker->clear();
    m_tablePicker->addItems(m_tableNames);
    m_tablePicker->setCurrentIndex(static_cast<int>(m_tableNames.indexOf(m_selectedTable)));
    // Counts the changes in all tables, not only the selected one. Three entries give "3
    // alteração(ões) local(is)..."; the suffix brings its own leading space.
    const qsizetype pending = m_pendingPrices.size();
    m_pendingNote->setVisible(pending > 0);
    m_pendingNote->setText(QString::number(pending) + EmergencyTexts::kPendingSuffix);
    renderRows();
}

// m_shown and the model are rebuilt together, which keeps the stored positions valid. If the
// search lets through the third and fifth material, their rows carry 0 and 1, the places in
// m_shown and not in m_materials.
void OfflineEmergencyPricesScreen::renderRows() {
    m_shown = filtered();
    m_model->clear();
    int at = 0;
    for (const OfflineMaterialRow &material : std::as_const(m_shown)) {
        const bool pending = m_pendingPrices.contains(offlineEmergencyPriceKey(material.materialId, m_selectedTable));
        auto *item = new QStandardItem(material.name);
        item->setData(offlineEmergencyMaterialSubtitle(material, pending), SubtitleRole);
        item->setData(formatOfflineMoney(currentPrice(material)), PriceTextRole);
        item->setData(pending, PendingRole);
        item->setData(at++, MaterialIndexRole);
        item->setToolTip(material.code + QStringLiteral(" — ") + material.name);
        // The model takes ownership of the item; the clear() of the next redraw deletes it.
        m_model->appendRow(item);
    }
    Q_EMIT rendered();
}

}  // namespace qv
