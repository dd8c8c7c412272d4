#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariantList>

namespace qv {

// One material of the yard's catalogue as the service returns it. A value:
// every field is set at construction (texts default to empty, numbers to 0)
// and two materials are equal when all twelve fields are equal.
struct MaterialItem {
    QString id;               // service identifier, trimmed; may be empty
    QString code;             // code as the yard types it ("01"), trimmed; may be empty
    QString name;
    QString unit;             // unit of measure code ("KG", "UN")
    QString status;           // "Ativo" or "Inativo"
    QString category;         // "Group > Subgroup" or free text
    QString imageUrl;         // picture address, made absolute
    QString imageContentUrl;  // the picture-content endpoint with the session's query
    double price = 0;         // purchase price per unit
    double salePrice = 0;
    double averageCost = 0;
    double quantity = 0;      // stock in the material's unit

    // Empty, "ativo", "active" or "ativado" (any case, blanks around).
    bool isActive() const;
    // "code - name", or the name alone without a code.
    QString displayLabel() const;
    // Whether the lower-cased query is part of the name or of the code. The
    // query is not trimmed; an empty query matches every material.
    bool matches(const QString &query) const;
    // Where to load the picture from: the content endpoint tagged with the
    // picture's own address (so a new picture is a new address), the picture's
    // address when there is no endpoint, or empty when there is no picture.
    QString previewImageUrl() const;
    bool hasImage() const { return !previewImageUrl().isEmpty(); }

    // The twelve fields in order: what equality and the hash are made of.
    QVariantList props() const;

    bool operator==(const MaterialItem &other) const = default;
};

size_t qHash(const MaterialItem &item, size_t seed = 0) noexcept;

}  // namespace qv
