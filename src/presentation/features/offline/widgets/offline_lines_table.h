#pragma once

// The lines of the offline purchase: the empty text when there are none,
// otherwise a scrolling column of bordered cards ("1. Cobre", "Qtd: ",
// "Unit.: ", "Total: ", and the "Editar" and "Excluir" buttons). The card of
// the line being edited has the strong border; restricted mode shows only the
// quantity. Cards are kept and updated in place across updates, so a change
// of one line touches one card.
#include "presentation/features/offline/state/offline_purchase_section_state.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace qv {

class OfflineLinesTable : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &lineId)> onEdit;
        std::function<void(const QString &lineId)> onDelete;
    };

    OfflineLinesTable(QString emptyText, Actions actions, QWidget *parent = nullptr);
    ~OfflineLinesTable() override;

    void setRows(const QList<OfflineLineRowData> &rows);
    const QList<OfflineLineRowData> &rows() const { return m_rows; }
    bool showsEmptyText() const;

    // The card of a row (0-based) and its buttons, for the screen's tests.
    QWidget *card(int row) const;
    QToolButton *editButton(int row) const;
    QToolButton *deleteButton(int row) const;

private:
    struct Card;
    void fill(Card &card, const OfflineLineRowData &row);

    QString m_emptyText;
    Actions m_actions;
    QList<OfflineLineRowData> m_rows;
    QList<Card *> m_cards;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
};

}  // namespace qv
