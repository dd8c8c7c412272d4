#pragma once

// The built-in units of measure a material is bought and sold in: seven
// groups, the other spellings the yards type for them, and which units are
// counted one by one. A material keeps its unit as a short code ("KG", "M³");
// these rules read a stored or typed text back into a unit and give the code
// to store. Nothing here fails: a text that names nothing resolves to none
// and is stored as typed.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

struct MaterialUnitOption {
    QString code;
    QString name;
    QString description;
    QStringList examples;

    // "KG — Quilograma".
    QString displayLabel() const;
    bool operator==(const MaterialUnitOption &other) const = default;
};

struct MaterialUnitGroup {
    QString name;
    QString description;
    QList<MaterialUnitOption> units;
};

struct MaterialUnitSelection {
    QString groupName;
    MaterialUnitOption unit;

    QString displayLabel() const { return unit.displayLabel(); }
    bool operator==(const MaterialUnitSelection &other) const = default;
};

class MaterialUnitCatalog {
public:
    // Every group, in the order lookups walk them and the picker lists them.
    static const QList<MaterialUnitGroup> &groups();
    // Other spellings (compared trimmed and upper-cased) and the code each stands for.
    static const QList<std::pair<QString, QString>> &aliases();
    // The codes counted one by one (units, pairs, boxes...).
    static const QSet<QString> &countBasedCodes();
    // The unit a new material starts with (a KG of its own, outside the groups).
    static const MaterialUnitOption &newMaterialDefault();
    static inline const QString kDefaultGroupName = QStringLiteral("Peso (mais usadas)");

    // Trimmed, upper-cased, without blanks, "³" as "3" and "²" as "2".
    static QString normalizeCode(const QString &text);
    static const MaterialUnitOption *findUnit(const QString &text);
    static const MaterialUnitGroup *findGroupForUnit(const QString &text);
    static const MaterialUnitGroup *findGroup(const QString &name);
    // The code an alias stands for, or empty.
    static QString aliasToCode(const QString &text);

    static std::optional<MaterialUnitSelection> resolveFromStored(const QString &text);
    // The catalogue code of a known unit; otherwise the typed text, trimmed, cut
    // before an em dash or " - " (so a unit's label stores its code).
    static QString codeForSave(const QString &text);
    static bool isCountBasedUnit(const QString &text);
};

}  // namespace qv
