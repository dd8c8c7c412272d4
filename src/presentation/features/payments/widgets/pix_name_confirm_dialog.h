#pragma once

// Before a payee is saved the operator confirms that its name is exactly the
// holder's name of the PIX key the payments go to: the name is shown large and
// the confirmation stays disabled for 3 seconds so that it is read.
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace qv {

class ClockTimer;

class PixNameConfirmDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Confirme o nome do titular");
    static inline const QString kConfirm = QStringLiteral("Confirmo o nome");
    static inline const QString kCancel = QStringLiteral("Cancelar");

    explicit PixNameConfirmDialog(QString nomeTitular, QWidget *parent = nullptr);

    int secondsLeft() const { return m_secondsLeft; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString shownName() const;
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tick();
    void render();
    void layoutFor(int screenWidth);

    int m_secondsLeft = 3;
    ClockTimer *m_timer = nullptr;
    QBoxLayout *m_headerLayout = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_warningIcon = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

// True only when "Confirmo o nome" was pressed.
QCoro::Task<bool> confirmarNomeTitularPixCountdown(QWidget *context, QString nomeTitular);

}  // namespace qv
