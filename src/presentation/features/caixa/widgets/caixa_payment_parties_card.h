#pragma once

// The "Participantes" card of a purchase's payment confirmation: who brought
// the material (and signs the term) and who receives the payment, side by
// side, each with its "Trocar" button; under them, while a payee change is not
// on the order, the notice with its two ways out.
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"

#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace qv {

class CaixaPaymentPartiesCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> trocarTrouxe;
        std::function<void()> trocarRecebedor;
        std::function<void()> tentarNovamente;
        std::function<void()> desfazer;
    };

    explicit CaixaPaymentPartiesCard(Actions actions, QWidget *parent = nullptr);

    // Redraws the columns when the view changed; the buttons follow `saving`.
    void setView(const CaixaPartiesView &view, bool saving, const std::optional<QString> &pendingMessage);

    QWidget *trouxeColumn() const { return m_trouxe; }
    QWidget *recebedorColumn() const { return m_recebedor; }

private:
    QWidget *partyCard(const QString &title, const CaixaPartyColumn &party, const std::function<void()> &onTrocar);

    Actions m_actions;
    std::optional<CaixaPartiesView> m_view;
    QHBoxLayout *m_columns = nullptr;
    QWidget *m_trouxe = nullptr;
    QWidget *m_recebedor = nullptr;
    QList<QPushButton *> m_trocar;
    QWidget *m_pending = nullptr;
    QLabel *m_pendingText = nullptr;
    QList<QPushButton *> m_pendingButtons;
};

}  // namespace qv
