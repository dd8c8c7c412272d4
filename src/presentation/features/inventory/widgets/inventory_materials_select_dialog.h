#pragma once

// The choice of the materials a physical count covers: every stock line is
// offered, all of them marked at first; the user filters by name or code and
// ticks the lines to count. Marks are kept by material code, so two lines
// sharing a code are marked and unmarked together.
#include "domain/entities/inventory_item.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace qv {

namespace inventory_select_texts {
inline const QString kTitle = QStringLiteral("Materiais do inventario");
inline const QString kExplanation =
    QStringLiteral("Marque os materiais que deseja contar. Somente os selecionados entrarao no inventario.");
inline const QString kSearchLabel = QStringLiteral("Buscar material");
inline const QString kUnmarkAll = QStringLiteral("Desmarcar todos");
inline const QString kMarkAllPrefix = QStringLiteral("Marcar todos (");
inline const QString kSelectedSuffix = QStringLiteral(" selecionado(s)");
inline const QString kCancel = QStringLiteral("Cancelar");
inline const QString kContinue = QStringLiteral("Continuar");
}  // namespace inventory_select_texts

// The lines the filter shows, as rows with a check box: title the name,
// subtitle "code · Sistema: 12.50 KG". Checking a row marks its code.
class InventoryMaterialsSelectModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, CodeRole };

    explicit InventoryMaterialsSelectModel(QList<InventoryItem> lines, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The search text: trimmed, lower-cased, matched against name and code.
    void setFilter(const QString &text);
    // Every offered line's code marked, or none when all are marked now.
    void toggleAll();
    void setMarked(const QString &code, bool marked);

    const QList<InventoryItem> &offered() const { return m_lines; }
    // Offered lines the filter shows, in the offered order.
    QList<InventoryItem> visible() const;
    int markedCount() const { return static_cast<int>(m_marked.size()); }
    bool allMarked() const { return m_marked.size() == m_lines.size(); }
    bool isMarked(const QString &code) const { return m_marked.contains(code); }
    // The offered lines whose code is marked, in the offered order.
    QList<InventoryItem> result() const;

    static QString subtitleOf(const InventoryItem &item);

Q_SIGNALS:
    void marksChanged();

private:
    QList<InventoryItem> m_lines;
    QList<int> m_shown;  // indexes into m_lines
    QSet<QString> m_marked;
};

// The dialog's content: search, toggle, list, count line and buttons.
class InventoryMaterialsSelectView : public QWidget {
    Q_OBJECT
public:
    explicit InventoryMaterialsSelectView(QList<InventoryItem> lines, QWidget *parent = nullptr);

    InventoryMaterialsSelectModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    QPushButton *toggleButton() const { return m_toggle; }
    QPushButton *continueButton() const { return m_continue; }
    QString countLine() const;

Q_SIGNALS:
    void cancelled();
    void confirmed(QList<InventoryItem> chosen);

private:
    void refresh();

    InventoryMaterialsSelectModel *m_model = nullptr;
    QLineEdit *m_search = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_toggle = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_continue = nullptr;
};

// None at once for an empty list (nothing is shown); otherwise the marked
// lines after "Continuar", in the order offered (also those the filter hid),
// or none after "Cancelar".
QCoro::Task<std::optional<QList<InventoryItem>>> mostrarDialogoMateriaisInventario(QWidget *context,
                                                                                 QList<InventoryItem> lines);

}  // namespace qv
