#pragma once

#include "presentation/widgets/dialog/quarv_dialog_types.h"
#include "utils/documents/input_formatters.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class QuarvDialogPrimaryButton;

// One quantity and unit price entered in the batch dialog.
struct BatchInsertLine {
    double quantity = 0;
    double unitPrice = 0;

    bool operator==(const BatchInsertLine &other) const = default;
};

// How the dialog writes money in its rows.
using BatchCurrencyFormat = std::function<QString(double)>;
// How the dialog writes a number into a field or a row.
using BatchNumberText = std::function<QString(double)>;
// "R$ 1.234,50".
QString batchDefaultCurrencyFormat(double value);

inline const QString kBatchInsertTitle = QStringLiteral("Inserir itens em lote");
inline const QString kBatchInsertLockedTitle = QStringLiteral("Inserir pesos em lote");
inline const QString kBatchQuantityRequired = QStringLiteral("Informe uma quantidade maior que zero.");
inline const QString kBatchLockedPriceInvalid = QStringLiteral("Preço da tabela inválido para este material.");
inline const QString kBatchPriceRequired = QStringLiteral("Informe um valor unitario maior que zero.");
inline const QString kBatchEmptyList = QStringLiteral("Nenhum item adicionado ainda.");
inline const QString kBatchRefusedLines = QStringLiteral("Ajuste o preço para continuar.");

// Why a line may not be added; none when it may.
using BatchLineCheck = std::function<std::optional<QString>(const BatchInsertLine &line)>;

// The body of the batch dialog: the material, the price and quantity fields,
// the list of entered pairs. The dialog's "Finalizar" follows hasLines().
class BatchInsertDialogContent : public QWidget {
    Q_OBJECT
public:
    struct Config {
        BatchCurrencyFormat currency;
        QString material;
        QString unit;
        double unitPrice = 0;
        bool lockUnitPrice = false;
        // What a screen writes differently from the operation window; each
        // unset one keeps the operation window's way.
        // The quantity field's label ("Quantidade").
        QString quantityLabel;
        // A quantity in the rows (grouped, the quantity decimals) and in the
        // field of a corrected pair (plain).
        BatchNumberText rowQuantityText;
        BatchNumberText editableQuantityText;
        // The unit-price field's text ("1234.50").
        BatchNumberText editablePriceText;
        // What the quantity and unit-price fields let through (digits, "."
        // and "," with at most the quantity or money decimals).
        std::optional<QList<TextInputFormatter>> quantityFormatters;
        std::optional<QList<TextInputFormatter>> unitPriceFormatters;
        // How the unit-price field is read: none for a text that does not
        // read, refused with unitPriceUnreadable. Unset: the operation
        // window's unit price (sales_format::readLineUnitPrice).
        std::function<std::optional<double>(const QString &text)> readUnitPrice;
        QString unitPriceUnreadable;
    };

    explicit BatchInsertDialogContent(Config config, QWidget *parent = nullptr);

    // Reads both fields and adds a pair, or replaces the edited one; an error
    // text instead when a number is not above zero. The focus goes back to the
    // quantity field.
    void addOrUpdate();
    void editLine(int index);
    void removeLine(int index);

    const QList<BatchInsertLine> &lines() const { return m_lines; }
    bool hasLines() const { return !m_lines.isEmpty(); }
    // Checks every line; the refused ones are marked with their reason (and
    // stay, as everything typed does) until they change. True when none was
    // refused.
    bool checkLines(const BatchLineCheck &check);
    // The reason each line was refused at the last check (empty: accepted).
    const QStringList &refusals() const { return m_refusals; }
    std::optional<int> editingIndex() const { return m_editing; }
    std::optional<QString> errorText() const { return m_error; }

    QLineEdit *quantityField() const { return m_quantity; }
    QLineEdit *unitPriceField() const { return m_unitPrice; }
    QAbstractButton *addButton() const { return m_addButton; }
    QScrollArea *listArea() const { return m_scroll; }

Q_SIGNALS:
    void linesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setError(std::optional<QString> error);
    void rebuildList();
    void refreshAddButton();
    void scrollToEndSoon();
    void focusQuantity();

    Config m_config;
    QList<BatchInsertLine> m_lines;
    QStringList m_refusals;  // one per line
    std::optional<int> m_editing;
    std::optional<QString> m_error;

    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_unitPrice = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listBody = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

struct BatchInsertDialogOptions {
    bool lockUnitPrice = false;
    // The texts and fields of the content (its material, unit, price and lock
    // come from the call).
    BatchInsertDialogContent::Config content;
    qreal maxWidth = 640;
    // Asked for every line at "Finalizar": a refused line keeps the dialog
    // open with that line marked. Unset: every line may be added.
    BatchLineCheck checkLine;
};

// Collects quantity and unit-price pairs of one material; the entered pairs
// when the user finishes (all of them passed checkLine), none when the
// dialog is cancelled or closed. With the price locked only weights are
// asked and every pair takes unitPrice.
QCoro::Task<std::optional<QList<BatchInsertLine>>> showBatchInsertDialog(
    QColor accent, QWidget *context, BatchCurrencyFormat currency, QuarvDialogType kind, QString material,
    QString unit, double unitPrice, BatchInsertDialogOptions options = {});

}  // namespace qv
