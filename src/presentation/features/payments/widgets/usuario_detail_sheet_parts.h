#pragma once

// What the user detail sheet's files share: the working-copy entry marks, the
// flag reader, the sheet's label and the status of a failed call.
#include "core/http/api_failure.h"
#include "domain/entities/usuario_pagamento_record.h"

#include <QJsonObject>
#include <QLabel>
#include <QString>

#include <exception>

namespace qv::usuario_detail_sheet_parts {

using FichaRec = UsuarioPagamentoRecord;

inline const QString kFichaNew = QStringLiteral("_new");
inline const QString kFichaRemoved = QStringLiteral("_removed");
inline const QString kFichaEdited = QStringLiteral("_edited");
inline const QString kFichaPrincipalChanged = QStringLiteral("_principalChanged");

inline bool fichaFlag(const QJsonObject &entry, const QString &key) { return entry.value(key).toBool(false); }

inline QLabel *fichaLabel(const QString &text, QWidget *parent, int pixelSize = 13, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    if (bold) {
        f.setWeight(QFont::DemiBold);
    }
    label->setFont(f);
    return label;
}

inline int fichaFailureStatus(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &e) {
        return e.statusCode();
    } catch (...) {
        return 0;
    }
}

}  // namespace qv::usuario_detail_sheet_parts
