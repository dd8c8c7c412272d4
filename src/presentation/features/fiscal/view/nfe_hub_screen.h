#pragma once

// "NF-e (DEV)": the entry to the NF-e module. A card tells the environment
// and the fiscal API's state (probed when the screen first shows and on
// "Atualizar status"), with the schema warning when the tenant's fiscal
// tables are missing; then the six fiscal screens, opened as pages. Only
// masters and managers open them: for anyone else the entries are disabled
// and a note says why. The screen follows the session's user.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QToolButton;

namespace qv {

class NfeHubTile;
class ScreenTitleBar;

class NfeHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit NfeHubScreen(QWidget *parent = nullptr);
    ~NfeHubScreen() override;

    // Reads the API's state, then the issuer, and updates both texts.
    QCoro::Task<> probe();

    // The texts shown: the status line (none until the first probe ends) and
    // the schema warning.
    const std::optional<QString> &statusText() const { return m_status; }
    const std::optional<QString> &schemaWarning() const { return m_schema; }
    bool canConfigure() const;

    // The parts (tests).
    const QList<NfeHubTile *> &tiles() const { return m_tiles; }
    QLabel *managersNote() const { return m_note; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *schemaLabel() const { return m_schemaLabel; }
    QToolButton *refreshButton() const;

Q_SIGNALS:
    // A probe ended and its texts are shown.
    void probed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyAccess();
    void render();
    QCoro::Task<> open(int entry);

    std::optional<QString> m_status;
    std::optional<QString> m_schema;
    bool m_probedOnce = false;
    quint64 m_generation = 0;

    ScreenTitleBar *m_bar = nullptr;
    QToolButton *m_refresh = nullptr;
    QToolButton *m_inlineRefresh = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_schemaLabel = nullptr;
    QLabel *m_note = nullptr;
    QList<NfeHubTile *> m_tiles;
};

}  // namespace qv
