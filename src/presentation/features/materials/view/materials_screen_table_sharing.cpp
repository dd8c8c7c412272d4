// The materials screen's assigning and sharing of the active price table.
#include "presentation/features/materials/view/materials_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/widgets/price_table_assign_dialog.h"
#include "presentation/features/materials/widgets/price_table_share_flow.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using ScreenTexts = MaterialsScreenTexts;

}  // namespace

// ---- assigning and sharing the active table ----

void MaterialsScreen::addTableSharingActions(QWidget *bar, QHBoxLayout *row) {
    m_assignTable = new QPushButton(ScreenTexts::assignTable, bar);
    m_assignTable->setObjectName(QStringLiteral("materialsAssignTable"));
    connect(m_assignTable, &QPushButton::clicked, this, [this] { spawn(openAssignTableDialog()); });
    row->addWidget(m_assignTable);
    m_shareTable = new QPushButton(ScreenTexts::share, bar);
    m_shareTable->setObjectName(QStringLiteral("materialsShareTable"));
    connect(m_shareTable, &QPushButton::clicked, this, [this] { spawn(openPriceTableCouponActions()); });
    row->addWidget(m_shareTable);
}

// Each call to the entry helper appends a button to the given layout and wires it to one of the
// screen's coroutine members, passed as a member-function pointer.
void MaterialsScreen::addTableSharingMenuEntries(QVBoxLayout *entries) {
    // The menu grows upwards: the last entries of the tool bar come first.
    const auto entry = [this, entries](const QString &label, const QString &name, auto action) {
        // The buttons are children of m_fabEntries, while the layout passed in only places them.
        auto *button = new QPushButton(label, m_fabEntries);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, action] {
            // Whatever holds the keyboard focus gives it up before render() runs with the menu
            // closed; the null check covers the moment when no widget has focus.
            if (QWidget *focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
            // The flag has to change before render(), which is called to show the closed menu, and
            // the action starts only after both.
            m_menuOpen = false;
            render();
            spawn((this->*action)());
        });
        entries->addWidget(button);
        return button;
    };
    entry(ScreenTexts::shareTable, QStringLiteral("materialsFloatingShareTable"),
          &MaterialsScreen::openPriceTableCouponActions);
    // This button is kept in a member so that it can be reached after the menu is built; the share
    // entry is not.
    m_assignTableEntry = entry(ScreenTexts::assignTable, QStringLiteral("materialsFloatingAssignTable"),
                               &MaterialsScreen::openAssignTableDialog);
}

// Shares the materials the list currently shows, or the whole catalogue when none is visible. With
// 40 materials and a filter matching 3, the result has 3 entries; with a filter matching none, it
// has 40.
QList<PriceTableShareEntry> MaterialsScreen::priceTableShareEntries() const {
    QList<MaterialItem> listed = m_model->visibleMaterials();
    if (listed.isEmpty()) {
        listed = m_model->materials();
    }
    QList<PriceTableShareEntry> entries;
    entries.reserve(listed.size());
    for (const MaterialItem &material : listed) {
        entries.append({material.name, purchasePriceFor(material)});
    }
    return entries;
}

QCoro::Task<> MaterialsScreen::openPriceTableCouponActions() {
    PriceTableShareSource source;
    source.tableName = m_selectedPriceTable;
    source.entries = priceTableShareEntries();
    // Taken from the full catalogue rather than from the entries.
    source.catalogueEmpty = m_model->materials().isEmpty();
    // The qv:: prefix selects the free function; without it the name would resolve to this member,
    // which takes no arguments.
    auto sharing = qv::openPriceTableCouponActions(this, std::move(source));
    auto guardedSharing = guarded(this, std::move(sharing));
    co_await std::move(guardedSharing);
}

QCoro::Task<> MaterialsScreen::openAssignTableDialog() {
    // The check sits here because the tool bar button and the floating menu entry both lead to
    // this coroutine.
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        co_return;
    }
    auto assigning = assignPriceTableToCounterparties(this, m_selectedPriceTable, m_priceTableIds);
    auto guardedAssigning = guarded(this, std::move(assigning));
    const std::optional<PriceTableAssignmentRun> run = co_await std::move(guardedAssigning);
    if (!run) {
        co_return;
    }
    // The two parts of the result are handled apart: new assignments replace the stored ones
    // whether or not something was sent, and the change is announced only if something was.
    if (run->assignments) {
        m_counterpartyAssignments = *run->assignments;
    }
    if (run->sent) {
        announceDataChanged();
    }
}

}  // namespace qv
