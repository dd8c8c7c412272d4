#pragma once

// The dialog that changes a material's catalogue sale price. It refuses a
// sale price below the material's purchase price and a text that is not a
// price, and asks before a typed change is thrown away.
#include "domain/entities/material_item.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;

namespace qv {

struct MaterialSalePriceTexts {
    static inline const QString title = QStringLiteral("Preços de venda");
    static inline const QString field = QStringLiteral("Valor de venda");
    static inline const QString belowPurchase =
        QStringLiteral("Valor de compra não pode ser maior que o valor de venda.");
    static inline const QString invalid = QStringLiteral("Valor de venda inválido.");
    static inline const QString discardTitle = QStringLiteral("Cancelar alterações?");
    static inline const QString discardMessage =
        QStringLiteral("Há alterações de preço não salvas. Deseja realmente cancelar?");
    static inline const QString discardConfirm = QStringLiteral("Sim, cancelar");
    static inline const QString discardBack = QStringLiteral("Voltar");
};

class MaterialSalePriceForm : public QWidget {
    Q_OBJECT
public:
    MaterialSalePriceForm(MaterialItem material, double purchasePrice, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    // The shown error; empty when none.
    QString errorText() const;

    // Closes with the typed price when it may be saved; else shows why not.
    void save();
    // Closes without a price, asking first when a typed change would be lost.
    QCoro::Task<> cancel();

private:
    // The typed price: the current one for an empty field, none when unreadable.
    std::optional<double> typed() const;
    void check();

    MaterialItem m_material;
    double m_purchase = 0;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

// The discard question of the price dialogs; true when the user confirms.
QCoro::Task<bool> confirmDiscardUnsavedPriceChanges(QWidget *context);

// Opens the dialog; the sale price to save, or none when it was cancelled.
QCoro::Task<std::optional<double>> showMaterialSalePriceDialog(QWidget *context, MaterialItem material,
                                                               double purchasePrice);

}  // namespace qv
