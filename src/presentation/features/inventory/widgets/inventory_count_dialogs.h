#pragma once

// The two dialogs of a physical count: the start (an optional note) and the
// count itself, one row per chosen material with the counted quantity typed
// beside its system balance and the difference shown while it is typed.
//
// The count list is model/view: the model holds each row's typed text and
// subtitle, and a keystroke changes and repaints its own row only, so a
// count of hundreds of materials stays quick to type in. Fields are real
// editors only on the rows in sight.
#include "domain/entities/inventory_item.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QPushButton;

namespace qv {

namespace inventory_count_texts {
inline const QString kStartTitle = QStringLiteral("Iniciar inventario fisico");
inline const QString kNoteLabel = QStringLiteral("Observacao (opcional)");
inline const QString kCancel = QStringLiteral("Cancelar");
inline const QString kStart = QStringLiteral("Iniciar");
inline const QString kCountTitlePrefix = QStringLiteral("Inventario #");
inline const QString kCountLineSuffix =
    QStringLiteral(" material(is) selecionado(s). Informe o estoque real de cada um.");
inline const QString kFieldLabel = QStringLiteral("Estoque real");
inline const QString kPdf = QStringLiteral("PDF");
inline const QString kApply = QStringLiteral("Aplicar ajustes");
}  // namespace inventory_count_texts

// The note as typed after "Iniciar" (possibly blank); none after "Cancelar".
QCoro::Task<std::optional<QString>> showInventoryStartDialog(QWidget *context);

// One row per chosen material: title "Name (code)", the subtitle of system,
// counted and difference, its colour by the difference's sign, and the text
// typed in the row's field (the edit role).
class InventoryCountModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, SubtitleColorRole, TextRole };

    explicit InventoryCountModel(QList<InventoryItem> materials, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Changes one row's text; only that row is reported changed.
    void setText(int row, const QString &text);
    QString text(int row) const;
    QString subtitle(int row) const;
    QColor subtitleColor(int row) const;
    QStringList texts() const;
    const QList<InventoryItem> &materials() const { return m_materials; }

    static QColor colorForDifference(double difference);

private:
    struct Row {
        QString title;
        QString text;
        QString subtitle;
        QColor color;
    };
    void recompute(int row);

    QList<InventoryItem> m_materials;
    QList<Row> m_rows;
};

// Paints a row (title, subtitle, the field's caption) and gives the row its
// "Estoque real" field, 150 wide at the right.
class InventoryCountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kFieldWidth = 150;
    static constexpr int kRowHeight = 60;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};

// The count dialog's content: the count line, the list and the three actions.
class InventoryCountView : public QWidget {
    Q_OBJECT
public:
    InventoryCountView(qint64 sessionId, QList<InventoryItem> materials, QWidget *parent = nullptr);

    InventoryCountModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    QPushButton *pdfButton() const { return m_pdf; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *applyButton() const { return m_apply; }

    // As a keystroke in the row's field would (the field follows).
    void setRowText(int row, const QString &text);
    QString rowText(int row) const { return m_model->text(row); }
    QString rowSubtitle(int row) const { return m_model->subtitle(row); }
    QColor rowSubtitleColor(int row) const { return m_model->subtitleColor(row); }
    QStringList texts() const { return m_model->texts(); }
    // The field of a row in sight (none for a row out of sight).
    QWidget *rowField(int row) const;

Q_SIGNALS:
    void pdfRequested(QStringList texts);
    void finished(bool apply);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncEditors();

    InventoryCountModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
    int m_firstOpen = -1;
    int m_lastOpen = -1;
};

struct InventoryCountDialogResult {
    bool apply = false;     // "Aplicar ajustes"; false for "Cancelar" or any other close
    QStringList texts;      // the typed texts, one per material in order
};

// Shows the count dialog of a session; "PDF" calls onPdf with the dialog's
// content (to open a page over it) and the texts as
// now typed and leaves the dialog open with its values.
QCoro::Task<InventoryCountDialogResult> showInventoryCountDialog(QWidget *context, qint64 sessionId,
                                                                 QList<InventoryItem> materials,
                                                                 std::function<void(QWidget *, QStringList)> onPdf);

}  // namespace qv
