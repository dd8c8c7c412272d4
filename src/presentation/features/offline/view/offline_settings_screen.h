#pragma once

#include "presentation/features/offline/view/offline_shell_pages.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractButton;

namespace qv {

// "Configurações" of the offline mode: the settings of this computer that
// work with no service, one card each (its symbol, title and sentence, as on
// the settings hub); a card opens its screen as a page over this one.
class OfflineSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Configurações");
    static inline const QString kIntro =
        QStringLiteral("Ajustes deste computador que funcionam sem internet. Os demais ficam nas configurações do "
                       "sistema, com internet.");

    explicit OfflineSettingsScreen(QList<OfflineSettingsEntry> entries, QWidget *parent = nullptr);

    // The card of each entry, in the order given.
    const QList<QAbstractButton *> &cards() const { return m_cards; }
    // Opens the screen of the entry at index.
    QCoro::Task<> open(int index);

private:
    QList<OfflineSettingsEntry> m_entries;
    QList<QAbstractButton *> m_cards;
};

}  // namespace qv
