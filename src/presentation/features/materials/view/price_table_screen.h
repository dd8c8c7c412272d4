#pragma once

// The new-table screen: a name, an optional colour and a purchase price for
// every listed material, pre-filled with the catalogue's. Saving checks the
// name (blank, or one already in use counting the default table, ignoring
// case and blanks around) and every typed price in this system's notation (a
// blank field takes the catalogue price; a text that is no price, or is below
// 0, names the material and sends nothing), then hands the prices to its
// owner. It closes only after a save that succeeded; after a refusal or a
// failure it stays with everything typed. Closing with something typed asks
// first.
#include "domain/entities/material_item.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class PriceTableEditModel;
class PriceTableRowsView;

struct PriceTableScreenTexts {
    static inline const QString title = QStringLiteral("Nova tabela de preços");
    static inline const QString close = QStringLiteral("Fechar");
    static inline const QString name = QStringLiteral("Nome da tabela");
    static inline const QString color = QStringLiteral("Cor:");
    static inline const QString field = QStringLiteral("Compra");
    static inline const QString noUnit = QStringLiteral("Sem unidade");
    static inline const QString save = QStringLiteral("Salvar tabela");
};

class PriceTableScreen : public QWidget {
    Q_OBJECT
public:
    // The prices in row order, under each material's price key; true when
    // the table was stored.
    using SaveHandler =
        std::function<QCoro::Task<bool>(QString name, QList<QPair<QString, double>> prices, std::optional<QColor> color)>;

    PriceTableScreen(const QList<MaterialItem> &materials, QStringList existingTables, SaveHandler onSave,
                     QWidget *parent = nullptr);

    PriceTableEditModel *model() const { return m_model; }
    PriceTableRowsView *rows() const { return m_rows; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }
    std::optional<QColor> color() const { return m_color; }
    bool isSaving() const { return m_saving; }
    // The refusal shown under the list; empty when none.
    QString errorText() const;

    QCoro::Task<> handleSave();
    QCoro::Task<> handleClose();
    QCoro::Task<> pickColor();
    void setColor(std::optional<QColor> color);

private:
    void setSaving(bool saving);
    void showError(const QString &text);
    bool hasUnsavedChanges() const;

    PriceTableEditModel *m_model = nullptr;
    PriceTableRowsView *m_rows = nullptr;
    QLineEdit *m_name = nullptr;
    QToolButton *m_square = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_topClose = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_save = nullptr;
    QStringList m_existing;
    SaveHandler m_onSave;
    std::optional<QColor> m_color;
    bool m_saving = false;
};

}  // namespace qv
