/*
 * Shows one list of actions in two forms, a wrapping row of buttons and a single button that opens
 * a menu, with both reading the same stored entries. Setting entries rebuilds the row at once,
 * while the menu collects its items each time it opens. Either way an action runs only if its
 * entry is enabled and has a callable, and this is tested again at the moment of running, since
 * the list can change in between. Switching form changes visibility alone, so neither form has to
 * be rebuilt.
 */
#include "presentation/features/inventory/widgets/inventory_action_bar.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

const QString kBarMenuLabel = QStringLiteral("Ações");
const QString kBarMenuTitle = QStringLiteral("Ações do estoque");

// The HexArgb names keep the alpha channel, which the translucent disabled colours depend on.
QString barButtonStyle(const FilledButtonStyle &style) {
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px;"
                          " padding: 8px 16px; font-weight: 600; }"
                          " QPushButton:disabled { background: %3; color: %4; }")
        .arg(style.background.name(QColor::HexArgb), style.foreground.name(QColor::HexArgb),
             style.disabledBackground.name(QColor::HexArgb), style.disabledForeground.name(QColor::HexArgb));
}

// The tonal filled style: the monochrome look's when it is on, else the
// scheme's secondary container.
FilledButtonStyle barTonalStyle() {
    const MonochromeVisualBuildContext context = MonochromeVisualBuildContext::current();
    if (const std::optional<FilledButtonStyle> mono = MonochromeFilledButtons::tonalStyleIfMono(context)) {
        return *mono;
    }
    const AppColors &c = context.colors();
    // Each colour falls back on its own when the theme leaves it invalid.
    const QColor background = c.secondaryContainer.isValid() ? c.secondaryContainer : c.primaryContainer;
    const QColor foreground = c.onSecondaryContainer.isValid() ? c.onSecondaryContainer : c.onPrimaryContainer;
    return {background, foreground, withOpacity(c.onSurface, 0.12), withOpacity(c.onSurface, 0.38)};
}

QCoro::Task<> runActionsMenu(QPointer<InventoryActionBar> bar) {
    QList<QuarvActionMenuItem> items;
    const QList<InventoryActionEntry> entries = bar->entries();
    for (int i = 0; i < entries.size(); ++i) {
        const InventoryActionEntry &entry = entries.at(i);
        if (entry.enabled && entry.run) {
            // The id is the position in the full list, not in the menu: with entry 1 of three
            // disabled, the menu holds ids "0" and "2".
            items.append({QString::number(i), entry.label, entry.icon, false});
        }
    }
    if (items.isEmpty()) {
        co_return;
    }
    QuarvActionMenuOptions options;
    options.icon = QuarvIcon(QuarvGlyph::inventory);
    auto choosing = showQuarvActionMenu(bar, std::move(items), kBarMenuTitle, std::move(options));
    const std::optional<std::optional<QString>> chosen = co_await guarded(bar, std::move(choosing));
    // Both optional layers must hold a value before the id is read. The bar is tested too, because
    // it may have been destroyed while the coroutine was suspended, which leaves the QPointer
    // null.
    if (!chosen || !*chosen || !bar) {
        co_return;
    }
    bool ok = false;
    const int at = (*chosen)->toInt(&ok);
    // Read afresh, since setEntries may have run while the menu was open; the index is then
    // checked against this list. Being a copy, it also keeps the entry alive if its action
    // replaces the bar's entries.
    const QList<InventoryActionEntry> now = bar->entries();
    if (!ok || at < 0 || at >= now.size()) {
        co_return;
    }
    const InventoryActionEntry &entry = now.at(at);
    if (entry.enabled && entry.run) {
        entry.run();
    }
}

}  // namespace

InventoryActionBar::InventoryActionBar(QWidget *parent) : QWidget(parent) {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // All wide buttons live in this one container, so hiding it hides the whole row.
    m_wide = new QWidget(this);
    auto *flow = new QuarvFlowLayout(kGap, m_wide);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setAlignment(Qt::AlignRight);  // rows end at the right edge
    root->addWidget(m_wide);

    auto *compactRow = new QHBoxLayout;
    compactRow->setContentsMargins(0, 0, 0, 0);
    const AppColors &colors = AppColors::current();
    m_menuButton = new QPushButton(kBarMenuLabel, this);
    m_menuButton->setObjectName(QStringLiteral("inventoryActionsButton"));
    m_menuButton->setAutoDefault(false);
    m_menuButton->setToolTip(kBarMenuTitle);
    m_menuButton->setIcon(QuarvIcon(QuarvGlyph::menu).toQIcon(18, colors.primary));
    m_menuButton->setStyleSheet(QStringLiteral("QPushButton#inventoryActionsButton { background: transparent;"
                                               " color: %1; border: 1px solid %2; border-radius: 18px;"
                                               " padding: 7px 16px; font-weight: 600; }")
                                    .arg(colors.primary.name(QColor::HexArgb),
                                         colors.outline.name(QColor::HexArgb)));
    connect(m_menuButton, &QPushButton::clicked, this, [this] { openMenu(); });
    compactRow->addWidget(m_menuButton, 0, Qt::AlignLeft);
    compactRow->addStretch(1);
    root->addLayout(compactRow);
    // Must come after both forms exist, as it dereferences both.
    setCompact(false);
}

void InventoryActionBar::setEntries(QList<InventoryActionEntry> entries) {
    m_entries = std::move(entries);
    rebuild();
}

void InventoryActionBar::setCompact(bool compact) {
    m_compact = compact;
    m_wide->setVisible(!compact);
    m_menuButton->setVisible(compact);
}

void InventoryActionBar::rebuild() {
    // The cast relies on the constructor having given m_wide this layout type.
    auto *flow = static_cast<QuarvFlowLayout *>(m_wide->layout());
    for (QAbstractButton *button : std::as_const(m_buttons)) {
        flow->removeWidget(button);
        button->hide();
        // Deletion is deferred because an action may call setEntries from inside this button's own
        // clicked signal; deleting it there would destroy the sender mid-emission. Hiding it first
        // takes it off the screen meanwhile.
        button->deleteLater();
    }
    m_buttons.clear();
    const FilledButtonStyle style = barTonalStyle();
    const QString sheet = barButtonStyle(style);
    for (int i = 0; i < m_entries.size(); ++i) {
        const InventoryActionEntry &entry = m_entries.at(i);
        auto *button = new QPushButton(entry.label, m_wide);
        button->setAutoDefault(false);
        button->setStyleSheet(sheet);
        const bool enabled = entry.enabled && static_cast<bool>(entry.run);
        // The style sheet's disabled rule recolours only the text, so the icon's colour is picked
        // here to match.
        button->setIcon(entry.icon.toQIcon(18, enabled ? style.foreground : style.disabledForeground));
        button->setEnabled(enabled);
        // Captures the index rather than the entry, so the click reads the list as it is then,
        // bounds included.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i < m_entries.size() && m_entries.at(i).enabled && m_entries.at(i).run) {
                // A copy: the operation may hand the bar new entries.
                const std::function<void()> run = m_entries.at(i).run;
                run();
            }
        });
        flow->addWidget(button);
        m_buttons.append(button);
    }
    // A different set of buttons can wrap to another height, so the parent layout is told to ask
    // again.
    m_wide->updateGeometry();
}

void InventoryActionBar::openMenu() { spawn(runActionsMenu(this)); }

}  // namespace qv
