#pragma once

// The built-in two-level classification of the materials a yard buys and
// sells: groups, each with its ordered subcategories. A material keeps its
// category as one text, "<group> > <subcategory>"; these rules turn that text
// back into a choice and a choice into the text to store.
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct MaterialSubcategory {
    QString name;
    QString description;
};

struct MaterialCategoryGroup {
    QString name;
    QString description;
    QList<MaterialSubcategory> subcategories;
};

struct MaterialCategorySelection {
    QString groupName;
    QString subcategoryName;

    // The text stored in a material's category field.
    QString storedValue() const;
    bool operator==(const MaterialCategorySelection &other) const = default;
};

class MaterialCategoryCatalog {
public:
    static inline const QString kSeparator = QStringLiteral(" > ");

    // Every group, in the order the picker lists them and lookups search them.
    static const QList<MaterialCategoryGroup> &groups();

    // The first group / subcategory whose name equals the trimmed text exactly.
    static const MaterialCategoryGroup *findGroup(const QString &text);
    static const MaterialSubcategory *findSubcategory(const MaterialCategoryGroup &group, const QString &text);

    // The choice a stored text names, or none (the caller keeps the raw text).
    static std::optional<MaterialCategorySelection> resolveFromStored(const QString &text);
    static QString formatStored(const QString &group, const QString &subcategory);
    static QString valueForSave(const std::optional<MaterialCategorySelection> &selection);
};

}  // namespace qv
