#pragma once

// The action row of the offline purchase screen: "Adicionar item",
// "Selecionar <party>", "Limpar <party>" (only with a party chosen), "Lote",
// "Cancelar" and the finalize button (off while finalizing is not allowed).
// It shows what it is given and calls back; it owns nothing.
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace qv {

class OfflineDesktopToolbarRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        QString partyLabel = QStringLiteral("Fornecedor");
        QString finalizeLabel = QStringLiteral("Finalizar compra");
        std::function<void()> onAddItem;
        std::function<void()> onSelectParty;
        std::function<void()> onClearParty;
        std::function<void()> onBatch;
        std::function<void()> onCancel;
        std::function<void()> onFinalize;
    };

    explicit OfflineDesktopToolbarRow(Actions actions, QWidget *parent = nullptr);

    void setHasParty(bool hasParty);
    void setFinalizeEnabled(bool enabled);

    QPushButton *addItemButton() const { return m_add; }
    QPushButton *selectPartyButton() const { return m_select; }
    QPushButton *clearPartyButton() const { return m_clear; }
    QPushButton *batchButton() const { return m_batch; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *finalizeButton() const { return m_finalize; }

private:
    Actions m_actions;
    QPushButton *m_add = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_batch = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_finalize = nullptr;
};

}  // namespace qv
