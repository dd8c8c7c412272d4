#pragma once

// The material search of the production wizard: a field over a list of stock
// materials that lists, as the user types, those whose name or code holds
// the text (the first 40), and tells its owner of every choice and of every
// dropped one. Typing into a field that shows a chosen material drops the
// choice at once and starts again from an empty field.
#include "domain/entities/inventory_item.h"
#include "presentation/widgets/input/typeahead_options_model.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;

namespace qv {

class TypeaheadField;

struct ProductionMaterialSearchTexts {
    static inline const QString kNothingFound = QStringLiteral("Nenhum material encontrado.");
    static inline const QString kClear = QStringLiteral("Limpar");
    static constexpr int kPanelHeight = 220;
};

// The suggestions of one search field, as a list model.
class ProductionMaterialOptionsModel : public TypeaheadOptionsModel {
    Q_OBJECT
public:
    ProductionMaterialOptionsModel(bool showStock, QObject *parent = nullptr);

    void setMaterials(QList<InventoryItem> materials) { m_materials = std::move(materials); }
    void setSelected(std::optional<InventoryItem> selected) { m_selected = std::move(selected); }
    const QList<InventoryItem> &shown() const { return m_shown; }
    const std::optional<InventoryItem> &chosen() const { return m_chosen; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void search(const QString &query) override;
    void clear() override;
    QString choose(int row) override;
    QString statusText() const override;

private:
    bool m_showStock = false;
    QList<InventoryItem> m_materials;
    std::optional<InventoryItem> m_selected;
    std::optional<InventoryItem> m_chosen;
    QList<InventoryItem> m_shown;
    QString m_query;
};

class ProductionMaterialSearch : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<InventoryItem>)>;

    ProductionMaterialSearch(QString label, bool showStock, OnChanged onChanged, QWidget *parent = nullptr);

    void setOnChanged(OnChanged onChanged) { m_onChanged = std::move(onChanged); }
    void setMaterials(QList<InventoryItem> materials);
    // The owner's selected material: another code than before (none counts
    // as a value) puts its text in the field, or empties it, as no typing.
    void setSelected(const std::optional<InventoryItem> &selected);
    const std::optional<InventoryItem> &selected() const { return m_selected; }

    QLineEdit *lineEdit() const;
    TypeaheadField *field() const { return m_field; }
    ProductionMaterialOptionsModel *model() const { return m_model; }
    QAction *clearAction() const { return m_clear; }

private:
    void onEdited();
    void clearChoice();
    void setTextQuietly(const QString &text);

    bool m_showStock = false;
    OnChanged m_onChanged;
    QLabel *m_label = nullptr;
    TypeaheadField *m_field = nullptr;
    ProductionMaterialOptionsModel *m_model = nullptr;
    QAction *m_clear = nullptr;
    std::optional<InventoryItem> m_selected;
    bool m_editing = false;
    bool m_quiet = false;
};

}  // namespace qv
