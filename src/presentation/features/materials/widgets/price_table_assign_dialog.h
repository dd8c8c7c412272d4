#pragma once

// Assigning the active price table to clients and suppliers from the
// materials screen. The assignments and the counterparties are read anew each
// time (every counterparty, however many); the dialog ticks those already on
// the table, and a save sends only the ticks the user changed, each by the
// counterparty's id. A read without an answer opens no dialog, a save the
// service did not store says so and the assignments are read again.
#include "presentation/features/materials/state/price_table_assignment_rules.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct PriceTableAssignTexts {
    static inline const QString noTable = QStringLiteral("Selecione uma tabela de preços.");
    static inline const QString noOptions = QStringLiteral("Nenhum cliente/fornecedor encontrado para atribuir.");
    static inline const QString assignmentsReadFailed = QStringLiteral("Não foi possível carregar as atribuições.");
    static inline const QString optionsReadFailed =
        QStringLiteral("Não foi possível carregar os clientes/fornecedores.");
    static inline const QString saveFailed = QStringLiteral("Não foi possível salvar as atribuições.");
    static inline const QString filter = QStringLiteral("Filtrar cliente/fornecedor");
    static inline const QString selectAll = QStringLiteral("Selecionar todos");
    static inline const QString clearSelection = QStringLiteral("Limpar seleção");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString save = QStringLiteral("Salvar");

    // "Atribuir "Atacado"".
    static QString title(const QString &table);
    // "Atribuições da tabela "Atacado" atualizadas."
    static QString saved(const QString &table);
};

// The dialog's list: the options the filter passes, each a check box ticked
// when its key is selected.
class CounterpartyOptionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    CounterpartyOptionsModel(QList<CounterpartyOption> options, QSet<QString> selection, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Ticks or unticks the row's option.
    void toggle(const QModelIndex &index);
    void setFilter(const QString &text);
    // Every option, the hidden ones too.
    void selectAll();
    void clearSelection();
    const QSet<QString> &selection() const { return m_selection; }
    const CounterpartyOption *optionAt(int row) const;

private:
    QList<CounterpartyOption> m_options;
    QList<int> m_visible;
    QSet<QString> m_selection;
};

// The selection when the user saved; none when cancelled.
QCoro::Task<std::optional<QSet<QString>>> showPriceTableAssignDialog(QWidget *context, QString table,
                                                                    QList<CounterpartyOption> options,
                                                                    QSet<QString> selection);

// What a run leaves for the screen.
struct PriceTableAssignmentRun {
    // The screen's assignments from now on; none: keep what it has.
    std::optional<QMap<QString, QString>> assignments;
    // Ticks went to the service (stored or not, part may have been): the
    // operation window reloads its prices.
    bool sent = false;
};

// The whole assignment of `table` (the screen's active one), with its
// messages. Never raises.
QCoro::Task<PriceTableAssignmentRun> assignPriceTableToCounterparties(QWidget *screen, QString table,
                                                                      QMap<QString, qint64> tableIds);

}  // namespace qv
