#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// The answer to "link or create": exactly one of the two is set.
struct OfflineCatalogResolveAction {
    std::optional<qint64> linkToId;
    bool createNew = false;
};

struct OfflineCatalogResolveTexts {
    static inline const QString localPrefix = QStringLiteral("Local: ");
    static inline const QString matchTypePrefix = QStringLiteral("Tipo de match: ");
    static inline const QString lead =
        QStringLiteral("Escolha um cadastro online para vincular, ou crie um novo no servidor.");
    static inline const QString link = QStringLiteral("Vincular");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString createNew = QStringLiteral("Criar novo no servidor");
};

// The two lines of a candidate row: its name, then its document (else its
// code) and its id.
QString offlineCatalogCandidateTitle(const QJsonObject &candidate);
QString offlineCatalogCandidateSubtitle(const QJsonObject &candidate);

// Asks whether a local record links to one of the service's similar records
// or is created there anew; none when the user cancels or taps outside.
QCoro::Task<std::optional<OfflineCatalogResolveAction>> showOfflineCatalogResolveDialog(
    QWidget *context, QString subject, QString matchType, QList<QJsonObject> candidates, QString title);

}  // namespace qv
