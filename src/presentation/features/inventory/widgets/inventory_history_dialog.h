#pragma once

// The list of the physical count sessions the service keeps, each with its
// PDF button. Read-only: a session cannot be continued from here.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QListWidget;

namespace qv {

namespace inventory_history_texts {
inline const QString kTitle = QStringLiteral("Historico de inventarios fisicos");
inline const QString kEmpty = QStringLiteral("Nenhum inventario registrado ainda.");
inline const QString kReadFailed = QStringLiteral("Não foi possível carregar o histórico de inventários.");
inline const QString kPdfToolTip = QStringLiteral("PDF");
inline const QString kClose = QStringLiteral("Fechar");
}  // namespace inventory_history_texts

// The dialog's content. `answered` false: the list could not be read, which
// shows the failure text instead of the empty one.
class InventoryHistoryView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 460;

    InventoryHistoryView(QList<QJsonObject> sessions, bool answered, QWidget *parent = nullptr);

    // Row titles and subtitles as shown, in order.
    QStringList rowTitles() const { return m_titles; }
    QStringList rowSubtitles() const { return m_subtitles; }

Q_SIGNALS:
    void pdfChosen(qint64 sessionId);
    void closeRequested();

private:
    QStringList m_titles;
    QStringList m_subtitles;
};

// Completes with the session whose PDF button was pressed (the dialog closes
// first), or none when it was closed otherwise. A tap outside closes it.
QCoro::Task<std::optional<qint64>> showInventoryHistoryDialog(QWidget *context, QList<QJsonObject> sessions,
                                                              bool answered);

}  // namespace qv
