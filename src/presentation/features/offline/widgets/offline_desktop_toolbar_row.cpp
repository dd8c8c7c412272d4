#include "presentation/features/offline/widgets/offline_desktop_toolbar_row.h"

#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QPushButton>

namespace qv {
namespace {

// Filled buttons are white on black, outlined ones white-bordered.
QPushButton *toolbarButton(const QString &text, QuarvGlyph glyph, bool filled, QWidget *parent) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(18, filled ? QColor(Qt::black) : QColor(Qt::white)), text, parent);
    button->setObjectName(filled ? QStringLiteral("offlineFilledButton") : QStringLiteral("offlineOutlinedButton"));
    button->setProperty("offlineFilled", filled);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

void connectAction(QPushButton *button, const std::function<void()> &action) {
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
    m_add = toolbarButton(QStringLiteral("Adicionar item"), QuarvGlyph::add, true, this);
    m_select = toolbarButton(QStringLiteral("Selecionar ") + m_actions.partyLabel.toLower(),
                             QuarvGlyph::personSearch, true, this);
    m_clear = toolbarButton(QStringLiteral("Limpar ") + m_actions.partyLabel, QuarvGlyph::close,
                            false, this);
    m_batch = toolbarButton(QStringLiteral("Lote"), QuarvGlyph::list, false, this);
    m_cancel = toolbarButton(QStringLiteral("Cancelar"), QuarvGlyph::close, false, this);
    m_finalize = toolbarButton(m_actions.finalizeLabel, QuarvGlyph::checkCircle, true, this);
    for (QPushButton *button : {m_add, m_select, m_clear, m_batch, m_cancel, m_finalize}) {
        layout->addWidget(button);
    }
    connectAction(m_add, m_actions.onAddItem);
    connectAction(m_select, m_actions.onSelectParty);
    connectAction(m_clear, m_actions.onClearParty);
    connectAction(m_batch, m_actions.onBatch);
    connectAction(m_cancel, m_actions.onCancel);
    connectAction(m_finalize, m_actions.onFinalize);
    setHasParty(false);
    setFinalizeEnabled(false);
}

void OfflineDesktopToolbarRow::setHasParty(bool hasParty) { m_clear->setEnabled(hasParty); }

void OfflineDesktopToolbarRow::setFinalizeEnabled(bool enabled) {
    m_finalize->setEnabled(enabled && static_cast<bool>(m_actions.onFinalize));
}

}  // namespace qv
