#pragma once

// What the origin material field of a recovered product shows of a material
// and which materials may be chosen. The field matches nothing itself: its
// owner's lookup decides which materials answer a text.
#include "domain/entities/material_item.h"

#include <QString>

#include <chrono>
#include <optional>

namespace qv {

struct OrigemMaterialSearchTexts {
    static inline const QString kLabel = QStringLiteral("Material origem *");
    static inline const QString kHint = QStringLiteral("Digite codigo ou nome do material");
    static inline const QString kClear = QStringLiteral("Limpar");
    static inline const QString kCodePrefix = QStringLiteral("Codigo: ");
};

struct OrigemMaterialSearchRules {
    // How long the text must stay unchanged before it is looked up.
    static constexpr std::chrono::milliseconds kDebounce{250};
    // The most the service is asked for per lookup.
    static constexpr int kLookupLimit = 40;
    // The result box's greatest height; it scrolls beyond.
    static constexpr int kResultsMaxHeight = 180;
    static constexpr int kProgressDiameter = 18;
    static constexpr int kProgressStroke = 2;
};

// "12 — Cobre mel" with a code, the name alone without one.
QString origemMaterialLabel(const MaterialItem &material);

// "Codigo: 12" under a result's name; empty for a material without a code.
QString origemMaterialCodeLine(const MaterialItem &material);

// The material's id when it is a whole number above zero; none otherwise,
// and such a material cannot be chosen.
std::optional<qint64> origemMaterialChoosableId(const MaterialItem &material);

}  // namespace qv
