#pragma once

// What the cases of the offline purchase benchmark share: the artefacts they
// leave for the run's report.
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace qv::bench {

// Adds (file name, bytes) to what the run writes into --out.
void keepOfflinePurchaseArtefact(const QString &name, const QByteArray &bytes);
QList<std::pair<QString, QByteArray>> offlinePurchaseArtefacts();

}  // namespace qv::bench
