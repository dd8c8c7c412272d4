#pragma once

#include "presentation/features/sales/widgets/balanceiro_pedido_import.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class BalanceiroVinculoButton;
class SalesController;

// Said when the code typed is the one already linked: nothing is imported.
QString operationBalanceiroAlreadyLinkedText(const QString &codigo);

// What a section adds to its scale operator's link.
struct OperationBalanceiroLinkHooks {
    // The import's kind (a purchase's counterparty is its supplier, a sale's
    // its client), its prices and its checks; the link adds the messages.
    BalanceiroImportacaoContexto importacao;
    // Said when the operator removes the link.
    QString removedMessage;
    // True (after saying why) while the operation may not change: asked before
    // the code dialog opens and again after its answer. None: never held.
    std::function<bool()> holdChange;
    // After a weighing was imported and linked, before that is said.
    std::function<void()> afterImport;
};

// The link of a purchase or a sale to a scale operator's weighing: the button
// beside the totals, the code kept under the section's key, its restore when
// the section opens, the code dialog and the import of the weighing a code
// names. Owned by its section; what it says it says on the section.
class OperationBalanceiroLink : public QObject {
    Q_OBJECT
public:
    OperationBalanceiroLink(SalesController *controller, QWidget *section, QColor accent, QString preferenceKey,
                            OperationBalanceiroLinkHooks hooks);

    // The button that opens the code dialog; the section places it.
    BalanceiroVinculoButton *button() const { return m_button; }
    const std::optional<QString> &codigo() const { return m_codigo; }
    // The stored code is being read again at the start.
    bool isRestoring() const { return m_restoring; }

    // Reads the stored code again: with its weighing still there the
    // counterparty is selected; a code the service no longer knows is dropped.
    QCoro::Task<> restore();
    // Asks for a code: a new one is imported and linked, "Remover vínculo"
    // unlinks.
    QCoro::Task<> showCodeDialog();
    // Unlinks and removes the stored code.
    void clear();

private:
    void setCodigo(std::optional<QString> codigo);
    QCoro::Task<> importCodigo(QString codigo);
    bool held() const { return m_hooks.holdChange && m_hooks.holdChange(); }
    void say(const QString &text) const;
    std::function<QCoro::Task<QStringList>()> counterpartyNames() const;
    std::function<void(QString)> selectCounterparty() const;

    QPointer<SalesController> m_controller;
    QPointer<QWidget> m_section;
    QString m_preferenceKey;
    OperationBalanceiroLinkHooks m_hooks;
    BalanceiroVinculoButton *m_button = nullptr;
    std::optional<QString> m_codigo;
    bool m_restoring = false;
};

}  // namespace qv
