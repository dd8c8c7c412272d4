#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"

#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QPushButton>

namespace qv {
namespace {

// Filled buttons are white on black, outlined ones white-bordered.
QPushButton *offlineToolbarButton(const QString &text, QuarvGlyph glyph, bool filled, QWidget *parent) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(18, filled ? QColor(Qt::black) : QColor(Qt::white)), text, parent);
    button->setObjectName(filled ? QStringLiteral("offlineFilledButton") : QStringLiteral("offlineOutlinedButton"));
    button->setProperty("offlineFilled", filled);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

void connectOfflineToolbarAction(QPushButton *button, const std::function<void()> &action) {
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action) {
            action();
        }
    });
}

}  // namespace

OfflineDesktopToolbarRow::OfflineDesktopToolbarRow(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    auto *layout = new QuarvFlowLayout(8, this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_add = offlineToolbarButton(QStringLiteral("Adicionar item"), QuarvGlyph::add, true, this);
    m_select = offlineToolbarButton(QStringLiteral("Selecionar ") + m_actions.partyLabel.toLower(),
                             QuarvGlyph::personSearch, true, this);
    m_clear = offlineToolbarButton(QStringLiteral("Limpar ") + m_actions.partyLabel, QuarvGlyph::close,
                            false, this);
    m_batch = offlineToolbarButton(QStringLiteral("Lote"), QuarvGlyph::list, false, this);
    m_cancel = offlineToolbarButton(QStringLiteral("Cancelar"), QuarvGlyph::close, false, this);
    m_finalize = offlineToolbarButton(m_actions.finalizeLabel, QuarvGlyph::checkCircle, true, this);
    for (QPushButton *button : {m_add, m_select, m_clear, m_batch, m_cancel, m_finalize}) {
        layout->addWidget(button);
    }
    connectOfflineToolbarAction(m_add, m_actions.onAddItem);
    connectOfflineToolbarAction(m_select, m_actions.onSelectParty);
    connectOfflineToolbarAction(m_clear, m_actions.onClearParty);
    connectOfflineToolbarAction(m_batch, m_actions.onBatch);
    connectOfflineToolbarAction(m_cancel, m_actions.onCancel);
    connectOfflineToolbarAction(m_finalize, m_actions.onFinalize);
    setHasParty(false);
    setFinalizeEnabled(false);
}

void OfflineDesktopToolbarRow::setHasParty(bool hasParty) { m_clear->setEnabled(hasParty); }

void OfflineDesktopToolbarRow::setFinalizeEnabled(bool enabled) {
    m_finalize->setEnabled(enabled && static_cast<bool>(m_actions.onFinalize));
}

}  // namespace qv
